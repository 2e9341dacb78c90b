// The mode screen: links between modes, stars per mode and in total, buying a mode with coins, the
// lookups the rest of the menu uses, and the two-player menu. Built as a scene would build them, on
// the manual clock and a fresh preference store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "game/menus/coin_manager.hpp"
#include "game/menus/select_mode.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/progression/level_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

using namespace fs;

namespace {

// The title colour tells the tests which state a button has drawn: MakeButton puts this one in
// colors[0] for an open mode and the dark one in colors[1] for a locked one.
const Color kOpen{1, 1, 1, 1};
const Color kLocked{0.3f, 0.3f, 0.3f, 1};

// Each Store opens Preferences on a folder of its own, so a value saved by one test case is not
// there for the next. The destructor closes the preferences first and deletes the folder after, so
// the store is not left open on files that are gone.
struct Store {
    std::string dir;
    Store() {
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable string
        // that ends with them. The pointer it returns points into pattern, and dir takes a copy
        // before pattern goes out of scope.
        std::string pattern = (std::filesystem::temp_directory_path() / "fs-modes-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        Preferences::Open(dir);
    }
    ~Store() {
        Preferences::Close();
        std::filesystem::remove_all(dir);
    }
};

// A runtime with its store and a clean selection; objects are built inside one build, so Awake runs
// once the references are set, as in a scene.
struct Menu {
    // The order of these two members matters: the driver is built before the store and destroyed
    // after it. The constructor body runs once both exist, so it can already write preferences.
    HeadlessDriver d;
    Store store;
    Menu() {
        // The selection, the coins and the stars are static and outlive a Menu, so values from an
        // earlier test in the same process would otherwise show up here.
        SelectionState::ResetToInitialValues();
        CoinManager::coins = 0;
        CoinManager::stars = 0;
        // Fixes the text between the two numbers of a star count, so expectations such as "5 of
        // 45" do not depend on the game's own string file.
        Strings::Set("StarCountSeparator", " of ");
        // Marks the first launch as done, which keeps its starting gift of coins out of the
        // amounts counted here.
        Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
        RegisterModeReadouts();
    }
    ~Menu() { SelectionState::ResetToInitialValues(); }

    template <typename F>
    void Build(F&& f) {
        // f runs between the two calls and has finished when Build returns, so callers can capture
        // locals by reference and use the pointers they set inside it straight afterwards.
        d.runtime().BeginBuild();
        f();
        d.runtime().EndBuild();
    }

    // Call this only inside Build. AddComponent comes before the references are filled in, so
    // outside a build the button could wake with its fields still empty.
    static ButtonMode& MakeButton(Transform& parent, const std::string& name) {
        GameObject& go = GameObject::Create(name, &parent);
        ButtonMode& b = go.AddComponent<ButtonMode>();
        b.colors[0] = kOpen;
        b.colors[1] = kLocked;
        b.bttnMode = GameObject::Create("Open", &go.transform()).AddComponent<Button>();
        b.bttnUnlock = GameObject::Create("Buy", &go.transform()).AddComponent<Button>();
        b.txtPriceUnlock = GameObject::Create("Price", &go.transform()).AddComponent<Text>();
        b.imgUnlock = &GameObject::Create("Lock", &go.transform());
        b.info = GameObject::Create("Stars", &go.transform()).AddComponent<Text>();
        b.txtTitle = GameObject::Create("Title", &go.transform()).AddComponent<Text>();
        b.imageMap = &GameObject::Create("Map", &go.transform());
        return b;
    }

