/*
 * Moves the coin and star totals between the static fields and the preferences, and keeps coin
 * arithmetic within range.
 */
#include "game/menus/coin_manager.hpp"

#include <cstdint>
#include <limits>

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

void CoinManager::Add(int amount) {
    // The sum is made in 64 bits, so it can't overflow before it is clamped.
    const std::int64_t sum = static_cast<std::int64_t>(coins) + amount;
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    coins = static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
    SaveCoins();
}

bool CoinManager::Spend(int price) {
    if (price < 0 || coins < price) return false;
    // The price is not negative here, so negating it can't overflow; a price equal to the total
    // leaves 0.
    Add(-price);
    return true;
}

}  // namespace fs
