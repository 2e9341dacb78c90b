#pragma once
// The layout rectangle of a UI element, relative to its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), an anchored position (pivot offset from the anchors' reference
// point) and a size delta (size beyond the anchors' span). Rotation and scale come from the object's
// Transform, so an Animator animates them there. Units are canvas units (reference pixels).
#include "platform/core/game_object.hpp"
#include "platform/render/affine.hpp"

namespace fs {

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Presentation modifiers the controls use for feedback (a pressed button shrinks a little and
    // darkens); they apply to the whole subtree and are not part of the layout.
    float feedbackScale = 1.0f;
    Color feedbackTint = Color::white();

    // Anchors to one point of the parent (both anchors equal), with the given size.
    void SetAnchor(Vector2 anchor) { anchorMin = anchorMax = anchor; }
    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Results of the last layout pass.
    Rect rect() const { return rect_; }                  // local, around the pivot
    const Affine2D& localToScreen() const { return toScreen_; }
    Vector2 ScreenToLocal(Vector2 screen) const { return toScreen_.Inverse().Apply(screen); }
    bool ContainsScreenPoint(Vector2 screen) const { return rect_.Contains(ScreenToLocal(screen)); }
    Rect screenRect() const;                             // bounding box on screen
    Vector2 screenCenter() const { return toScreen_.Apply(rect_.center()); }

    // Lays this element out inside a parent rectangle (parent-local units) mapped by parentToScreen.
    void Layout(const Affine2D& parentToScreen, Rect parentRect);
    // For a canvas root: the rectangle and map are given.
    void SetComputed(Rect rect, const Affine2D& toScreen) { rect_ = rect; toScreen_ = toScreen; }

private:
    Rect rect_{-50, -50, 100, 100};
    Affine2D toScreen_;
};

}  // namespace fs
