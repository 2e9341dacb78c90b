// The menu's booster shop: a purchase and its confirmation, the owned counts it shows, its fit on
// landscape screens, and the booster prices of shop.json.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/menus/booster_shop.hpp"
#include "content/menus/coin_pack_panel.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/item_booster.hpp"
#include "game/menus/screen_fit.hpp"
#include "game/progression/booster_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/scene.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_factory.hpp"

using namespace fs;

namespace {

// A menu screen as the main menu builds its small panels: a veil and a card with a title, a body
// and the back button, which the shop then fills.
void BuildShopScreen() {
    // The object names matter: Shop::Named and the tests find everything by paths that begin with
    // Menu/GUIBoosters.
    GameObject& canvas = ui::CreateCanvas("Menu", 0);
    GameObject& screen = ui::CreateElement(canvas.transform(), "GUIBoosters", ui::kCenter, {}, {0, 0});
    ui::RectOf(screen).Stretch();
    Image& card = ui::CreatePanel(screen.transform(), "Card", ui::palette::kPanel, ui::kCenter, {}, {900, 520});
    ui::CreateLabel(card.transform(), "Title", "BOOSTERS", 72, ui::palette::kAccent, ui::kTop, {0, -80}, {820, 100});
    ui::CreateLabel(card.transform(), "Body", "soon", 40, ui::palette::kText, ui::kCenter, {0, 20}, {800, 160});
    ui::CreateButton(card.transform(), "clik_Back_Boosters", "BACK", ui::palette::kCool, ui::kBottom, {0, 80}, {320, 110});
    // This comes last because the shop works on the finished card: it hides the old body and keeps
    // the back button in front.
    BuildBoosterShop(screen.transform());
}

ContentHooks ShopContent() {
    ContentHooks hooks;
    // Each failed load stops the registration and leaves its reason in error, so the scene is only
    // registered once its texts and prices have loaded.
    hooks.registerContent = [](const std::string& dir, std::string& error) {
        if (!Strings::Load(dir + "/data/strings.json", error)) return false;
        if (!RegisterCoinPackContent(dir, error)) return false;
        SceneManager::Register("BoosterShop", [](Scene&) { BuildShopScreen(); });
        return true;
    };
    return hooks;
}

struct Shop : HeadlessGame {
    Shop() : HeadlessGame(ShopContent(), FLAILSTICK_CONTENT_DIR) { EXPECT_TRUE(session()) << error(); }
    // The coins are saved before the scene loads, so the shop opens on them. Owned counts have to
    // be set before this call for the same reason.
    void Open(int coins) {
        Preferences::SetInt(PrefKeys::Coins, coins);
        Preferences::Save();
        Load("BoosterShop");
        Frames(2);
    }
    static GameObject& Named(const std::string& path) {
        // An empty path means the booster screen itself; anything else is looked up below it.
        return *GameObject::Find(path.empty() ? std::string("Menu/GUIBoosters") : "Menu/GUIBoosters/" + path);
    }
    static Item_Booster& Item(const char* name) { return *Named(std::string("Card/BoosterShop/Boosters/") + name).GetComponent<Item_Booster>(); }
    static std::string TextAt(const std::string& path) { return Named(path).GetComponent<Text>()->text; }
};

}  // namespace

