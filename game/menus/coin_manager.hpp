#pragma once
// The one place the coin total lives (and the star total). The saved value is the truth between runs,
// the static one within a run; every change of coins is saved at once.
namespace fs {

struct CoinManager {
    static inline int coins = 0;
    static inline int stars = 0;
    static void LoadCoins();
    static void SaveCoins();
    static void LoadStars();
    static void SaveStars();
};

}  // namespace fs
