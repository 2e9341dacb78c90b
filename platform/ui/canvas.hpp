#pragma once
// Canvases: the roots of UI trees. A screen canvas lays out against a reference resolution
// (1920×1080 by default) scaled to the window; a world canvas sits in the world like a sprite, its
// object's scale giving world units per canvas unit (floating texts over fighters use it).
// UiSystem lays every canvas out, routes pointers and draws them above the world.
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_navigation.hpp"

namespace fs {

enum class CanvasRenderMode : std::uint8_t { ScreenSpace, WorldSpace };

class Canvas final : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 scales with the width, 1 with the height, between them a blend (in log space, as usual).
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit, as of the last layout.
    float scaleFactor() const { return scaleFactor_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Lays out every canvas now (the system does it every frame; tests and builders may want it early).
    static void ForceUpdateCanvases();

private:
    friend class UiSystem;
    float scaleFactor_ = 1.0f;
};

// Fades and blocks a whole subtree.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the subtree's drawing and its raycasts to this element's rectangle (on screen, unrotated).
class RectMask2D final : public Component {};

class Graphic;

class UiSystem final : public Subsystem, public RenderPass {
public:
    UiSystem();
    ~UiSystem() override;

    // Draws the canvases in this renderer's picture (done on the first frame when not called).
    void AttachTo(RenderSystem& r);

    void OnInput() override;
    void Render(RenderSystem& r) override;

    void LayoutAll();
    GameObject* Raycast(Vector2 screen);
    int activePointers() const;
    UiNavigation& navigation() { return navigation_; }

private:
    friend class Canvas;
    friend class UiNavigation;
    struct PointerState {
        bool active = false;
        PointerEventData data;
        bool eligibleForClick = false;
    };
    struct Visit;

    void SortCanvases();
    void LayoutCanvas(Canvas& canvas);
    void LayoutChildren(Transform& t, const Affine2D& m, Rect rect);
    void DrawTree(RenderSystem& r, Transform& t, Color tint, const Rect* clip, float canvasScale);
    GameObject* RaycastTree(Transform& t, Vector2 screen, const Rect* clip);
    void Route(int pointerId, int phase, Vector2 position);
    PointerState& Pointer(int id);

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<std::pair<int, PointerState>> pointers_;
    RenderSystem* renderer_ = nullptr;
    UiNavigation navigation_;
};

}  // namespace fs