// With a price p, holding p leaves 0, holding p - 1 is refused and holding p + 250 leaves 250. The
// last case has coins enough but is refused for its count alone.
TEST(BoosterShop, ABuyCostsItsPriceOnlyWhenTheCoinsCoverItAndConfirmsIt) {
    struct Case {
        int owned;
        int coinsOverPrice;
        bool bought;
    };
    // A count at the top of what an int holds takes no more, and costs nothing.
    for (const Case c : {Case{4, 0, true}, Case{4, -1, false}, Case{4, 250, true}, Case{INT_MAX, 250, false}}) {
        // Each case gets its own game, so neither coins nor counts carry over from the case
        // before.
        Shop g;
        // The price comes from the loaded data and the coins are set relative to it, so changing a
        // price in shop.json does not break the test.
        const int price = BoosterOffers().at(kBoosterKill).price;
        // The sum is worked out only for a purchase, so INT_MAX + 1, which would overflow, is
        // never computed.
        const int after = c.bought ? c.owned + 1 : c.owned;
        Preferences::SetInt(PrefKeys::BoosterKill, c.owned);
        g.Open(price + c.coinsOverPrice);
        Item_Booster& kill = Shop::Item("Item_BoosterKill");
        EXPECT_EQ(kill.price, price);
        EXPECT_EQ(Shop::TextAt("Card/BoosterShop/BoosterCoins/txtCoin"), std::to_string(price + c.coinsOverPrice));
        kill.btnBuy->onClick.Invoke();
        const int left = c.bought ? c.coinsOverPrice : price + c.coinsOverPrice;
        EXPECT_EQ(CoinManager::coins, left) << c.coinsOverPrice;
        EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), left) << "saved at once";
        EXPECT_EQ(Shop::TextAt("Card/BoosterShop/BoosterCoins/txtCoin"), std::to_string(left));
        EXPECT_EQ(kill.count, after);
        EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterKill), after);
        EXPECT_EQ(kill.txtValue->text, Strings::Get("BoosterCountPrefix") + std::to_string(after));
        // The reference is kept because the same panel is checked twice: shown right after the
        // purchase, and hidden again 2.5 seconds later.
        GameObject& bought = Shop::Named("").transform().Find("BoosterBought")->gameObject();
        EXPECT_EQ(bought.activeSelf(), c.bought);
        if (c.bought) {
            EXPECT_EQ(Shop::TextAt("BoosterBought/txtTitle"), Strings::Get("BoosterKillName") + Strings::Get("BoughtSuffix"));
            g.Seconds(2.5);
            EXPECT_FALSE(bought.activeSelf()) << "the confirmation goes by itself";
        }
        EXPECT_EQ(Preferences::GetInt(PrefKeys::BoosterHealth), 0) << "only the bought booster changes";
    }
}

// A saved -2 is displayed as 0, and the kill booster, which has no saved value here, is displayed
// as 0 too.
TEST(BoosterShop, ShowsTheSavedCountsWheneverItOpensAndFitsEveryLandscapeScreen) {
    Shop g;
    Preferences::SetInt(PrefKeys::BoosterHealth, -2);
    Preferences::SetInt(PrefKeys::BoosterStrength, 7);
    g.Open(1000);
    const std::string prefix = Strings::Get("BoosterCountPrefix");
    EXPECT_EQ(Shop::Item("Item_BoosterHealth").txtValue->text, prefix + "0") << "never below zero";
    EXPECT_EQ(Shop::Item("Item_BoosterStrength").txtValue->text, prefix + "7");
    EXPECT_EQ(Shop::Item("Item_BoosterKill").txtValue->text, prefix + "0");

    // Closed and opened again after a fight spent some.
    GameObject& screen = Shop::Named("");
    // Hiding and showing the screen stands for closing and reopening it. The preferences change in
    // between without the shop being told, so 3 and 40 can only appear if it reads them again on
    // opening.
    screen.SetActive(false);
    Preferences::SetInt(PrefKeys::BoosterStrength, 3);
    Preferences::SetInt(PrefKeys::Coins, 40);
    screen.SetActive(true);
    EXPECT_EQ(Shop::Item("Item_BoosterStrength").txtValue->text, prefix + "3");
    EXPECT_EQ(Shop::TextAt("Card/BoosterShop/BoosterCoins/txtCoin"), "40");

    // The screen's own pieces: the back button stays, in front, at the bottom; the old body is gone.
    Transform& card = Shop::Named("Card").transform();
    EXPECT_FALSE(card.Find("Body")->gameObject().activeSelf());
    GameObject& back = *GameObject::Find("Menu/GUIBoosters/Card/clik_Back_Boosters");
    EXPECT_TRUE(back.activeInHierarchy());
    // Later siblings are drawn over earlier ones, so being the last child is what puts the back
    // button in front of the shop's pieces.
    EXPECT_EQ(card.children().back(), &back.transform());
    // 4:3 and 21:9 canvases keep the card at full size: it fits them both.
    const ShrinkToFit& fit = *card.gameObject().GetComponent<ShrinkToFit>();
    // ScaleFor takes a canvas size and tops out at 1: a roomy canvas does not enlarge the card.
    // 2200 x 935 is about 2.35 to 1.
    EXPECT_FLOAT_EQ(fit.ScaleFor({1660, 1250}), 1.0f);
    EXPECT_FLOAT_EQ(fit.ScaleFor({2200, 935}), 1.0f);
    // 1280 x 1024 is 5:4, narrower than the 4:3 canvas that still fits.
    EXPECT_LT(fit.ScaleFor({1280, 1024}), 1.0f) << "a narrower one shrinks it";
}

