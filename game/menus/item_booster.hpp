#pragma once
// One booster of the menu's booster shop: the owned count, and a buy button that spends coins for
// one more. A purchase plays the shop's "bought" panel and refreshes the shop's coin counter.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class BoosterCoinPanel;
class Button;
class Text;

class Item_Booster final : public Component {
public:
    Ref<Text> txtValue;
    std::string key_Booster;  // the saved preference of the booster's owned count
    std::string keyUI;        // the booster's name as the purchase confirmation shows it
    int price = 0;            // coins
    int count = 0;
    Ref<Button> btnBuy;
    Ref<BoosterCoinPanel> panel;  // the enclosing shop, found when the item starts

    // txtValue = BoosterCountPrefix + n.
    void ShowCount(int n);
    // Buys one when the coins cover the price; otherwise nothing happens.
    void Buy();

    void OnEnable() override;
    void Start() override;

    // Read-outs for scripted runs: Item_Booster.count.NAME and Item_Booster.price.NAME of the live
    // shop items (NAME: health, strength, kill).
    static void RegisterReadouts();
};

}  // namespace fs
