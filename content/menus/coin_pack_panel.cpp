/*
 * Reads the shop's data file into checked coin packs and booster offers, and builds the panels
 * through which coin packs are sold. LoadShopData should succeed before BuildCoinPackPanel runs,
 * because the panel copies the packs into the InAppManager as it is built. The booster offers from
 * the same file are passed on to the booster shop. The pack panel, the reward banner and the
 * purchase question all hang under one holder, which also carries the two components that drive
 * them.
 */
#include "content/menus/coin_pack_panel.hpp"

#include "content/menus/menu_widgets.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/core/data_file.hpp"
#include "content/menus/booster_shop.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/state/strings.hpp"
#include "platform/core/log.hpp"
#include "platform/ui/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

namespace fs {

namespace {
using menu_ui::Label;
using menu_ui::Picture;
using nlohmann::json;
using namespace data;
namespace pal = ui::palette;

// In file order, which is also the order of the buttons in the panel.
std::vector<CoinPack> g_packs;
// Tells a missing load from a finished one for the message in BuildCoinPackPanel; a later failed
// load does not reset it.
bool g_loaded = false;

// The booster prices: one entry per booster, each booster once, in any order.
std::vector<BoosterOffer> ReadBoosterOffers(const json& doc) {
    // The checks here count on Fail not returning: an unknown name leaves index at -1, which would
    // otherwise reach the seen lookup.
    const json& list = Required(doc, "boosters", "(top)");
    // The exact count, the known names and the ban on repeats together prove that each booster has
    // a price, so no separate check for a missing one is needed.
    if (!list.is_array() || list.size() != static_cast<size_t>(kBoosterCount))
        Fail("boosters", "should list the " + std::to_string(kBoosterCount) + " boosters (health, strength, kill)");
    std::vector<BoosterOffer> offers(static_cast<size_t>(kBoosterCount));
    std::vector<bool> seen(static_cast<size_t>(kBoosterCount), false);
    for (size_t i = 0; i < list.size(); ++i) {
        const json& b = list[i];
        std::string where = "boosters[" + std::to_string(i) + "]";
        if (!b.is_object()) Fail(where, "should be an object with booster and price");
        // Adds the entry's name to the error location when it can be read, giving for example:
        // boosters[1] "strength".price. The type is tested first because this runs before the
        // field itself is validated.
        if (b.contains("booster") && b["booster"].is_string()) where += " \"" + b["booster"].get<std::string>() + "\"";
        OnlyKnown(b, {"booster", "price"}, where);
        const std::string name = ReadName(Required(b, "booster", where), where + ".booster");
        int index = -1;
        for (int k = 0; k < kBoosterCount; ++k)
            if (name == BoosterShortName(k)) index = k;
        if (index < 0) Fail(where + ".booster", "should be health, strength or kill");
        if (seen[static_cast<size_t>(index)]) Fail(where + ".booster", "is priced by an earlier entry");
        seen[static_cast<size_t>(index)] = true;
        // Stored under the booster's own number, whatever its place in the file: if the first
        // entry names booster 2, it lands in offers[2]. The booster shop relies on this when it
        // looks prices up by number.
        offers[static_cast<size_t>(index)] = {index, ReadInt(Required(b, "price", where), where + ".price", 1, 100000000)};
    }
    return offers;
}

// Checks the top level for the whole file, so "boosters" must be allowed here although
// ReadBoosterOffers reads it. A new top-level key has to be added to this list or the file is
// refused.
std::vector<CoinPack> ReadShop(const json& doc) {
    OnlyKnown(doc, {"comment", "coinPacks", "boosters"}, "(top)");
    const json& list = Required(doc, "coinPacks", "(top)");
    if (!list.is_array() || list.empty() || list.size() > static_cast<size_t>(kMaxCoinPacks))
        Fail("coinPacks", "should list 1 to " + std::to_string(kMaxCoinPacks) + " packs");
    std::vector<CoinPack> packs;
    std::set<std::string> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& p = list[i];
        std::string where = "coinPacks[" + std::to_string(i) + "]";
        if (!p.is_object()) Fail(where, "should be an object with id, coins and price");
        if (p.contains("id") && p["id"].is_string()) where += " \"" + p["id"].get<std::string>() + "\"";
        OnlyKnown(p, {"id", "coins", "price"}, where);
        CoinPack pack;
        pack.id = ReadName(Required(p, "id", where), where + ".id");
        // insert reports false when the id is already in the set, so the second of two packs with
        // the same id is the one named in the error.
        if (!ids.insert(pack.id).second) Fail(where + ".id", "is used by an earlier pack");
        pack.coins = ReadInt(Required(p, "coins", where), where + ".coins", 1, 100000000);
        pack.price = ReadNumber(Required(p, "price", where), where + ".price", 0.01f, 10000.0f);
        packs.push_back(pack);
    }
    return packs;
}

const std::string& S(const char* key) { return Strings::Get(key); }



// A full-screen shade that also keeps presses off whatever lies behind it.
void Shade(Transform& parent, float alpha) {
    Image& shade = ui::CreateImage(parent, "Shade", nullptr, Color(0.02f, 0.03f, 0.08f, alpha), ui::kCenter, {}, {0, 0});
    ui::RectOf(shade.gameObject()).Stretch();
}

// Only a stretched container, with no shade of its own. The shop's holder is made with it and
// stays active, so a built-in shade would cover the menu all the time; the panels that need one
// call Shade themselves.
GameObject& Overlay(Transform& parent, std::string name) {
    GameObject& go = ui::CreateElement(parent, std::move(name), ui::kCenter, {}, {0, 0});
    ui::RectOf(go).Stretch();
    return go;
}

// The listener keeps a Ref and tests it at each press, so a button that outlives its target does
// nothing instead of calling into a destroyed object.
template <typename T>
void OnClick(Button& button, T& target, void (T::*handler)()) {
    Ref<T> ref(target);
    button.onClick.AddListener([ref, handler] {
        if (ref) (ref.get()->*handler)();
    });
}

// The card sizes keep inside the narrowest canvas of a landscape screen: 4:3 leaves about 1660×1250
// canvas units and 21:9 about 2200×940, so a centred card of up to 1500×860 fits both.
constexpr Vector2 kCardSize{1480, 780};

// Nearly every measure is a fraction of size, so the same layout serves the tall buttons of a
// single row and the short ones of two rows. The coin and price texts start blank and are handed
// to the ButtonGetCoinInApp component.
ButtonGetCoinInApp& BuildPackButton(Transform& row, int index, Vector2 pos, Vector2 size) {
    Button& button = ui::CreateButton(row, "btnGetCoin" + std::to_string(index + 1), "", pal::kCool, ui::kCenter, pos, size);
    Transform& b = button.transform();
    ui::RectOf(button.gameObject()).pivot = ui::kCenter;
    // The smaller limit wins: a 320 × 480 button gets min(144, 163.2) = 144, while a 320 × 222 one
    // gets min(144, 75.5) = 75.5, so the icon leaves room for the texts below it.
    const float icon = std::min(size.x * 0.45f, size.y * 0.34f);
    Picture(b, "Glow", SpriteShape::Glow, pal::kAccent.WithAlpha(0.45f), ui::kTop, {0, -size.y * 0.04f}, {icon * 1.8f, icon * 1.8f});
    Picture(b, "Icon", SpriteShape::Coin, pal::kAccent, ui::kTop, {0, -size.y * 0.1f}, {icon, icon});
    ButtonGetCoinInApp& pack = button.gameObject().AddComponent<ButtonGetCoinInApp>();
    pack.btnGetCoin = button;
    pack.txtCoin = Label(b, "txtCoin", "", static_cast<int>(size.y * 0.16f), pal::kText, ui::kCenter, {0, -size.y * 0.06f},
                         {size.x - 30, size.y * 0.18f});
    Label(b, "Caption", S("CoinPackCaption"), static_cast<int>(size.y * 0.08f), Color(1, 1, 1, 0.8f), ui::kCenter,
          {0, -size.y * 0.19f}, {size.x - 30, size.y * 0.1f});
    Image& tag = ui::CreatePanel(b, "PriceTag", pal::kGood, ui::kBottom, {0, size.y * 0.06f}, {size.x * 0.82f, size.y * 0.2f});
    tag.raycastTarget = false;
    pack.txtPrice = Label(tag.transform(), "txtPrice", "", static_cast<int>(size.y * 0.1f), pal::kText, ui::kCenter, {0, 2},
                          {size.x * 0.76f, size.y * 0.18f});
    return pack;
}

// Appends to the shop's lists without clearing them, so it should run once for each InAppManager.
void BuildPackList(Transform& card, InAppManager& shop, const std::vector<CoinPack>& packs) {
    const int n = static_cast<int>(packs.size());
    // Up to four packs share one row; more are split over two, with the column count rounded up,
    // so 5 packs give 3 columns and 7 give 4. With no packs the count is held at 1, which keeps
    // the width calculation below from dividing by zero.
    const int rows = n > 4 ? 2 : 1;
    const int columns = std::max(1, (n + rows - 1) / rows);
    const Vector2 area{kCardSize.x - 120, 480};
    const float gap = 36.0f;
    // Four columns get (1360 - 108) / 4 = 313 units each; three would get about 429 and are capped
    // at 320, so that few packs do not become overly wide. The height is 480 for one row and (480
    // - 36) / 2 = 222 for two.
    const Vector2 size{std::min(320.0f, (area.x - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns)),
                       (area.y - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows)};
    GameObject& list = ui::CreateElement(card, "Packs", ui::kCenter, {0, -20}, area);
    for (int i = 0; i < n; ++i) {
        const int row = i / columns, col = i % columns;
        // A short last row is centred under the first.
        const int inRow = std::min(columns, n - row * columns);
        // With 5 packs and a step of 320 + 36 = 356, the first row sits at x = -356, 0 and 356,
        // and the two packs of the second at -178 and 178.
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * (size.x + gap);
        // The first row is the upper one, since y grows upwards: two rows of 222 units with the
        // gap of 36 sit at 129 and -129.
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * (size.y + gap);
        // The four lists are parallel: entry i of each describes the same pack, so they must be
        // extended together and in the same order.
        shop.btns.emplace_back(BuildPackButton(list.transform(), i, {x, y}, size));
        shop.coinsGet.push_back(packs[static_cast<size_t>(i)].coins);
        shop.prices.push_back(packs[static_cast<size_t>(i)].price);
        shop.productIds.push_back(packs[static_cast<size_t>(i)].id);
    }
}

// Fills the shop's text and list fields along the way, but leaves storing the returned panel to
// the caller.
GameObject& BuildPackPanel(Transform& root, InAppManager& shop, const std::vector<CoinPack>& packs) {
    GameObject& panel = Overlay(root, "pannelInApp");
    Shade(panel.transform(), 0.7f);
    Image& card = ui::CreatePanel(panel.transform(), "Card", pal::kPanel, ui::kCenter, {}, kCardSize);
    ui::RectOf(card.gameObject()).pivot = ui::kCenter;
    Transform& c = card.transform();
    Label(c, "Title", S("CoinPackTitle"), 76, pal::kAccent, ui::kTop, {0, -40}, {800, 100});

    Image& counter = ui::CreatePanel(c, "CoinBox", Color(0.05f, 0.07f, 0.16f, 0.75f), ui::kTopLeft, {40, -40}, {330, 100});
    counter.raycastTarget = false;
    Picture(counter.transform(), "Icon", SpriteShape::Coin, pal::kAccent, ui::kLeft, {18, 0}, {70, 70});
    shop.txtCoin = Label(counter.transform(), "txtCoin", "0", 46, pal::kAccent, ui::kRight, {-22, 0}, {220, 70},
                         TextAnchor::MiddleRight);

    Button& close = ui::CreateButton(c, "hideInApp", "", pal::kBad, ui::kTopRight, {-30, -30}, {110, 110},
                                     Sprites::Get(SpriteShape::Cross));
    OnClick(close, shop, &InAppManager::hideInApp);

    BuildPackList(c, shop, packs);

    // Created blank and inactive; the shop gets the reference so that it can show a message here
    // later.
    Text& status = Label(c, "txtStatus", "", 38, Color(1.0f, 0.82f, 0.55f, 1), ui::kBottom, {0, 36}, {kCardSize.x - 120, 64});
    status.gameObject().SetActive(false);
    shop.txtStatus = status;

    // Hides just this panel. The InAppManager sits on the holder above it, so it stays active
    // while the panel is closed.
    panel.SetActive(false);
    return panel;
}


// The component lives on the holder and not on the panel it shows, so hiding the panel does not
// switch the component off.
void BuildConfirmPanel(Transform& root, PurchaseConfirmPanel& confirm) {
    GameObject& panel = Overlay(root, "ConfirmPurchasePanel");
    Shade(panel.transform(), 0.6f);
    Image& card = ui::CreatePanel(panel.transform(), "Card", pal::kPanel, ui::kCenter, {}, {980, 560});
    ui::RectOf(card.gameObject()).pivot = ui::kCenter;
    Transform& c = card.transform();
    Label(c, "Title", S("ConfirmPurchaseTitle"), 64, pal::kAccent, ui::kTop, {0, -40}, {900, 90});
    // The text is set later and its length is not known here, so it may wrap and shrink from 46
    // down to 26 to stay in its box.
    Text& question = ui::CreateLabel(c, "txtQuestion", "", 46, pal::kText, ui::kCenter, {0, 40}, {880, 150});
    question.wrap = true;
    question.bestFit = true;
    question.minSize = 26;
    Label(c, "Note", S("ConfirmPurchaseNote"), 30, Color(1, 1, 1, 0.65f), ui::kCenter, {0, -65}, {880, 50});
    Button& yes = ui::CreateButton(c, "confirmPurchase", S("ButtonConfirmPurchase"), pal::kGood, ui::kBottom, {-210, 50}, {360, 120},
                                   Sprites::Get(SpriteShape::Tick));
    Button& no = ui::CreateButton(c, "cancelPurchase", S("ButtonCancelPurchase"), pal::kBad, ui::kBottom, {210, 50}, {360, 120},
                                  Sprites::Get(SpriteShape::Cross));
    OnClick(yes, confirm, &PurchaseConfirmPanel::confirmPurchase);
    OnClick(no, confirm, &PurchaseConfirmPanel::cancelPurchase);
    confirm.panel = panel;
    confirm.txtQuestion = question;
    panel.SetActive(false);
}
}  // namespace