TEST(ShopData, ABadBoosterEntryIsOneLineNamingFileEntryAndField) {
    const std::string dir = std::filesystem::temp_directory_path() / "fs-booster-shop-check";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/shop.json";
    // The packs are valid in each document, so the booster part is the only thing that can be
    // refused.
    const std::string packs = R"("coinPacks": [{"id": "a", "coins": 10, "price": 1}])";
    // Two valid entries with a trailing comma, ready for a third to be appended; that is why the
    // errors below name boosters[2].
    const std::string good = R"({"booster": "health", "price": 1}, {"booster": "strength", "price": 2}, )";
    // The first half of a row is the text placed after the packs inside one JSON object, the
    // second a fragment that the error has to contain.
    const std::pair<std::string, const char*> cases[] = {
        {"", "(top).boosters: is missing"},
        {R"(, "boosters": [])", "boosters: should list the 3 boosters"},
        {R"(, "boosters": [)" + good + R"({"booster": "kill", "price": 0}])", "boosters[2] \"kill\".price: should be within"},
        {R"(, "boosters": [)" + good + R"({"booster": "kill"}])", "boosters[2] \"kill\".price: is missing"},
        {R"(, "boosters": [)" + good + R"({"booster": "kil", "price": 3}])", "boosters[2] \"kil\".booster: should be health, strength or kill"},
        {R"(, "boosters": [)" + good + R"({"booster": "health", "price": 3}])", "boosters[2] \"health\".booster: is priced by an earlier"},
        {R"(, "boosters": [)" + good + R"({"booster": "kill", "price": 3, "cost": 1}])", "boosters[2] \"kill\".cost: is not a known field"},
    };
    std::string error;
    // Loading the real file first gives the offers a known state, against which each refused file
    // can be shown to have changed nothing.
    ASSERT_TRUE(LoadShopData(std::string(FLAILSTICK_CONTENT_DIR) + "/data/shop.json", error)) << error;
    const int killPrice = BoosterOffers().at(kBoosterKill).price;
    for (const auto& [boosters, mentions] : cases) {
        const std::string doc = "{" + packs + boosters + "}";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadShopData opens the file.
        std::ofstream(path) << doc;
        error.clear();
        EXPECT_FALSE(LoadShopData(path, error)) << doc;
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with the file's path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(BoosterOffers().at(kBoosterKill).price, killPrice) << "a bad file changes nothing";
    }
    // Kill is listed first here, and the last two characters of the good entries, the comma and
    // the space, are cut off to keep the JSON valid. The offers must still be indexed by booster,
    // with health at 1 and kill at 30.
    std::ofstream(path) << "{" + packs + R"(, "boosters": [{"booster": "kill", "price": 30}, )" + good.substr(0, good.size() - 2) + "]}";
    ASSERT_TRUE(LoadShopData(path, error)) << error;
    ASSERT_EQ(BoosterOffers().size(), 3u);
    EXPECT_EQ(BoosterOffers()[kBoosterHealth].price, 1) << "listed in any order, kept in booster order";
    EXPECT_EQ(BoosterOffers()[kBoosterKill].price, 30);
    std::filesystem::remove_all(dir);
}