    // The mode screen with `buttons` buttons over `table`, and a star counter after it; started.
    SelectModeManager& Screen(std::vector<MODEINFO> table, size_t buttons) {
        // The table and the number of buttons are given separately so that a test can leave rows
        // at the end of the table without a button. The returned reference points at a component
        // owned by the scene, so it must not be used after the Menu is gone.
        SelectModeManager* screen = nullptr;
        Build([&] {
            GameObject& root = GameObject::Create("ModeScreen");
            screen = &root.AddComponent<SelectModeManager>();
            screen->modeINFO = std::move(table);
            for (size_t i = 0; i < buttons; ++i) screen->bttnMode.push_back(MakeButton(root.transform(), "Mode" + std::to_string(i)));
            root.AddComponent<TotalStarCounter>();
        });
        // The links, star counts and lock states are worked out when the objects start. Without
        // this frame the tests would read the fields as MakeButton left them.
        d.StepFrames(1);
        return *screen;
    }
};

// The title is made from the key, so "A" gives "A Title". The default of 15 levels makes the
// highest star count 15 * 3 = 45.
MODEINFO Mode(std::string key, int levels = 15, int price = 0, std::string next = "") {
    return MODEINFO{key, key + " Title", levels, price, "Box #102030 0.5 0.5 1 1", std::move(next)};
}

// Writes the records to levels 1, 2, 3 and so on: {3, 2, 4, 0} gives level 1 a 3 and level 4 a 0.
// Call it before Screen, because the buttons count their stars in the first frame.
void SetRecords(const std::string& key, std::initializer_list<int> records) {
    int level = 1;
    for (int r : records) Preferences::SetInt(PrefKeys::LevelRecord(key, level++), r);
}

}  // namespace

// ---- links and lookups --------------------------------------------------------------------------

TEST(ModeScreen, EachShownModeLeadsToTheNextAndTheLastKeepsItsOwnLink) {
    Menu m;
    // Stale links from the data are replaced on every start; only the last mode's stays.
    SelectModeManager& screen =
        m.Screen({Mode("A", 5, 0, "Old"), Mode("B", 5, 0, "Old"), Mode("C"), Mode("D"), Mode("E", 5, 0, "Epilogue")}, 5);
    // A to D are linked to the key of the next row, whether their own link was "Old" or empty. E
    // has no next row and keeps "Epilogue".
    const char* expected[] = {"B", "C", "D", "E", "Epilogue"};
    ASSERT_EQ(SelectionState::modeTable.size(), 5u);
    // The link can be read in four places: the shared table, the lookup, the button's own copy of
    // its mode, and the inspector. The button's copy is the one that goes stale if it is taken
    // before the links are set.
    for (size_t j = 0; j < 5; ++j) {
        const std::string key = screen.modeINFO[j].key;
        EXPECT_EQ(SelectionState::modeTable[j].nextModeKey, expected[j]) << key;
        EXPECT_EQ(screen.NextModeKey(key), expected[j]) << key;
        EXPECT_EQ(screen.bttnMode[j]->mode.nextModeKey, expected[j]) << "the button's copy of " << key;
        EXPECT_EQ(std::get<std::string>(*Inspector::Read("SelectModeManager.nextModeKey." + key)), expected[j]);
    }
    EXPECT_EQ(SelectModeManager::Instance.get(), &screen);
}

TEST(ModeScreen, LookupsSeeOnlyTheModesThatHaveAButton) {
    Menu m;
    // Three rows but two buttons, so "Hidden" is in the table and not on the screen. B therefore
    // counts as the last shown mode and is not linked to "Hidden".
    SelectModeManager& screen = m.Screen({Mode("A", 10, 0), Mode("B", 8, 300, "Kept"), Mode("Hidden", 6, 900)}, 2);
    EXPECT_EQ(screen.FindMode("B").levelCount, 8);
    EXPECT_EQ(screen.NextModeKey("B"), "Kept") << "B is the last shown mode, so it keeps its link";
    EXPECT_EQ(screen.NextModeKey("A"), "B");
    // A key that is not found gives back an empty MODEINFO with zero counts, so callers can test
    // the key instead of handling an error. "a" does not find "A": case matters.
    for (const char* key : {"Hidden", "", "a", "Nowhere"}) {
        MODEINFO none = screen.FindMode(key);
        EXPECT_EQ(none.key, "") << key;
        EXPECT_EQ(none.title, "") << key;
        EXPECT_EQ(none.levelCount, 0) << key;
        EXPECT_EQ(none.unlockPrice, 0) << key;
        EXPECT_EQ(screen.NextModeKey(key), "") << key;
    }
}

// ---- stars --------------------------------------------------------------------------------------

TEST(ModeScreen, AButtonCountsTheStarsOfItsOwnLevelsOnly) {
    struct Case {
        int levels;
        std::initializer_list<int> records;
        int stars;
        const char* shown;
    };
    // Records 1 to 3 count as that many stars, while 4 marks a level that is open but not cleared
    // and counts as none. So {3, 2, 4, 0} gives 3 + 2 = 5, out of 15 * 3 = 45.
    const Case cases[] = {
        {15, {3, 2, 4, 0}, 5, "5 of 45"},
        {15, {4, 4, 4}, 0, "0 of 45"},
        {2, {3, 3, 3}, 6, "6 of 6"},  // level 3 lies beyond the mode's two levels
        {0, {3}, 0, "0 of 0"},
    };
    for (const Case& c : cases) {
        // A new Menu for each case brings an empty store, so the records of the case before are
        // not counted again.
        Menu m;
        SetRecords("A", c.records);
        SelectModeManager& screen = m.Screen({Mode("A", c.levels)}, 1);
        ButtonMode& b = *screen.bttnMode[0];
        EXPECT_EQ(b.numStarActive, c.stars) << c.shown;
        EXPECT_EQ(b.info->text, c.shown);
        EXPECT_EQ(std::get<std::string>(*Inspector::Read("ButtonMode.info.A")), c.shown);
        EXPECT_EQ(std::get<std::int64_t>(*Inspector::Read("ButtonMode.numStarActive.A")), c.stars);
    }
}

TEST(ModeScreen, TheStarTotalIsTheSumOverEveryButtonAndIsSaved) {
    Menu m;
    // A has 3 + 3 + 1 = 7 stars and B has 2, as its 4 counts for nothing, which makes the total 9.
    // C's star stays out because C has no button.
    SetRecords("A", {3, 3, 1});
    SetRecords("B", {2, 4});
    SetRecords("C", {1});  // no button shows C
    // A wrong total from before, to show that the counter replaces the old value. Adding to it
    // would give 108.
    CoinManager::stars = 99;
    SelectModeManager& screen = m.Screen({Mode("A"), Mode("B"), Mode("C")}, 2);
    int sum = 0;
    for (const Ref<ButtonMode>& b : screen.bttnMode) sum += b->numStarActive;
    EXPECT_EQ(sum, 9);
    EXPECT_EQ(CoinManager::stars, 9);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::TotalStars), 9);
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
}

