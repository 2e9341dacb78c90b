/*
 * Lays out, draws and hit-tests the UI trees. Canvases add themselves to canvases_ while enabled;
 * LayoutAll picks the roots into sorted_ and computes each element's rectangle and screen matrix
 * from the top down. Drawing walks sorted_ forwards and raycasts walk it backwards, so the element
 * seen on top is hit first, and both depend on a layout having run. Each frame OnInput lays out,
 * routes pointer events through per-pointer state that lasts from press to release, then updates
 * the navigation; Render lays out again and draws.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/inspector.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that don't meet give size 0, not a negative one: spans 0..10 and 20..30 give x 20
    // and width 0.
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// A canvas below another one is laid out and drawn as a plain child of it, so its own render mode
// and sorting order have no effect here.
bool IsRootCanvas(const Canvas& c) {
    for (Transform* p = c.transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}
}  // namespace

// ---- Canvas -------------------------------------------------------------------------------------

void Canvas::Awake() {
    // LayoutCanvas skips a canvas that has no RectTransform.
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    if (auto* ui = Runtime::System<UiSystem>()) ui->canvases_.push_back(this);
}

void Canvas::OnDisable() {
    if (auto* ui = Runtime::System<UiSystem>()) {
        // Also taken out of sorted_, which otherwise would keep the pointer until the next
        // SortCanvases.
        for (auto* list : {&ui->canvases_, &ui->sorted_}) list->erase(std::remove(list->begin(), list->end(), this), list->end());
    }
}

void Canvas::ForceUpdateCanvases() {
    if (auto* ui = Runtime::System<UiSystem>()) ui->LayoutAll();
}

GameObject* EventSystem::RaycastTopmost(Vector2 screen) {
    auto* ui = Runtime::System<UiSystem>();
    return ui ? ui->Raycast(screen) : nullptr;
}

// ---- layout -------------------------------------------------------------------------------------

UiSystem::UiSystem() {
    canvases_.reserve(32);
    sorted_.reserve(32);
    pointers_.reserve(8);
    // The name of the button that shows the keyboard and pad focus; empty when none shows it.
    Inspector::Field("UiNavigation.focused", []() -> std::optional<InspectValue> {
        // Looks the system up at each read instead of capturing this, so the field yields nothing
        // when there is no UiSystem.
        auto* ui = Runtime::System<UiSystem>();
        if (!ui) return std::nullopt;
        Component* c = ui->navigation_.focused();
        return InspectValue(std::string(c && ui->navigation_.showingFocus() ? c->gameObject().name() : ""));
    });
}

UiSystem::~UiSystem() {
    // Systems go in reverse order of adding: the renderer may be gone already.
    if (renderer_ && Runtime::Exists() && Runtime::System<RenderSystem>() == renderer_) renderer_->RemovePass(this);
}

void UiSystem::AttachTo(RenderSystem& r) {
    // Attaching to the same renderer again must not add the pass twice.
    if (renderer_ == &r) return;
    if (renderer_) renderer_->RemovePass(this);
    renderer_ = &r;
    r.AddPass(this, 100);
}

void UiSystem::SortCanvases() {
    sorted_.clear();
    for (Canvas* c : canvases_)
        if (IsRootCanvas(*c)) sorted_.push_back(c);
    // World canvases first (they belong to the scene), then screen canvases by sorting order;
    // equal orders keep creation order.
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->renderMode == CanvasRenderMode::WorldSpace, bw = b->renderMode == CanvasRenderMode::WorldSpace;
        if (aw != bw) return aw;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // std::sort doesn't keep the order of equal elements, so the id settles ties; without it,
        // canvases of equal order could swap places.
        return a->instanceId() < b->instanceId();
    });
}

void UiSystem::LayoutAll() {
    SortCanvases();
    for (Canvas* c : sorted_) LayoutCanvas(*c);
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    RectTransform* root = canvas.GetComponent<RectTransform>();
    if (!root) return;
    if (canvas.renderMode == CanvasRenderMode::ScreenSpace) {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        Vector2 ref = canvas.referenceResolution;
        float sw = w / std::max(ref.x, 1.0f), sh = h / std::max(ref.y, 1.0f);
        float t = Mathf::Clamp01(canvas.matchWidthOrHeight);
        // Blending logarithms treats doubling and halving alike: factors 2 and 0.5 at t 0.5 give
        // 1, not 1.25. A 3840x1080 window against 1920x1080 has factors 2 and 1, so the scale is
        // about 1.414 and the canvas about 2715x764 units.
        float scale = std::exp2(std::log2(sw) * (1.0f - t) + std::log2(sh) * t);
        canvas.scaleFactor_ = scale;
        Vector2 size{w / scale, h / scale};
        // The canvas origin is its centre and maps to the middle of the window.
        root->SetComputed(Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y),
                          Affine2D::Translate({w * 0.5f, h * 0.5f}) * Affine2D::Scale({scale, scale}));
    } else {
        Camera* cam = Camera::main();
        Pose p = canvas.transform().worldPose();
        // Without a main camera, world units are taken as pixels.
        Affine2D m = (cam ? cam->worldToScreenMatrix() : Affine2D{}) *
                     Affine2D::TRS(p.position.xy(), p.rotation, {p.scale.x, p.scale.y});
        Vector2 s = root->sizeDelta;
        // The rectangle is placed so that its pivot falls on the object's position: width 200 with
        // pivot 0.5 runs from -100 to 100.
        root->SetComputed(Rect(-root->pivot.x * s.x, -root->pivot.y * s.y, s.x, s.y), m);
        // Uses the x scale alone, without its sign, so a mirrored canvas still gets a positive
        // factor: 80 pixels per unit at scale -0.01 give 0.8.
        canvas.scaleFactor_ = (cam ? cam->pixelsPerUnit() : 1.0f) * std::fabs(p.scale.x);
    }
    LayoutChildren(canvas.transform(), root->localToScreen(), root->rect());
}

// A parent must be laid out before its children, which are placed within its rectangle. Inactive
// subtrees are skipped and keep their last computed values.
void UiSystem::LayoutChildren(Transform& t, const Affine2D& m, Rect rect) {
    for (Transform* child : t.children()) {
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        if (RectTransform* rt = go.GetComponent<RectTransform>()) {
            rt->Layout(m, rect);
            LayoutChildren(*child, rt->localToScreen(), rt->rect());
        } else {
            // An object without a RectTransform is transparent to layout: its children are placed
            // in the rectangle of the nearest element above.
            LayoutChildren(*child, m, rect);
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------------

void UiSystem::Render(RenderSystem& r) {
    // Laid out again so that changes made since OnInput are in this picture.
    LayoutAll();
    for (Canvas* c : sorted_) {
        if (!c->isActiveAndEnabled()) continue;
        DrawTree(r, c->transform(), Color::white(), nullptr, c->scaleFactor());
    }
    // The focus is drawn last, over all the canvases and outside any mask.
    r.SetClip(nullptr);
    navigation_.Draw(r);
}

// The tint is passed by value, so it builds up down a branch without reaching siblings: a group at
// alpha 0.5 inside another at 0.5 draws at 0.25.
void UiSystem::DrawTree(RenderSystem& r, Transform& t, Color tint, const Rect* clip, float canvasScale) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    RectTransform* rt = go.GetComponent<RectTransform>();
    Rect ownClip;
    const Rect* childClip = clip;
    for (const auto& c : go.components()) {
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled()) tint.a *= Mathf::Clamp01(group->alpha);
        if (rt && dynamic_cast<RectMask2D*>(c.get()) && c->enabled()) {
            ownClip = clip ? Intersect(*clip, rt->screenRect()) : rt->screenRect();
            childClip = &ownClip;
        }
    }
    if (rt) tint = tint * rt->feedbackTint;
    // Children can only multiply this alpha, so at 0 the whole subtree is skipped.
    if (tint.a <= 0.0f) return;
    if (rt) {
        for (const auto& c : go.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled()) continue;
            UiDrawArgs args{r, *rt, tint, canvasScale};
            g->DrawUi(args);
        }
    }
    // Set after the object's own graphics, so a mask clips its children but not itself. ownClip
    // lives in this call, so the caller's clip is put back before returning.
    if (childClip != clip) r.SetClip(childClip);
    for (Transform* child : t.children()) DrawTree(r, *child, tint, childClip, canvasScale);
    if (childClip != clip) r.SetClip(clip);
}

// ---- raycasts and routing -----------------------------------------------------------------------

GameObject* UiSystem::RaycastTree(Transform& t, Vector2 screen, const Rect* clip) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return nullptr;
    RectTransform* rt = go.GetComponent<RectTransform>();
    Rect ownClip;
    const Rect* childClip = clip;
    for (const auto& c : go.components()) {
        // Ends the search for the whole subtree, so a group further down can't turn raycasts back
        // on.
        if (auto* group = dynamic_cast<CanvasGroup*>(c.get()); group && group->enabled() && !group->blocksRaycasts) return nullptr;
        if (rt && dynamic_cast<RectMask2D*>(c.get()) && c->enabled()) {
            ownClip = clip ? Intersect(*clip, rt->screenRect()) : rt->screenRect();
            childClip = &ownClip;
        }
    }
    // Children are drawn over their parent, later siblings over earlier ones: test them first.
    const auto& kids = t.children();
    for (size_t i = kids.size(); i-- > 0;)
        if (GameObject* hit = RaycastTree(*kids[i], screen, childClip)) return hit;
    // Checked after the children, since a child may reach outside its parent's rectangle. The clip
    // is the one from above, as a mask doesn't cut its own graphics.
    if (!rt || (clip && !clip->Contains(screen))) return nullptr;
    Vector2 local = rt->ScreenToLocal(screen);
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->enabled() && g->raycastTarget && g->HitTest(local, rt->rect())) return &go;
    }
    return nullptr;
}

GameObject* UiSystem::Raycast(Vector2 screen) {
    for (size_t i = sorted_.size(); i-- > 0;) {
        Canvas* c = sorted_[i];
        if (!c->isActiveAndEnabled()) continue;
        if (GameObject* hit = RaycastTree(c->transform(), screen, nullptr)) return hit;
    }
    return nullptr;
}

// Entries are kept after release and reused when the id returns; active tells whether the pointer
// is down. The reference holds until another new id is added, as that can move the vector's
// elements.
UiSystem::PointerState& UiSystem::Pointer(int id) {
    for (auto& [pid, state] : pointers_)
        if (pid == id) return state;
    pointers_.emplace_back(id, PointerState{});
    return pointers_.back().second;
}

int UiSystem::activePointers() const {
    int n = 0;
    for (const auto& [id, s] : pointers_) n += s.active ? 1 : 0;
    return n;
}

void UiSystem::OnInput() {
    // Tried each frame until a renderer is open.
    if (!renderer_)
        if (auto* r = Runtime::System<RenderSystem>(); r && r->isOpen()) AttachTo(*r);
    // Laid out every frame, not only when drawn: headless runs and tests route pointers too.
    LayoutAll();
    const auto& events = Input::pointerEvents();
    for (const PointerEvent& e : events) Route(e.pointerId, static_cast<int>(e.phase), e.position);
    navigation_.Update();
}

void UiSystem::Route(int pointerId, int phaseValue, Vector2 pos) {
    const auto phase = static_cast<TouchPhase>(phaseValue);
    PointerState& p = Pointer(pointerId);
    PointerEventData& d = p.data;
    if (phase == TouchPhase::Began) {
        // Starts clean, so no drag, press or cleared threshold flag carries over from the
        // pointer's last use.
        d = PointerEventData{};
        d.pointerId = pointerId;
        d.position = d.pressPosition = pos;
        p.active = true;
        p.eligibleForClick = true;
        GameObject* hit = Raycast(pos);
        d.hit = hit;
        GameObject* owner = nullptr;
        FindHandler<IPointerDownHandler>(hit, &owner);
        Execute<IPointerDownHandler>(owner, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        GameObject* clickOwner = nullptr;
        FindHandler<IPointerClickHandler>(hit, &clickOwner);
        // With no press handler under the pointer, the click handler takes the press, so an
        // element that handles clicks alone still works.
        d.pointerPress = owner ? owner : clickOwner;
        GameObject* dragOwner = nullptr;
        FindHandler<IDragHandler>(hit, &dragOwner);
        d.pointerDrag = dragOwner;
        // Sent at the press, before any movement, so a handler can clear useDragThreshold in time
        // for the first move.
        Execute<IInitializePotentialDragHandler>(dragOwner, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
        return;
    }
    // Moves and releases without a press seen here are dropped.
    if (!p.active) return;
    d.delta = pos - d.position;
    d.position = pos;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        GameObject* drag = d.pointerDrag.get();
        if (!drag) return;
        if (!d.dragging) {
            // With a threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly
            // 10 pixels away. The distance is from the press, so slow movement adds up.
            bool far = (pos - d.pressPosition).magnitude() >= EventSystem::pixelDragThreshold;
            if (!far && d.useDragThreshold) return;
            d.dragging = true;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            // A drag taken by another element (a list under a button) cancels the press.
            if (d.pointerPress && d.pointerPress.get() != drag) {
                Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                d.pointerPress = nullptr;
                p.eligibleForClick = false;
            }
        }
        // Read again from d because OnBeginDrag could have changed it. The event that starts a
        // drag sends both OnBeginDrag and OnDrag.
        Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
        return;
    }
    // Ended or canceled.
    p.active = false;
    GameObject* press = d.pointerPress.get();
    // The release comes before the click, so a button is no longer pressed when its onClick runs.
    // A canceled pointer gets the release but no click.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (phase == TouchPhase::Ended && press && p.eligibleForClick) {
        GameObject* releaseOwner = nullptr;
        // Looks up from whatever is under the release point, so pressing on a button's label and
        // releasing on its background still clicks.
        FindHandler<IPointerClickHandler>(Raycast(pos), &releaseOwner);
        if (releaseOwner == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

}  // namespace fs
