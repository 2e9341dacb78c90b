// Coins: the total and its saving, the counters, the coin pack panel and buying packs through the
// in-app store (the desktop one and the simulated one), driven frame by frame on the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/menus/coin_pack_panel.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/coin_panels.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/render/camera.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/run/scenario_runner.hpp"
#include "platform/services/store.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/ui_factory.hpp"

using namespace fs;

namespace {

// The menu as far as coins go: its coin counter, an open button and the pack panel.
void BuildShopScene() {
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.AddComponent<Camera>();
    camGo.transform().SetPosition({0, 0, -10});
    GameObject& canvas = ui::CreateCanvas("Menu");
    // The label starts out empty; TextCoinManager, which is handed it next, fills it from the
    // saved total.
    Text& counter = ui::CreateLabel(canvas.transform(), "txtMenuCoins", "", 48, ui::palette::kAccent, ui::kTopLeft, {40, -40},
                                    {300, 80});
    canvas.AddComponent<TextCoinManager>().txtCoin = counter;
    Button& open = ui::CreateButton(canvas.transform(), "showInApp", "+", ui::palette::kGood, ui::kTopLeft, {360, -40}, {100, 100});
    InAppManager& shop = BuildCoinPackPanel(canvas.transform());
    // The listener holds a Ref instead of a plain reference, so a click after the panel has been
    // destroyed does nothing.
    open.onClick.AddListener([ref = Ref<InAppManager>(shop)] {
        if (ref) ref->showInApp();
    });
}

ContentHooks ShopContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& dir, std::string& error) {
        if (!Strings::Load(dir + "/data/strings.json", error)) return false;
        if (!RegisterCoinPackContent(dir, error)) return false;
        SceneManager::Register("Shop", [](Scene&) { BuildShopScene(); });
        // A scene without the shop: loading it takes the panel away while a purchase is still
        // waiting for its answer.
        SceneManager::Register("Elsewhere", [](Scene&) { GameObject::Create("Nothing"); });
        return true;
    };
    return hooks;
}

// Searches by name through hidden objects as well, which the panel tests need, and returns the
// first match or null. The callback returns false once something is found, and that ends the walk.
GameObject* Named(const std::string& name) {
    GameObject* found = nullptr;
    GameObject::ForEachObject(true, [&](GameObject& go) {
        if (go.name() == name) found = &go;
        return found == nullptr;
    });
    return found;
}

// An object that does not exist counts as not shown, and so does one under a hidden parent. A
// false result therefore does not prove that the object is there; Named does.
bool Shown(const std::string& name) {
    GameObject* go = Named(name);
    return go && go->activeInHierarchy();
}

// A missing label gives a text that no expectation matches, so the check fails with a readable
// message instead of a crash.
std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<no text>"; }

// A headless game on the shop scene, in a fresh data folder, with the chosen store.
struct Shop : HeadlessGame {
    // Without an argument the game gets the desktop store, which sells nothing.
    explicit Shop(const char* store = "off") : HeadlessGame(ShopContent(), FLAILSTICK_CONTENT_DIR) {
        EXPECT_TRUE(session()) << error();
        // The store is swapped once the session is running and before any scene loads, so the
        // panel meets the chosen store from the start.
        Runtime::System<StoreSystem>()->Use(MakeStore(store));
        // The pause flag is static and may still be set by an earlier test that left the panel
        // open.
        GameState::pause = false;
    }
    // The saved total, the shop scene entered and its panel opened.
    InAppManager& Open(int coins) {
        // The total is set and saved before the scene loads, so the static value and the stored
        // one agree when the counters first read them.
        CoinManager::coins = coins;
        CoinManager::SaveCoins();
        Load("Shop");
        Frames(2);
        // The returned reference is good only while the shop scene is loaded; a test that moves to
        // another scene must copy what it needs first.
        InAppManager& shop = *InAppManager::Instance;
        shop.showInApp();
        return shop;
    }
};