TEST(ModeScreen, TheStarCounterTotalsTheButtonsBelowItHiddenOnesIncluded) {
    Menu m;
    m.Build([&] {
        GameObject& root = GameObject::Create("Counter");
        root.AddComponent<TotalStarCounter>();
        // There is no SelectModeManager in this build, so the numbers set by hand are still there
        // when the counter reads them: 4 + 7 = 11.
        Menu::MakeButton(root.transform(), "One").numStarActive = 4;
        ButtonMode& hidden = Menu::MakeButton(root.transform(), "Two");
        hidden.numStarActive = 7;
        // The counter's search has to include inactive children, or the total would fall to 4
        // whenever this button is hidden. The 100 below is under another root and must not be
        // counted.
        hidden.gameObject().SetActive(false);
        Menu::MakeButton(GameObject::Create("Elsewhere").transform(), "Three").numStarActive = 100;
    });
    m.d.StepFrames(1);
    EXPECT_EQ(CoinManager::stars, 11);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::TotalStars), 11);
}

// ---- locks and buying ---------------------------------------------------------------------------

TEST(ModeScreen, OnlyAFlagOfExactlyOneUnlocksAMode) {
    struct Case {
        int flag;
        bool unlocked;
    };
    // 2 and -1 show that the flag is compared with 1 and not merely tested for being non-zero.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        Menu m;
        Preferences::SetInt(PrefKeys::ModeUnlocked("A"), c.flag);
        ButtonMode& b = *m.Screen({Mode("A", 10, 250)}, 1).bttnMode[0];
        EXPECT_EQ(b.unlocked, c.unlocked) << "flag " << c.flag;
        // A locked mode's own button stays visible and is only disabled, while the buy button, the
        // price and the lock are switched as whole objects. The price text is filled in either
        // way.
        EXPECT_EQ(b.bttnMode->enabled(), c.unlocked) << c.flag;
        EXPECT_EQ(b.bttnUnlock->gameObject().activeSelf(), !c.unlocked) << c.flag;
        EXPECT_EQ(b.txtPriceUnlock->gameObject().activeSelf(), !c.unlocked) << c.flag;
        EXPECT_EQ(b.imgUnlock->activeSelf(), !c.unlocked) << c.flag;
        EXPECT_EQ(b.txtTitle->color, c.unlocked ? kOpen : kLocked) << c.flag;
        EXPECT_EQ(b.txtTitle->text, "A Title");
        EXPECT_EQ(b.txtPriceUnlock->text, "250");
        EXPECT_EQ(std::get<bool>(*Inspector::Read("ButtonMode.unlocked.A")), c.unlocked);
    }
}

