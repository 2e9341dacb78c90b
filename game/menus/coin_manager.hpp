#pragma once
// The one place the coin total lives (and the star total). The saved value is the truth between runs,
// the static one within a run; every change of coins goes through Add or Spend, which save at once.
namespace fs {

struct CoinManager {
    static inline int coins = 0;
    static inline int stars = 0;
    static void LoadCoins();
    static void SaveCoins();
    static void LoadStars();
    static void SaveStars();

    // Adds `amount` (negative spends) and saves. The total stays within a 32-bit signed integer: a
    // gain that would pass the top stops there, a loss that would pass the bottom stops there.
    static void Add(int amount);
    // A purchase: refused (false, nothing changed or saved) when the total is below `price`,
    // otherwise deducted and saved. A negative price is refused: it would be a gift, not a purchase.
    static bool Spend(int price);
};

}  // namespace fs
