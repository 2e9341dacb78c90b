#include "platform/ui/ui_navigation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/slider.hpp"

namespace fs {

namespace {
bool Skipped(const Component& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<SkipNavigation>(); s && s->enabled()) return true;
    return false;
}

// Whether a press at the control's centre would reach it: on screen and not under anything else.
template <typename Handler>
bool Reachable(const Component& c) {
    auto* rt = c.GetComponent<RectTransform>();
    if (!rt) return false;
    const Vector2 at = rt->screenCenter();
    if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(Screen::width()) || at.y > static_cast<float>(Screen::height())) return false;
    GameObject* owner = nullptr;
    FindHandler<Handler>(EventSystem::RaycastTopmost(at), &owner);
    return owner == &c.gameObject();
}

Vector2 CenterOf(const Component& c) {
    auto* rt = c.GetComponent<RectTransform>();
    return rt ? rt->screenCenter() : Vector2{};
}

Button* AsButton(Component* c) { return dynamic_cast<Button*>(c); }
Slider* AsSlider(Component* c) { return dynamic_cast<Slider*>(c); }

bool Usable(Component* c) {
    if (!c || !c->isActiveAndEnabled()) return false;
    if (Button* b = AsButton(c)) return b->IsInteractable();
    if (Slider* s = AsSlider(c)) return s->interactable;
    return false;
}

bool Pressed(SDL_Scancode key) { return Input::GetKeyDown(key); }
bool PadPressed(SDL_GameControllerButton button) { return Input::GetGamepadButtonDown(button); }

bool Contains(const std::vector<Component*>& list, const Component* c) { return std::find(list.begin(), list.end(), c) != list.end(); }
}  // namespace