// Leaves a change unsaved, so a later Save (or its absence) shows.
void MarkUnsaved() { Preferences::SetInt("CoinsTestProbe", 1); }

}  // namespace

// ---- the total ----------------------------------------------------------------------------------

TEST(CoinManager, SpendingTheWholeTotalLeavesZeroAndOneCoinMoreIsRefusedUntouched) {
    // The edges are spending exactly everything (250 - 250 leaves 0), being one coin short, and a
    // price of zero, which is accepted even with no coins. A negative price is refused; otherwise
    // 40 - (-5) would hand out coins.
    Shop game;
    struct Case {
        int start, price;
        bool bought;
        int after;
    };
    const Case cases[] = {
        {250, 250, true, 0}, {250, 251, false, 250}, {250, 100, true, 150}, {0, 0, true, 0}, {0, 1, false, 0}, {40, -5, false, 40},
    };
    for (const Case& c : cases) {
        CoinManager::coins = c.start;
        CoinManager::SaveCoins();
        // The probe leaves a change pending, so the flag checked below tells whether Spend saved:
        // a save clears it, a refusal leaves it up.
        MarkUnsaved();
        EXPECT_EQ(CoinManager::Spend(c.price), c.bought) << c.start << " - " << c.price;
        EXPECT_EQ(CoinManager::coins, c.after) << c.start << " - " << c.price;
        EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), c.after) << c.start << " - " << c.price;
        EXPECT_EQ(Preferences::hasUnsavedChanges(), !c.bought) << "a purchase saves at once, a refusal saves nothing";
    }
}

// The total stops at the ends of an int instead of wrapping: INT_MAX - 5 plus 10 gives INT_MAX,
// and INT_MIN + 1 minus 10 gives INT_MIN. A plain int sum would overflow in both, which C++ leaves
// undefined.
TEST(CoinManager, AddSavesAtOnceAndStaysWithinA32BitTotal) {
    Shop game;
    struct Case {
        int start, amount, after;
    };
    const Case cases[] = {
        {100, 50, 150}, {100, -100, 0}, {INT_MAX - 5, 10, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 1, -10, INT_MIN},
    };
    for (const Case& c : cases) {
        CoinManager::coins = c.start;
        MarkUnsaved();
        CoinManager::Add(c.amount);
        EXPECT_EQ(CoinManager::coins, c.after) << c.start << " + " << c.amount;
        // The stored value has to be the limited one as well, not just the total in memory.
        EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), c.after);
        EXPECT_FALSE(Preferences::hasUnsavedChanges());
    }
}

// ---- counters -----------------------------------------------------------------------------------

TEST(CoinCounters, ShowZeroWithNoSavedValueAndTheSavedTotalWhenTheyOpen) {
    Shop game;
    // The test is about a missing key, so it stops at once if the data folder already holds a coin
    // total.
    ASSERT_FALSE(Preferences::HasKey(PrefKeys::Coins));
    CoinManager::coins = 77;  // left over from elsewhere: the counters read the saved value
    game.Load("Shop");
    game.Frames(1);
    ASSERT_TRUE(TextCoinManager::Instance);
    EXPECT_EQ(TextOf(TextCoinManager::Instance->txtCoin), "0");

    GameObject& shopCounter = ui::CreateElement(*Named("Menu")->transform().Find("CoinPackShop"), "BoosterCoins", ui::kTop, {}, {300, 80});
    // The counter is hidden while it is put together: it reads the total when it becomes active,
    // and its label has to be in place by then.
    shopCounter.SetActive(false);
    BoosterCoinPanel& booster = shopCounter.AddComponent<BoosterCoinPanel>();
    booster.txtCoin = ui::CreateLabel(shopCounter.transform(), "txtCoin", "", 40, ui::palette::kText, ui::kCenter, {}, {300, 80});
    shopCounter.SetActive(true);
    EXPECT_EQ(TextOf(booster.txtCoin), "0");

    // Only the preference changes here; the label catches up when the counter is hidden and shown
    // again.
    Preferences::SetInt(PrefKeys::Coins, 320);
    shopCounter.SetActive(false);
    shopCounter.SetActive(true);
    EXPECT_EQ(TextOf(booster.txtCoin), "320") << "the booster shop reloads the total whenever it opens";
    // ShowCoins displays the number it is given: 45 appears although the saved total is 320.
    TextCoinManager::Instance->ShowCoins(45);
    EXPECT_EQ(TextOf(TextCoinManager::Instance->txtCoin), "45");
}

