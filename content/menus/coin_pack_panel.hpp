#pragma once
// The coin pack panel of the menus: the packs on offer (content/data/shop.json), the panel that lists
// them, the confirmation question of the simulated store, and the reward panel of a granted pack.
#include <string>
#include <vector>

namespace fs {

class InAppManager;
class Transform;

struct CoinPack {
    std::string id;  // the store's name of the pack
    int coins = 0;
    float price = 0.0f;
};

inline constexpr int kMaxCoinPacks = 8;

// Reads the "coinPacks" list of shop.json. False with one line naming the file, the entry and the
// field when the data is bad; the packs read before stay in place then.
bool LoadShopData(const std::string& path, std::string& error);
// The same from a content folder (its data/shop.json), with the coin read-outs for scripted runs.
bool RegisterCoinPackContent(const std::string& contentDir, std::string& error);
const std::vector<CoinPack>& CoinPacks();

// Builds, under a screen canvas's root, everything the pack panel needs:
//   "pannelInApp"            the panel, hidden: the coin counter, a button per pack ("btnGetCoin1".."N",
//                            each with its coins and price), a status line, and the close button
//                            "hideInApp";
//   "EventAnimBuyCompleted"  the reward panel a granted pack plays (hidden after the first frame);
//   "ConfirmPurchasePanel"   the simulated store's question, hidden, with "confirmPurchase" and
//                            "cancelPurchase".
// The caller builds its own open button and calls showInApp() on the returned manager:
//   InAppManager& shop = BuildCoinPackPanel(canvas.transform());
//   open.onClick.AddListener([ref = Ref<InAppManager>(shop)] { if (ref) ref->showInApp(); });
// The packs are those LoadShopData read (none, with an error line, when it has not run).
InAppManager& BuildCoinPackPanel(Transform& canvasRoot);

}  // namespace fs
