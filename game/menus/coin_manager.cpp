#include "game/menus/coin_manager.hpp"

#include "game/state/pref_keys.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

void CoinManager::LoadCoins() { coins = Preferences::GetInt(PrefKeys::Coins); }

void CoinManager::SaveCoins() {
    Preferences::SetInt(PrefKeys::Coins, coins);
    Preferences::Save();
}

void CoinManager::LoadStars() { stars = Preferences::GetInt(PrefKeys::TotalStars); }

void CoinManager::SaveStars() {
    Preferences::SetInt(PrefKeys::TotalStars, stars);
    Preferences::Save();
}

}  // namespace fs