// ---- the pack panel -----------------------------------------------------------------------------

TEST(CoinPrice, IsTheShortestGeneralNumberFollowedByTheSuffix) {
    // Trailing zeros go, so 10.0 becomes "10$", and the rounding of a float stays out of sight:
    // 0.99f is really about 0.99000001 but reads "0.99$".
    HeadlessDriver d;
    // Only the bare driver runs here and no strings file is loaded, so the suffix is set by hand.
    Strings::Set("PriceSuffix", "$");
    const std::pair<float, const char*> cases[] = {{0.99f, "0.99$"}, {4.99f, "4.99$"}, {19.99f, "19.99$"},
                                                   {0.5f, "0.5$"},   {10.0f, "10$"},   {1234.5f, "1234.5$"}};
    for (const auto& [price, text] : cases) EXPECT_EQ(CoinPriceText(price), text) << price;

    GameObject& go = GameObject::Create("Pack");
    ButtonGetCoinInApp& pack = go.AddComponent<ButtonGetCoinInApp>();
    pack.txtCoin = go.AddComponent<Text>();
    // The price label sits on a child object, since the pack's own object already carries the coin
    // label.
    GameObject& priceGo = GameObject::Create("Price", &go.transform());
    pack.txtPrice = priceGo.AddComponent<Text>();
    pack.Setup(6000, 0.99f, nullptr, 2);
    EXPECT_EQ(pack.txtCoin->text, "6000");
    EXPECT_EQ(pack.txtPrice->text, "0.99$");
    EXPECT_EQ(pack.index(), 2);
}

// Compares the built buttons with the loaded packs and not with fixed numbers, so packs can be
// added or repriced in shop.json without touching the test.
TEST(CoinPackPanel, ListsAPackPerButtonFromTheShopData) {
    Shop game;
    game.Load("Shop");
    game.Frames(2);
    ASSERT_TRUE(InAppManager::Instance);
    InAppManager& shop = *InAppManager::Instance;
    const std::vector<CoinPack>& packs = CoinPacks();
    ASSERT_FALSE(packs.empty());
    // An ASSERT, because the loop below indexes the buttons by pack and must not start if there
    // are fewer of them.
    ASSERT_EQ(shop.packCount(), static_cast<int>(packs.size()));
    EXPECT_EQ(shop.coinsGet.size(), packs.size());
    EXPECT_EQ(shop.prices.size(), packs.size());
    for (size_t i = 0; i < packs.size(); ++i) {
        const ButtonGetCoinInApp* b = shop.btns[i].get();
        ASSERT_TRUE(b);
        // Button names count from 1 and indexes from 0, so pack 0 sits on btnGetCoin1, the name
        // the scripted purchase clicks.
        EXPECT_EQ(b->gameObject().name(), "btnGetCoin" + std::to_string(i + 1));
        EXPECT_EQ(b->CoinGet, packs[i].coins);
        EXPECT_EQ(b->index(), static_cast<int>(i));
        EXPECT_EQ(b->owner(), &shop);
        EXPECT_EQ(TextOf(b->txtCoin), std::to_string(packs[i].coins));
        EXPECT_EQ(TextOf(b->txtPrice), CoinPriceText(packs[i].price));
    }
    EXPECT_EQ(CoinPriceText(0.99f), "0.99" + Strings::Get("PriceSuffix"));
    // Everything but the open button waits hidden; the reward panel hides itself on its first frame.
    EXPECT_FALSE(Shown("pannelInApp"));
    EXPECT_FALSE(Shown("EventAnimBuyCompleted"));
    EXPECT_FALSE(Shown("ConfirmPurchasePanel"));
    // These buttons sit on hidden panels, so their existence is checked by name; Shown would give
    // the same false for a button that was never built.
    ASSERT_TRUE(Named("hideInApp"));
    ASSERT_TRUE(Named("confirmPurchase"));
    ASSERT_TRUE(Named("cancelPurchase"));
}

