/*
 * Sells boosters for coins, one per press, and keeps the owned count in Preferences. Enabling an
 * item loads its saved count, Start connects the buy button and finds the enclosing shop panel,
 * and Buy takes the coins before it raises, saves and shows the count.
 */
#include "game/menus/item_booster.hpp"

#include <climits>

#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void Item_Booster::ShowCount(int n) {
    if (txtValue) txtValue->SetText(Strings::Get("BoosterCountPrefix") + std::to_string(n));
}

void Item_Booster::OnEnable() {
    count = key_Booster.empty() ? 0 : SavedBoosterCount(key_Booster.c_str());
    ShowCount(count);
}

void Item_Booster::Start() {
    if (btnBuy) {
        Ref<Item_Booster> self(this);
        btnBuy->onClick.AddListener([self] {
            if (self) self->Buy();
        });
    }
    // A panel already assigned is kept; only a missing one is searched for among the parents.
    if (!panel) panel = GetComponentInParent<BoosterCoinPanel>(true);
}

void Item_Booster::Buy() {
    // A booster without a price is not for sale; a count at the top of its range takes no more.
    if (key_Booster.empty() || price <= 0 || count == INT_MAX) return;
    // Nothing has changed up to here, so a refused payment leaves count, save and screen as they
    // were. The counters below are refreshed after it because they show the reduced total.
    if (!CoinManager::Spend(price)) return;
    if (panel) {
        panel->ShowCoins();
        if (panel->eventbuy) panel->eventbuy->ShowBought(keyUI);
    }
    if (TextCoinManager::Instance) TextCoinManager::Instance->ShowCoins(CoinManager::coins);
    count += 1;
    Preferences::SetInt(key_Booster, count);
    Preferences::Save();
    ShowCount(count);
}

void Item_Booster::RegisterReadouts() {
    for (int i = 0; i < kBoosterCount; ++i) {
        const std::string key = BoosterPrefKey(i);
        // The item is searched for at each read instead of being held, so a read-out has no value
        // while no item carries this key.
        auto item = [key]() -> Item_Booster* {
            for (Item_Booster* it : GameObject::FindObjectsOfType<Item_Booster>(true))
                if (it->key_Booster == key) return it;
            return nullptr;
        };
        const std::string name = BoosterShortName(i);
        Inspector::Field("Item_Booster.count." + name, [item]() -> std::optional<InspectValue> {
            if (Item_Booster* it = item()) return Inspector::ToValue(it->count);
            return std::nullopt;
        });
        Inspector::Field("Item_Booster.price." + name, [item]() -> std::optional<InspectValue> {
            if (Item_Booster* it = item()) return Inspector::ToValue(it->price);
            return std::nullopt;
        });
    }
}

}  // namespace fs
