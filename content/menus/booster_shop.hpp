#pragma once
// The menu's booster shop: the three boosters with their owned counts, prices (shop.json's
// "boosters" list) and buy buttons, the shop's coin counter and the "bought" panel a purchase plays.
#include <vector>

namespace fs {

class Transform;

struct BoosterOffer {
    int booster = 0;  // kBoosterHealth, kBoosterStrength or kBoosterKill
    int price = 0;    // coins
};

// The offers in booster order, as LoadShopData read them (empty before that).
const std::vector<BoosterOffer>& BoosterOffers();
void SetBoosterOffers(std::vector<BoosterOffer> offers);

// Fills a full-screen menu screen with the shop. The screen is expected to hold a "Card" with a
// "Title", a "Body" and the screen's back button: the card is widened to hold the shop, the body
// hidden, and the back button kept at the card's bottom centre. Under the card:
//   "BoosterShop"          the shop (its BoosterCoinPanel reloads the coins whenever the shop opens);
//   "BoosterCoins/txtCoin" the coin counter;
//   "Item_BoosterHealth", "Item_BoosterStrength", "Item_BoosterKill": one item each, with its owned
//                          count "txtValue", its price "txtPrice" and its buy button "Buy";
// and on the screen, last, "BoosterBought": the panel a purchase plays.
// A screen without a card gets a card of its own.
void BuildBoosterShop(Transform& screen);

}  // namespace fs