// Closing does not restore the earlier speed: a game at 0.25 goes to 0 while the panel is open and
// to 1 afterwards, and so does one that was already stopped.
TEST(CoinPackPanel, OpeningFreezesTheGameAndClosingRunsItAtFullSpeed) {
    Shop game;
    game.Load("Shop");
    game.Frames(1);
    for (float before : {1.0f, 0.25f, 0.0f}) {
        Time::timeScale = before;
        GameState::pause = false;
        // Opening goes through the inspector by name, which also proves that the method is
        // registered under that name for callers that only have text.
        ASSERT_EQ(Inspector::Invoke("InAppManager.showInApp"), Inspector::CallResult::Done);
        EXPECT_EQ(Time::timeScale, 0.0f);
        EXPECT_TRUE(GameState::pause);
        EXPECT_TRUE(Shown("pannelInApp"));
        InAppManager::Instance->hideInApp();
        EXPECT_EQ(Time::timeScale, 1.0f) << "from " << before;
        EXPECT_FALSE(GameState::pause);
        EXPECT_FALSE(Shown("pannelInApp"));
    }
}

// ---- buying packs -------------------------------------------------------------------------------

TEST(CoinPackPurchase, TheSimulatedStoreAsksAndGrantsOnlyWhatThePlayerConfirms) {
    // Both answers run through the same steps, so the only differences allowed are the ones that
    // depend on confirm.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        Shop game("simulated");
        InAppManager& shop = game.Open(500);
        // The number of coins in the second pack, not its index; a confirmed purchase has to end
        // at exactly 500 plus this.
        const int pack = shop.coinsGet.at(1);
        shop.SelectPack(1);
        ASSERT_TRUE(Shown("ConfirmPurchasePanel"));
        ASSERT_TRUE(PurchaseConfirmPanel::Instance);
        const std::string question = TextOf(PurchaseConfirmPanel::Instance->txtQuestion);
        // The player must see what is bought and for how much, so the question has to contain both
        // the pack's title and its price.
        EXPECT_NE(question.find(InAppManager::PackTitle(pack)), std::string::npos) << question;
        EXPECT_NE(question.find(CoinPriceText(shop.prices[1])), std::string::npos) << question;
        // The result stays pending from the request until the store's answer arrives, and the pack
        // buttons are locked for that time.
        EXPECT_EQ(shop.lastResult, "pending");
        EXPECT_FALSE(shop.btns[0]->btnGetCoin->interactable) << "one purchase at a time";
        game.Frames(3);
        EXPECT_EQ(shop.lastResult, "pending") << "the store waits for the player";

        // Marked after the request and before the answer, so the flag below reflects only what the
        // answer does: a grant saves, a cancel must not.
        MarkUnsaved();
        if (confirm) PurchaseConfirmPanel::Instance->confirmPurchase();
        else PurchaseConfirmPanel::Instance->cancelPurchase();
        EXPECT_FALSE(Shown("ConfirmPurchasePanel"));
        EXPECT_EQ(shop.lastResult, "pending") << "the answer arrives through the frame loop";
        // One frame is enough to deliver the answer to the panel.
        game.Frames(1);

        const int expected = confirm ? 500 + pack : 500;
        EXPECT_EQ(shop.lastResult, confirm ? "completed" : "cancelled");
        EXPECT_EQ(CoinManager::coins, expected);
        EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), expected);
        EXPECT_EQ(Preferences::hasUnsavedChanges(), !confirm) << "a grant is saved at once";
        EXPECT_EQ(TextOf(shop.txtCoin), std::to_string(expected));
        EXPECT_EQ(TextOf(TextCoinManager::Instance->txtCoin), std::to_string(expected));
        // Exactly one of the two appears: the reward panel after a purchase, the status line after
        // a cancel.
        EXPECT_EQ(Shown("EventAnimBuyCompleted"), confirm);
        EXPECT_EQ(Shown("txtStatus"), !confirm);
        const std::string shownLine = confirm ? TextOf(shop.effectAddCoin->txtTitle) : TextOf(shop.txtStatus);
        EXPECT_EQ(shownLine, confirm ? InAppManager::RewardText(pack) : Strings::Get("PurchaseCancelled"));
        // The answer unlocks the pack buttons again, whichever way it went.
        EXPECT_TRUE(shop.btns[0]->btnGetCoin->interactable);
        // The reward panel plays in real time while the game is frozen, then hides itself.
        game.Seconds(3.0);
        EXPECT_FALSE(Shown("EventAnimBuyCompleted"));
        EXPECT_TRUE(Shown("pannelInApp"));
    }
}