// Both readers fill local lists first, and the shared ones are replaced only when the whole file
// has passed. A file with good packs but a bad booster entry therefore changes neither, and the
// previous offers stay in use.
bool LoadShopData(const std::string& path, std::string& error) {
    std::vector<CoinPack> packs;
    std::vector<BoosterOffer> offers;
    if (!LoadDataFile(path, error, [&](const json& doc) {
            packs = ReadShop(doc);
            offers = ReadBoosterOffers(doc);
        }))
        return false;
    g_packs = std::move(packs);
    SetBoosterOffers(std::move(offers));
    g_loaded = true;
    return true;
}

// The readouts are registered only once the data has loaded; on failure the caller gets false and
// the text in error.
bool RegisterCoinPackContent(const std::string& contentDir, std::string& error) {
    if (!LoadShopData((std::filesystem::path(contentDir) / "data" / "shop.json").string(), error)) return false;
    RegisterCoinReadouts();
    return true;
}

// Refers to the live list, so a later successful load changes what a kept reference shows. Panels
// already built keep their own copies.
const std::vector<CoinPack>& CoinPacks() { return g_packs; }

InAppManager& BuildCoinPackPanel(Transform& canvasRoot) {
    // Only reports the problem: the panel is still built, with an empty pack list.
    if (!g_loaded) Log::Error("coin pack panel: no packs to offer, data/shop.json was not read (LoadShopData)");
    RegisterCoinReadouts();
    // The holder stays active, so the confirmation question is the store's prompt while it exists.
    GameObject& holder = Overlay(canvasRoot, "CoinPackShop");
    InAppManager& shop = holder.AddComponent<InAppManager>();
    PurchaseConfirmPanel& confirm = holder.AddComponent<PurchaseConfirmPanel>();
    // The component has to exist before this call, because building the panel writes the buttons,
    // coins, prices and ids into it.
    shop.pannelInApp = BuildPackPanel(holder.transform(), shop, g_packs);
    menu_ui::RewardBannerLook reward;
    reward.name = "EventAnimBuyCompleted";
    reward.face = Color(0.08f, 0.1f, 0.2f, 0.95f);
    reward.iconColor = pal::kAccent;
    reward.glowColor = pal::kAccent.WithAlpha(0.6f);
    reward.caption = S("CoinRewardCaption");
    shop.effectAddCoin = menu_ui::BuildRewardBanner(holder.transform(), reward);
    // Built last under the holder, so that the question appears in front of the pack panel and the
    // reward banner.
    BuildConfirmPanel(holder.transform(), confirm);
    return shop;
}

}  // namespace fs