TEST(ModeScreen, BuyingWithExactlyThePriceOpensTheModeAndItsFirstLevelAtOnce) {
    Menu m;
    // The constructor set the static coin count to 0, so the amount goes into the store first and
    // LoadCoins brings it into play.
    Preferences::SetInt(PrefKeys::Coins, 500);
    CoinManager::LoadCoins();
    TextCoinManager* counter = nullptr;
    m.Build([&] {
        counter = &GameObject::Create("Coins").AddComponent<TextCoinManager>();
        counter->txtCoin = GameObject::Create("CoinText").AddComponent<Text>();
    });
    ButtonMode& b = *m.Screen({Mode("A"), Mode("B", 12, 500)}, 2).bttnMode[1];
    ASSERT_FALSE(b.unlocked);
    ASSERT_EQ(counter->txtCoin->text, "500");
    // No frame is stepped after the press, so everything checked below has to happen inside the
    // handler: 500 - 500 = 0 coins, the counter's text, the saved flag and the look of the button.
    b.bttnUnlock->onClick.Invoke();  // the unlock button, as pressed
    EXPECT_EQ(CoinManager::coins, 0);
    EXPECT_EQ(counter->txtCoin->text, "0");
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 0);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ModeUnlocked("B")), 1);
    // 4 opens the first level without giving it stars. Left at 0, the level would read as locked
    // and the new mode could not be started.
    EXPECT_EQ(Preferences::GetInt(PrefKeys::LevelRecord("B", 1)), 4);
    // The purchase is saved before the handler returns, so the payment and the unlocked mode are
    // on disk together.
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    EXPECT_TRUE(b.unlocked);
    EXPECT_TRUE(b.bttnMode->enabled()) << "clickable without leaving the screen";
    EXPECT_FALSE(b.bttnUnlock->gameObject().activeSelf());
    EXPECT_FALSE(b.imgUnlock->activeSelf());
    EXPECT_EQ(b.txtTitle->color, kOpen);

    // Pressing it again, or through the scripted handler, costs nothing more.
    CoinManager::Add(300);
    b.Unlock();
    // Done reports that the inspector found the handler and ran it. It says nothing about whether
    // a purchase took place, which is why the coins are checked next.
    EXPECT_EQ(Inspector::Invoke("ButtonMode.Unlock(B)"), Inspector::CallResult::Done);
    EXPECT_EQ(CoinManager::coins, 300);
}

TEST(ModeScreen, OneCoinShortChangesNothing) {
    Menu m;
    // One less than the price. Together with the test above, this fixes the rule as coins >=
    // price.
    Preferences::SetInt(PrefKeys::Coins, 499);
    CoinManager::LoadCoins();
    ButtonMode& b = *m.Screen({Mode("B", 12, 500)}, 1).bttnMode[0];
    EXPECT_FALSE(b.CanAfford());
    // The press is refused before anything is written: neither the flag nor the first level's
    // record may change when the payment fails.
    b.bttnUnlock->onClick.Invoke();
    EXPECT_EQ(CoinManager::coins, 499);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::Coins), 499);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ModeUnlocked("B")), 0);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::LevelRecord("B", 1)), 0);
    EXPECT_FALSE(b.unlocked);
    EXPECT_FALSE(b.bttnMode->enabled());
    EXPECT_TRUE(b.bttnUnlock->gameObject().activeSelf());
}

TEST(ModeScreen, AnUnlockedModeCostsNothingAndBuyingNeverLowersAFirstLevelsStars) {
    Menu m;
    // 1000 coins would cover A's price of 700, so an unchanged count shows that the unlocked state
    // stops the sale and not a lack of money. B then costs 200 and leaves 800.
    Preferences::SetInt(PrefKeys::Coins, 1000);
    Preferences::SetInt(PrefKeys::ModeUnlocked("A"), 1);
    // Buying normally writes 4 to the first level. Here that would replace three stars with "open,
    // no stars", so an existing record has to win.
    Preferences::SetInt(PrefKeys::LevelRecord("B", 1), 3);
    CoinManager::LoadCoins();
    SelectModeManager& screen = m.Screen({Mode("A", 10, 700), Mode("B", 10, 200)}, 2);
    screen.bttnMode[0]->bttnUnlock->onClick.Invoke();
    EXPECT_EQ(CoinManager::coins, 1000);
    screen.bttnMode[1]->Unlock();
    EXPECT_EQ(CoinManager::coins, 800);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::LevelRecord("B", 1)), 3);
}

// ---- choosing a mode ----------------------------------------------------------------------------