// The refusal takes the same path as a sale: no question is asked, the answer still comes a frame
// later, and the panel shows its own fixed text while the store's reason is kept in lastReason.
TEST(CoinPackPurchase, TheDesktopStoreGrantsNothingAndSaysSoOnThePanel) {
    Shop game("off");
    InAppManager& shop = game.Open(500);
    MarkUnsaved();
    shop.SelectPack(0);
    EXPECT_FALSE(Shown("ConfirmPurchasePanel"));
    game.Frames(1);
    EXPECT_EQ(shop.lastResult, "unavailable");
    EXPECT_FALSE(shop.lastReason.empty());
    EXPECT_EQ(shop.lastReason.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(CoinManager::coins, 500);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 500);
    // The probe is still unsaved, so the refusal did not write the preferences at all, not even
    // with an unchanged total.
    EXPECT_TRUE(Preferences::hasUnsavedChanges()) << "nothing was saved";
    EXPECT_TRUE(Shown("txtStatus"));
    EXPECT_EQ(TextOf(shop.txtStatus), Strings::Get("PurchaseUnavailable"));
    EXPECT_FALSE(Shown("EventAnimBuyCompleted"));
}

TEST(CoinPackPurchase, ACompletedPurchaseIsDeliveredEvenWhenThePanelIsGone) {
    Shop game("simulated");
    InAppManager& shop = game.Open(0);
    // Copied now, because the panel and its lists are gone once the other scene loads.
    const int pack = shop.coinsGet.at(0);
    shop.SelectPack(0);
    PurchaseConfirmPanel::Instance->confirmPurchase();
    // The scene changes after the player confirms but before a frame has delivered the answer. The
    // coins must arrive all the same, so granting them cannot depend on the panel still being
    // alive.
    game.Load("Elsewhere");
    game.Frames(1);
    EXPECT_FALSE(InAppManager::Instance);
    EXPECT_EQ(CoinManager::coins, pack);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), pack);
}

// ---- the store ----------------------------------------------------------------------------------

