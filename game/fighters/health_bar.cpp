/*
 * Places and sizes a two-sprite health bar at the fighter's head every frame, and hides it when
 * the fighter is dead or has no head reference.
 */
#include "game/fighters/health_bar.hpp"

#include <algorithm>
#include <cmath>

#include "game/fighters/health_script.hpp"
#include "platform/render/sprite_renderer.hpp"

namespace fs {

// Share of health left: health 50 and dame 20 give 0.6. The early return avoids dividing by zero,
// and the clamp holds damage beyond health at 0.
float HealthBar::Fraction() const {
    if (!health || health->health <= 0) return 0.0f;
    return std::clamp(1.0f - static_cast<float>(health->dame) / static_cast<float>(health->health), 0.0f, 1.0f);
}

void HealthBar::LateUpdate() {
    const bool shown = health && !health->deathed && head;
    auto show = [](SpriteRenderer* r, bool on) {
        if (r && r->enabled() != on) r->SetEnabled(on);
    };
    show(back.get(), shown);
    show(fill.get(), shown && Fraction() > 0.0f);
    if (!shown) return;
    const Vector3 at = head->transform().position();
    // When the body is higher than the head, the fighter is upside down, and the bar goes below
    // the head to stay clear of it.
    const float side = body && body->transform().position().y > at.y ? -1.0f : 1.0f;
    const Vector3 centre{at.x, at.y + above * side, 0.0f};
    // Sizes are world units; the bar's objects sit under the fighter's scaled root.
    auto unscale = [](const SpriteRenderer& r, Vector2 size) {
        // A wanted width of 1.2 under a scale of 0.5 needs a size of 2.4. The absolute value copes
        // with mirrored fighters, the minimum with a zero scale.
        const Vector3 s = r.transform().lossyScale();
        return Vector2{size.x / std::max(1e-4f, std::abs(s.x)), size.y / std::max(1e-4f, std::abs(s.y))};
    };
    if (back) {
        back->transform().SetPositionAndRotation(centre, 0.0f);
        back->size = unscale(*back, {width, height});
    }
    if (fill) {
        // Emptying from the right, the left end fixed.
        const float inner = width - 0.06f;
        const float w = inner * Fraction();
        // With inner 1.0 and w 0.6 the centre shifts by -0.2, so the left end stays at -0.5.
        fill->transform().SetPositionAndRotation({centre.x - inner * 0.5f + w * 0.5f, centre.y, 0.0f}, 0.0f);
        fill->size = unscale(*fill, {w, height - 0.06f});
    }
}

}  // namespace fs
