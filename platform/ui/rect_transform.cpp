/*
 * Turns anchors, pivot, position and size delta into a local rectangle and a map from that
 * rectangle to the screen. Layout needs the parent's finished rectangle and map, so parents must
 * be laid out before their children; the screen queries then read the stored results.
 */
#include "platform/ui/rect_transform.hpp"

#include <algorithm>

namespace fs {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // In a parent 200 wide, margins of 10 and 30 give a size delta of -40 and an offset of -10:
    // the width is 160, running from 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

Rect RectTransform::screenRect() const {
    Vector2 c[4] = {toScreen_.Apply(rect_.min()), toScreen_.Apply({rect_.xMax(), rect_.y}), toScreen_.Apply(rect_.max()),
                    toScreen_.Apply({rect_.x, rect_.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& v : c) {
        x0 = std::min(x0, v.x); x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y); y1 = std::max(y1, v.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void RectTransform::Layout(const Affine2D& parentToScreen, Rect parent) {
    Vector2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    // The pivot becomes the local origin, so rotation and scale turn about it. feedbackScale
    // enters only the map below, leaving this rectangle unchanged.
    rect_ = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    Transform& t = transform();
    Vector3 s = t.localScale();
    toScreen_ = parentToScreen * Affine2D::TRS(pivotPos, t.localRotation(), {s.x * feedbackScale, s.y * feedbackScale});
    // Keep the Transform in step, so world positions of UI elements compare as expected.
    Vector3 lp = t.localPosition();
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) t.SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
}

}  // namespace fs