TEST(ModeScreen, ChoosingAnUnlockedModeOpensItsLevelList) {
    Menu m;
    Preferences::SetInt(PrefKeys::ModeUnlocked("B"), 1);
    LevelManager* list = nullptr;
    // The level list is built before the mode screen, so it already exists when a mode button
    // hands its mode over.
    m.Build([&] { list = &GameObject::Create("Levels").AddComponent<LevelManager>(); });
    SelectModeManager& screen = m.Screen({Mode("A", 9), Mode("B", 12)}, 2);
    screen.bttnMode[0]->bttnMode->onClick.Invoke();  // locked: its button is disabled, and the call is refused too
    // Still the value from the reset in Menu's constructor, which shows that the refused click
    // wrote nothing.
    EXPECT_EQ(SelectionState::levelCount, 0);
    screen.bttnMode[1]->bttnMode->onClick.Invoke();
    // One click has two effects: it stores the level count in the selection and shows the mode in
    // the level list.
    EXPECT_EQ(SelectionState::levelCount, 12);
    EXPECT_EQ(list->key, "B");
    EXPECT_EQ(list->levelCount, 12);
    EXPECT_EQ(list->modeTitle, "B Title");
}

// ---- two players --------------------------------------------------------------------------------

TEST(Multiplayer, PanelsOpenAndCloseAndAMissingSceneSaysItIsComing) {
    Menu m;
    Multiplayer* mp = nullptr;
    StartManager* menu = nullptr;
    m.Build([&] {
        GameObject& root = GameObject::Create("Menu");
        menu = &root.AddComponent<StartManager>();
        menu->GUIComingSoon = &GameObject::Create("ComingSoon", &root.transform());
        mp = &root.AddComponent<Multiplayer>();
        mp->GUIMultiplayer = &GameObject::Create("Multiplayer", &root.transform());
        mp->GUIVersus = &GameObject::Create("Versus", &root.transform());
        mp->panelBlock = &GameObject::Create("Block", &root.transform());
    });
    // The test itself hides none of the panels, so all four must be closed by the end of this
    // first frame.
    m.d.StepFrames(1);
    EXPECT_EQ(Multiplayer::Instance.get(), mp);
    for (const Ref<GameObject>* panel : {&mp->GUIMultiplayer, &mp->GUIVersus, &mp->panelBlock, &menu->GUIComingSoon})
        EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name();

    mp->clickMultiplayer();
    mp->clickVersus();
    EXPECT_TRUE(mp->GUIMultiplayer->activeSelf());
    EXPECT_TRUE(mp->GUIVersus->activeSelf());
    mp->back_versus();
    mp->back_multiplayer();
    EXPECT_FALSE(mp->GUIMultiplayer->activeSelf());
    EXPECT_FALSE(mp->GUIVersus->activeSelf());

    // The classic and the boxer button follow the same rule, so both run through one loop by
    // member pointer. The coming-soon panel is closed first each time, or the second press would
    // pass on the first one's result.
    for (void (Multiplayer::*click)() : {&Multiplayer::click_classic, &Multiplayer::click_Boxer}) {
        menu->GUIComingSoon->SetActive(false);
        (mp->*click)();
        EXPECT_TRUE(menu->GUIComingSoon->activeSelf());
        EXPECT_FALSE(mp->panelBlock->activeSelf());
        // A full second is twice the usual delay before a load, so a load that had been started by
        // mistake would show by now.
        m.d.StepSeconds(1.0);
        EXPECT_FALSE(SceneManager::loadPending());
    }
}

TEST(Multiplayer, ARegisteredSceneLoadsHalfASecondAfterThePress) {
    struct Case {
        void (Multiplayer::*click)();
        const char* scene;
    };
    for (const Case& c : {Case{&Multiplayer::click_classic, TwoPlayerClassicSceneName}, Case{&Multiplayer::click_Boxer, TwoPlayerBoxerSceneName}}) {
        Menu m;
        // Both scenes get empty builders, since only the name of the active scene is checked.
        // Registering c.scene is what makes the press load it instead of showing the coming-soon
        // panel.
        SceneManager::Register("MenuForTest", [](Scene&) {});
        SceneManager::Register(c.scene, [](Scene&) {});
        SceneManager::LoadScene("MenuForTest");
        m.d.StepFrames(1);
        Multiplayer* mp = nullptr;
        m.Build([&] {
            mp = &GameObject::Create("Menu").AddComponent<Multiplayer>();
            mp->panelBlock = &GameObject::Create("Block");
        });
        m.d.StepFrames(1);
        (mp->*c.click)();
        // The blocking panel appears with the press itself, before any frame, and covers the wait
        // until the scene changes.
        EXPECT_TRUE(mp->panelBlock->activeSelf()) << c.scene;
        // The two steps bracket the half second: after 0.4 s the menu is still active, and after
        // 0.6 s in total the new scene is.
        m.d.StepSeconds(0.4);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "MenuForTest");
        m.d.StepSeconds(0.2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), c.scene);
    }
}
