/*
 * Reuses a fixed set of caption items, with the active flag marking the ones in use. The base pool
 * gives a text to the first free item. HitTextPool first tries to refresh an equal caption nearby,
 * then takes over the oldest one if enough are up, and only then falls back to the base.
 */
#include "game/camera/hit_text_pool.hpp"

#include "game/fighters/attack_type.hpp"

#include "game/camera/floating_text.hpp"
#include "platform/core/scene.hpp"

namespace fs {

void FloatingTextPool::Fill() {
    // A pool that already has items is left alone, so a repeated Fill adds no duplicates.
    if (pref.empty() || !items.empty()) return;
    for (int i = 0; i < maxNum; ++i) {
        GameObject* item = Templates::Instantiate(pref, &transform());
        if (!item) return;
        item->SetName(gameObject().name() + std::to_string(i));
        item->transform().SetParent(&transform(), true);
        item->SetActive(false);
        if (auto* floating = item->GetComponent<FloatingText>()) floating->ReserveText();
        items.emplace_back(item);
    }
}

void FloatingTextPool::ShowText(Vector3 position, std::string_view text) {
    lastPosition = position;
    for (size_t j = 0; j < items.size(); ++j) {
        GameObject* item = items[j].get();
        if (!item || item->activeSelf()) continue;
        // The offset follows the item's index: item 2 appears 1.0 below the requested point. With
        // no free item the text is dropped.
        item->transform().SetPosition({position.x, position.y - 0.5f * static_cast<float>(j), 0.0f});
        item->SetActive(true);
        if (auto* floating = item->GetComponent<FloatingText>()) floating->ShowFloatingText(text);
        ++shown;
        return;
    }
}

void HitTextPool::Start() {
    Instance = this;
    Fill();
    // Grown with the pool, not by the first caption of the fight.
    lastText.reserve(FloatingText::kTextRoom);
}

void HitTextPool::ShowText(Vector3 position, std::string_view text) {
    lastText.assign(text);
    for (int t = 0; t <= static_cast<int>(TYPE_ATTACK::BUTT); ++t) {
        const std::string_view name = AttackTypeName(static_cast<TYPE_ATTACK>(t));
        // Counts names the text ends with. The length test comes first because the subtraction
        // would wrap around for a shorter text and make substr throw.
        if (text.size() >= name.size() && text.substr(text.size() - name.size()) == name) ++shownPerAttack[t];
    }
    FloatingText* oldest = nullptr;
    int up = 0;
    for (const Ref<GameObject>& item : items) {
        if (!item || !item->activeSelf()) continue;
        FloatingText* caption = item->GetComponent<FloatingText>();
        if (!caption) continue;
        ++up;
        const Vector3 at = item->transform().position();
        const float dx = at.x - position.x, dy = at.y - position.y;
        // Squared distances avoid a root: offsets of 1.5 and 1.5 give 4.5, under 6.25, so the
        // captions merge. The merge leaves `shown` unchanged, though the per-attack count has
        // already risen.
        if (caption->shownText() == text && dx * dx + dy * dy < kMergeDistance * kMergeDistance) {
            item->transform().SetPosition({position.x, position.y, 0.0f});
            caption->ShowFloatingText(text);
            lastPosition = position;
            return;
        }
        // The lowest shownOrder is the caption shown longest ago: among 7, 5 and 9, the one with 5
        // is reused.
        if (!oldest || caption->shownOrder < oldest->shownOrder) oldest = caption;
    }
    if (up >= kMaxShown && oldest) {
        oldest->transform().SetPosition({position.x, position.y, 0.0f});
        oldest->ShowFloatingText(text);
        lastPosition = position;
        ++shown;
        return;
    }
    FloatingTextPool::ShowText(position, text);
}

int FloatingTextPool::ActiveCount() const {
    int n = 0;
    for (const Ref<GameObject>& item : items) n += (item && item->activeSelf()) ? 1 : 0;
    return n;
}

}  // namespace fs