TEST(InAppStore, AnswersEachRequestOnceOnALaterFrame) {
    HeadlessDriver d;
    // No game content is loaded: the store system is added to a bare driver, so the frames stepped
    // below are the only thing that moves answers along.
    StoreSystem& system = d.runtime().AddSystem<StoreSystem>(MakeStore("simulated"));
    InAppStore& store = system.store();
    std::vector<std::string> answers;
    // Each answer becomes one line such as "1 completed", so comparing the list checks the order
    // and the number of answers together.
    auto record = [&](const PurchaseResult& r) { answers.push_back(std::to_string(r.request.product) + " " + PurchaseOutcomeName(r.outcome)); };

    // Without a confirmation panel the simulated store cannot ask, so it cannot sell.
    store.Purchase({0, "p0", "", "", 1.0f}, record);
    EXPECT_TRUE(answers.empty()) << "never answered from inside the request";
    d.StepFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"0 unavailable"});

    // The prompt is called from inside Purchase and only parks its answer here, which lets the
    // test decide when the player replies.
    PurchaseAnswer held;
    store.SetPrompt([&](const PurchaseRequest&, PurchaseAnswer answer) { held = std::move(answer); });
    answers.clear();
    store.Purchase({1, "p1", "", "", 1.0f}, record);
    // A request made while another is open is turned down by itself and leaves the open one alone:
    // 2 is refused first, and 1 can still complete afterwards.
    store.Purchase({2, "p2", "", "", 1.0f}, record);  // while the first is open
    d.StepFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"2 unavailable"});
    held(true);
    held(false);  // a second answer to the same question changes nothing
    // Two frames rather than one, so that a wrongly accepted second answer would have time to show
    // up in the list.
    d.StepFrames(2);
    EXPECT_EQ(answers, (std::vector<std::string>{"2 unavailable", "1 completed"}));

    // The panel going away while it asks cancels the purchase.
    answers.clear();
    store.Purchase({3, "p3", "", "", 1.0f}, record);
    store.SetPrompt(nullptr);
    // This yes comes too late: removing the prompt has already settled purchase 3 as cancelled,
    // and only that one answer may be delivered.
    held(true);
    d.StepFrames(1);
    EXPECT_EQ(answers, std::vector<std::string>{"3 cancelled"});

    EXPECT_STREQ(MakeStore("")->mode(), "off");
    // An unknown name yields no store at all and no silent fallback, so the caller can report it.
    EXPECT_EQ(MakeStore("paid"), nullptr);
}

// Covers the two ways of naming a store, the command line and a scenario's "store" field; both
// have to reject a name that is not known.
TEST(StoreOption, TheCommandLineAndAScenarioPickTheStore) {
    struct Case {
        std::vector<std::string> args;
        std::string store;  // or the error's text
        bool ok;
    };
    const Case cases[] = {
        {{"--store", "simulated"}, "simulated", true},
        {{"--store=off"}, "off", true},
        {{}, "", true},
        {{"--store", "paid"}, "--store: 'paid' is not one of off, simulated", false},
        {{"--store"}, "--store: a value is missing", false},
    };
    for (const Case& c : cases) {
        ParsedCommandLine p = ParseCommandLine(c.args);
        EXPECT_EQ(p.action == LaunchAction::Error, !c.ok);
        // The store column serves both outcomes: the parsed option when the row is valid, the
        // exact error text when it is not.
        EXPECT_EQ(c.ok ? p.options.store : p.error, c.store);
    }

    // A scripted purchase: with "store": "simulated" the pack is bought on the confirmation panel;
    // without it the desktop store refuses and nothing changes.
    const int pack = [] {
        std::string error;
        // The scripts state the expected total in advance, so the first pack's size is read from
        // the real data before any scenario runs.
        EXPECT_TRUE(LoadShopData(std::string(FLAILSTICK_CONTENT_DIR) + "/data/shop.json", error)) << error;
        return CoinPacks().at(0).coins;
    }();
    // Writes the same purchase for either store. The store argument is a ready JSON fragment with
    // its own trailing comma, and asked decides both whether the question is expected and whether
    // the script clicks to confirm it.
    auto script = [&](const std::string& store, int coins, const char* result, bool asked) {
        return "{" + store + R"("prefs": {"Coins": 100}, "steps": [
            {"load": "Shop"}, {"click": "//showInApp"},
            {"expect": {"timescale": 0, "active://pannelInApp": true}},
            {"click": "//btnGetCoin1"},
            {"expect": {"active://ConfirmPurchasePanel": )" + (asked ? "true" : "false") + R"(}},
            )" + (asked ? R"({"click": "//confirmPurchase"},)" : "") + R"(
            {"frames": 1},
            {"expect": {"field:CoinManager.coins": )" + std::to_string(coins) + R"(, "pref:Coins": )" + std::to_string(coins) +
               R"(, "field:InAppManager.lastResult": ")" + result + R"("}},
            {"click": "//hideInApp"}, {"expect": {"timescale": 1}}]})";
    };
    LaunchOptions options;
    options.contentDir = FLAILSTICK_CONTENT_DIR;
    // The process id keeps test processes that run side by side out of each other's saves.
    const std::string dir = std::filesystem::temp_directory_path() / ("fs-coins-scenario-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    options.dataDir = dir;
    struct Run {
        std::string text;
        int exit;
    };
    // Expected exit codes: 0 when each step of the script holds, 2 when the scenario itself is
    // refused, here for its store name.
    const Run runs[] = {
        {script(R"("store": "simulated", )", 100 + pack, "completed", true), 0},
        {script("", 100, "unavailable", false), 0},
        {R"({"store": "paid", "steps": []})", 2},
    };
    for (const Run& r : runs) {
        std::ostringstream out, err;
        EXPECT_EQ(RunScenarioText(r.text, "coins", options, ShopContent(), out, err), r.exit) << out.str() << err.str();
        if (r.exit == 2) {
            // The refusal has to name the field at fault in the error stream.
            EXPECT_NE(err.str().find("store"), std::string::npos) << err.str();
        }
        // Removed after each run, so the coins bought in the first cannot turn up in the second,
        // which expects to stay at 100.
        std::filesystem::remove_all(dir);
    }
}