const std::vector<Component*>& UiNavigation::Candidates() {
    candidates_.clear();
    auto* ui = Runtime::System<UiSystem>();
    if (!ui) return candidates_;
    for (Canvas* canvas : ui->sorted_) {
        if (!canvas->isActiveAndEnabled() || canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        buttons_.clear();
        sliders_.clear();
        canvas->gameObject().GetComponentsInChildren(buttons_);
        canvas->gameObject().GetComponentsInChildren(sliders_);
        for (Button* b : buttons_)
            if (Usable(b) && !Skipped(*b) && Reachable<IPointerClickHandler>(*b)) candidates_.push_back(b);
        for (Slider* s : sliders_)
            if (Usable(s) && !Skipped(*s) && Reachable<IPointerDownHandler>(*s)) candidates_.push_back(s);
    }
    return candidates_;
}

void UiNavigation::Focus(Component* control) {
    if (Component* old = focused_.get(); old && old != control)
        if (Button* b = AsButton(old)) b->SetFocused(false);
    focused_ = control;
    showFocus_ = control != nullptr;
    if (Button* b = AsButton(control)) b->SetFocused(true);
}

Component* UiNavigation::DefaultOf(const std::vector<Component*>& candidates) const {
    // A screen's main action is the button that says so, else its biggest button; among buttons of one
    // size the first in reading order. A card that holds buttons of its own is where they are, not an
    // action, and a slider is never where a screen starts.
    auto holdsOthers = [&](const Component* card) {
        for (const Component* other : candidates)
            for (const Transform* t = other->transform().parent(); t && other != card; t = t->parent())
                if (t == &card->transform()) return true;
        return false;
    };
    int priority = 0;
    bool any = false;
    for (Component* c : candidates)
        if (Button* b = AsButton(c); b && !holdsOthers(b)) {
            priority = any ? std::max(priority, b->focusPriority) : b->focusPriority;
            any = true;
        }
    Component* best = nullptr;
    float bestArea = 0;
    Vector2 bestAt;
    for (Component* c : candidates) {
        Button* b = AsButton(c);
        if (!b || holdsOthers(b) || b->focusPriority != priority) continue;
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        const float area = r.width * r.height;
        const Vector2 at = CenterOf(*b);
        const bool bigger = area > bestArea * 1.02f;
        const bool sameSize = !bigger && area >= bestArea * 0.98f;
        const bool earlier = at.y > bestAt.y + 8.0f || (std::fabs(at.y - bestAt.y) <= 8.0f && at.x < bestAt.x);
        if (!best || bigger || (sameSize && earlier)) {
            best = b;
            bestArea = area;
            bestAt = at;
        }
    }
    return best ? best : (candidates.empty() ? nullptr : candidates.front());
}

bool UiNavigation::EnsureFocus(const std::vector<Component*>& candidates) {
    keyboardMode_ = true;
    if (candidates.empty()) {
        Focus(nullptr);
        return false;
    }
    if (focused_ && Contains(candidates, focused_.get())) {
        if (!showFocus_) Focus(focused_.get());
        return true;
    }
    Focus(DefaultOf(candidates));
    return false;
}

void UiNavigation::Update() {
    // The pointer takes over: the frame goes, the focus stays where it was for the next key.
    if (Input::GetPointerDown() && keyboardMode_) {
        keyboardMode_ = showFocus_ = false;
        if (Button* b = AsButton(focused_.get())) b->SetFocused(false);
    }
    if (focused_ && !focused_->isActiveAndEnabled()) Focus(nullptr);

    const bool shift = Input::GetKey(SDL_SCANCODE_LSHIFT) || Input::GetKey(SDL_SCANCODE_RSHIFT);
    if (Pressed(SDL_SCANCODE_ESCAPE) || Pressed(SDL_SCANCODE_AC_BACK) || PadPressed(SDL_CONTROLLER_BUTTON_B)) Back();
    else if (Pressed(SDL_SCANCODE_RETURN) || Pressed(SDL_SCANCODE_KP_ENTER) || Pressed(SDL_SCANCODE_SPACE) || PadPressed(SDL_CONTROLLER_BUTTON_A)) Press();
    else if (Pressed(SDL_SCANCODE_TAB)) Step(shift ? -1 : 1);
    else if (Pressed(SDL_SCANCODE_UP) || PadPressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) Move({0, 1});
    else if (Pressed(SDL_SCANCODE_DOWN) || PadPressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) Move({0, -1});
    else if (Pressed(SDL_SCANCODE_LEFT) || PadPressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) Move({-1, 0});
    else if (Pressed(SDL_SCANCODE_RIGHT) || PadPressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) Move({1, 0});

    // Once keys or a pad are in use, every screen that comes up has a focused control at once, and a
    // focused control that was covered or hidden hands the focus to the screen now in front.
    if (keyboardMode_) {
        const auto& c = Candidates();
        if (!focused_ || !Contains(c, focused_.get())) Focus(c.empty() ? nullptr : DefaultOf(c));
        showFocus_ = focused_ != nullptr;
    }
}

void UiNavigation::Move(Vector2 direction) {
    const auto& candidates = Candidates();
    // The first key only shows where the focus is.
    if (!EnsureFocus(candidates)) return;
    // Left and right move a slider a tenth of its range (one step for whole numbers).
    if (Slider* s = AsSlider(focused_.get()); s && direction.x != 0) {
        const float step = s->wholeNumbers ? 1.0f : (s->maxValue - s->minValue) / 10.0f;
        s->SetValue(s->value() + direction.x * step);
        return;
    }
    const Vector2 from = CenterOf(*focused_);
    Component* best = nullptr;
    float bestScore = 0;
    for (Component* c : candidates) {
        if (c == focused_.get()) continue;
        const Vector2 v = CenterOf(*c) - from;
        const float along = v.x * direction.x + v.y * direction.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(v.x * direction.y - v.y * direction.x);
        // Straight ahead beats a little nearer but far to the side.
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (best) Focus(best);
}

void UiNavigation::Step(int by) {
    std::vector<Component*> order = Candidates();
    if (!EnsureFocus(order)) return;
    // Reading order: rows from the top, each row from the left.
    std::stable_sort(order.begin(), order.end(), [](const Component* a, const Component* b) {
        const Vector2 pa = CenterOf(*a), pb = CenterOf(*b);
        if (std::fabs(pa.y - pb.y) > 8.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    const auto it = std::find(order.begin(), order.end(), focused_.get());
    const int n = static_cast<int>(order.size());
    const int at = static_cast<int>(it - order.begin());
    Focus(order[static_cast<size_t>(((at + by) % n + n) % n)]);
}

void UiNavigation::Press() {
    const auto& candidates = Candidates();
    if (!EnsureFocus(candidates)) return;
    if (Button* b = AsButton(focused_.get())) b->Press();
}

void UiNavigation::Back() {
    // The topmost screen's back button: canvases come bottom first, so the last one found.
    const auto& candidates = Candidates();
    for (size_t i = candidates.size(); i-- > 0;) {
        if (Button* b = AsButton(candidates[i]); b && b->backButton) {
            b->Press();
            return;
        }
    }
}

void UiNavigation::Draw(RenderSystem& r) {
    Component* c = focused_.get();
    if (!showFocus_ || !c || !c->isActiveAndEnabled()) return;
    auto* rt = c->GetComponent<RectTransform>();
    if (!rt) return;
    const Rect box = rt->screenRect();
    const float pad = std::max(4.0f, box.height * 0.06f);
    const float line = std::max(3.0f, std::min(box.height, 120.0f) * 0.05f);
    const Rect outer(box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad);
    const Color32 colour(255, 214, 64, 255);
    // Four bars around the control, clear of its face so its label stays readable.
    const Rect bars[4] = {Rect(outer.x, outer.y, outer.width, line), Rect(outer.x, outer.yMax() - line, outer.width, line),
                          Rect(outer.x, outer.y, line, outer.height), Rect(outer.xMax() - line, outer.y, line, outer.height)};
    for (const Rect& bar : bars) r.DrawSprite(nullptr, Affine2D{}, bar, colour);
}

}  // namespace fs