// ---- the shop's data ----------------------------------------------------------------------------

TEST(ShopData, ABadPackIsOneLineNamingFileEntryAndField) {
    const std::string dir = std::filesystem::temp_directory_path() / ("fs-shop-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/shop.json";
    // Most rows break one rule for packs. They also leave out the boosters, which is an error too,
    // so the pack's own mistake has to be the one reported. In the last row the text stops after
    // 15 characters, hence the complaint at column 16.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"coinPacks": []})", "coinPacks: should list 1 to 8 packs"},
        {R"({"coinPacks": [{"id": "a", "coins": 0, "price": 1}]})", "coinPacks[0] \"a\".coins: should be within"},
        {R"({"coinPacks": [{"id": "a", "coins": 10, "price": -1}]})", "coinPacks[0] \"a\".price: should be within"},
        {R"({"coinPacks": [{"id": "a", "coins": 10}]})", "coinPacks[0] \"a\".price: is missing"},
        {R"({"coinPacks": [{"id": "a", "coins": 10, "price": 1, "prise": 2}]})", "coinPacks[0] \"a\".prise: is not a known field"},
        {R"({"coinPacks": [{"id": "a", "coins": 10, "price": 1}, {"id": "a", "coins": 5, "price": 1}]})",
         "coinPacks[1] \"a\".id: is used by an earlier pack"},
        {R"({"packs": []})", "(top).packs: is not a known field"},
        {R"({"coinPacks": [)", "line 1, column 16: not valid JSON"},
    };
    for (const auto& [doc, mentions] : cases) {
        // The unnamed stream is closed at the end of the statement, which gets the document onto
        // disk before it is read back.
        std::ofstream(path) << doc;
        std::string error;
        EXPECT_FALSE(LoadShopData(path, error)) << doc;
        // The path has to stand at the very start of the message, as a search limited to position
        // 0 shows.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
    std::string error;
    // The shipped file goes through the same checks, so a mistake in the real data fails here as
    // well.
    EXPECT_TRUE(LoadShopData(std::string(FLAILSTICK_CONTENT_DIR) + "/data/shop.json", error)) << error;
}
