/*
 * Builds the mode screen from a table of mode records, handles its unlock and play buttons, and
 * starts the two-player fights. SelectModeManager::Start links the records, publishes the table,
 * sets up each button and saves the star total. A press on an unlocked mode hands its record to
 * LevelManager and opens the level list; on a locked one, Unlock spends coins, saves the mode's
 * flag and opens its first level. Multiplayer works apart from this: it switches its own panels
 * and loads a fight's scene after a short pause.
 */
#include "game/menus/select_mode.hpp"

#include "game/menus/coin_manager.hpp"
#include "game/menus/music_manager.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/text_coin_manager.hpp"
#include "game/progression/level_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// ---- one mode button ----------------------------------------------------------------------------

void ButtonMode::Awake() {
    // The listeners hold a checked reference, so a press after the button has gone does nothing.
    Ref<ButtonMode> self(*this);
    if (bttnUnlock)
        bttnUnlock->onClick.AddListener([self] {
            if (self) self->Unlock();
        });
    if (bttnMode)
        bttnMode->onClick.AddListener([self] {
            if (self) self->OnClickButton();
        });
}

void ButtonMode::Setup(const MODEINFO& m) {
    mode = m;
    key = m.key;
    if (imageMap && paintMap) paintMap(*imageMap, m.mapSprite);
    priceUnlock = m.unlockPrice;
    levelCount = m.levelCount;
    modeTitle = m.title;
    if (txtPriceUnlock) txtPriceUnlock->SetText(std::to_string(priceUnlock));
    const int earned = CountStars(levelCount);
    // A level gives at most three stars: 12 earned over 10 levels show as 12, the separator and
    // 30.
    if (info) info->SetText(std::to_string(earned) + Strings::Get("StarCountSeparator") + std::to_string(levelCount * 3));
    // The saved flag is read before the title is coloured below, since the colour depends on it.
    unlocked = Preferences::GetInt(PrefKeys::ModeUnlocked(key)) == 1;
    SetUnlocked(unlocked);
    if (txtTitle) {
        txtTitle->SetText(modeTitle);
        txtTitle->color = unlocked ? colors[0] : colors[1];
    }
    RegisterModeReadouts(key);
}

int ButtonMode::CountStars(int levels) {
    // The fs:: prefix is needed: the member of the same name hides the free function, and a plain
    // call would not find the one with two parameters.
    numStarActive = fs::CountStars(key, levels);
    return numStarActive;
}

// While locked, the mode button stays visible but disabled, and the unlock button, the price and
// imgUnlock are shown. Unlocking reverses all four.
void ButtonMode::SetUnlocked(bool isUnlocked) {
    if (bttnMode) bttnMode->SetEnabled(isUnlocked);
    if (bttnUnlock) bttnUnlock->gameObject().SetActive(!isUnlocked);
    if (txtPriceUnlock) txtPriceUnlock->gameObject().SetActive(!isUnlocked);
    SetActive(imgUnlock, !isUnlocked);
}

bool ButtonMode::CanAfford() const { return CoinManager::coins >= priceUnlock; }

void ButtonMode::Unlock() {
    if (unlocked) return;
    // Spend has the last word even when the coins seem to suffice. If either check fails, nothing
    // has been written and the mode stays locked.
    if (!CanAfford() || !CoinManager::Spend(priceUnlock)) {
        Log::Info("mode ", key, ": ", priceUnlock, " coins to unlock, ", CoinManager::coins, " held");
        return;
    }
    // The mode's flag and its first level are both written before the single Save below, so they
    // are saved together.
    Preferences::SetInt(PrefKeys::ModeUnlocked(key), 1);
    // Opening level 1 never takes away stars it may already hold.
    const std::string first = PrefKeys::LevelRecord(key, 1);
    const int record = Preferences::GetInt(first);
    if (record == PrefKeys::LevelLocked || record == PrefKeys::LevelOpen) Preferences::SetInt(first, PrefKeys::LevelOpen);
    Preferences::Save();
    if (TextCoinManager::Instance) TextCoinManager::Instance->ShowCoins(CoinManager::coins);

    unlocked = true;
    if (txtTitle) txtTitle->color = colors[0];
    SetUnlocked(true);
}

void ButtonMode::OnClickButton() {
    if (!unlocked) return;  // the button is disabled while locked; scripted calls meet the same rule
    SelectionState::levelCount = levelCount;
    if (LevelManager::Instance) LevelManager::Instance->ShowMode(mode);
    if (StartManager::Instance) StartManager::Instance->ShowLevelList();
    RequestInterstitial();
}

// ---- the mode screen ----------------------------------------------------------------------------

void SelectModeManager::Awake() {
    // The first screen keeps the place; another one waking while it is there does not replace it.
    if (!Instance) Instance = this;
}

MODEINFO SelectModeManager::FindMode(const std::string& key) const { return FindModeOrEmpty(modeINFO, bttnMode.size(), key); }

std::string SelectModeManager::NextModeKey(const std::string& key) const { return FindMode(key).nextModeKey; }

void SelectModeManager::Start() {
    // Each shown mode leads to the one after it; the last keeps the link its data gives it. The links
    // are made before the table is published and the buttons copy their records, so every copy has them.
    const size_t shown = std::min(bttnMode.size(), modeINFO.size());
    // With three shown modes, 0 links to 1 and 1 to 2, while 2 keeps its own link. Adding 1 to j,
    // rather than taking 1 from the unsigned `shown`, keeps the loop from running when no mode is
    // shown.
    for (size_t j = 0; j + 1 < shown; ++j) modeINFO[j].nextModeKey = modeINFO[j + 1].key;
    SelectionState::SetModeTable(modeINFO);

    int sum = 0;
    for (size_t j = 0; j < shown; ++j) {
        // Registered ahead of the null check, so a mode whose button is missing still has its
        // read-outs, such as the next mode's key.
        RegisterModeReadouts(modeINFO[j].key);
        ButtonMode* button = bttnMode[j].get();
        if (!button) continue;
        button->Setup(modeINFO[j]);
        // Setup has just counted this mode's stars, so the sum must come after it. A slot without
        // a button adds nothing to the total.
        sum += button->numStarActive;
    }
    CoinManager::stars = sum;
    CoinManager::SaveStars();
}

// ---- the star total -----------------------------------------------------------------------------

void TotalStarCounter::Start() {
    // Adds up the counts the child buttons already hold without counting again, so it relies on
    // their Setup having run, and it overwrites the same saved total as SelectModeManager::Start.
    std::vector<ButtonMode*> buttons;
    gameObject().GetComponentsInChildren(buttons, true);
    int sum = 0;
    for (const ButtonMode* b : buttons) sum += b->numStarActive;
    CoinManager::stars = sum;
    CoinManager::SaveStars();
}

// ---- two players --------------------------------------------------------------------------------

void Multiplayer::Start() {
    Instance = this;
    SetActive(GUIMultiplayer, false);
    SetActive(GUIVersus, false);
    SetActive(panelBlock, false);
}

void Multiplayer::clickMultiplayer() {
    SetActive(GUIMultiplayer, true);
    RequestInterstitial();
}

void Multiplayer::clickVersus() {
    SetActive(GUIVersus, true);
    RequestInterstitial();
}

void Multiplayer::back_multiplayer() { SetActive(GUIMultiplayer, false); }

void Multiplayer::back_versus() { SetActive(GUIVersus, false); }

void Multiplayer::click_classic() { StartTwoPlayer(TwoPlayerClassicSceneName); }

void Multiplayer::click_Boxer() { StartTwoPlayer(TwoPlayerBoxerSceneName); }

void Multiplayer::StartTwoPlayer(const char* sceneName) {
    if (SceneManager::GetBuildIndexByName(sceneName) < 0) {
        // A fight this build does not hold yet: the menu says it is coming instead.
        if (StartManager::Instance) SetActive(StartManager::Instance->GUIComingSoon, true);
        return;
    }
    // The panel goes up before the routine starts, so it is already shown during the half second
    // that LoadTwoPlayer waits.
    SetActive(panelBlock, true);
    StartRoutine(LoadTwoPlayer(sceneName));
    RequestInterstitial();
}

// The name is taken by value because the routine goes on after the wait, when a caller's string
// might be gone; the coroutine keeps its own copy.
Routine Multiplayer::LoadTwoPlayer(std::string sceneName) {
    if (MusicManager::Instance) MusicManager::Instance->StopBackground();
    co_await RealTimeWait(0.5);
    SceneManager::LoadScene(sceneName);
}

// ---- scripted runs ------------------------------------------------------------------------------

namespace {
// Looks through the mode screen's own list first, then through the live objects, which also covers
// a button the screen does not list or a scene without that screen. Null when no button has the
// key.
ButtonMode* ButtonOfMode(const std::string& key) {
    if (SelectModeManager* screen = SelectModeManager::Instance.get())
        for (const Ref<ButtonMode>& b : screen->bttnMode)
            if (b && b->key == key) return b.get();
    for (ButtonMode* b : GameObject::FindObjectsOfType<ButtonMode>(true))
        if (b->key == key) return b;
    return nullptr;
}
}  // namespace

// The key is captured by value because the handlers run long after this call returns. Each read
// looks the button up anew and gives no value when there is none.
void RegisterModeReadouts(const std::string& key) {
    using Value = std::optional<InspectValue>;
    Inspector::Field("ButtonMode.unlocked." + key, [key]() -> Value {
        if (ButtonMode* b = ButtonOfMode(key)) return Inspector::ToValue(b->unlocked);
        return std::nullopt;
    });
    Inspector::Field("ButtonMode.numStarActive." + key, [key]() -> Value {
        if (ButtonMode* b = ButtonOfMode(key)) return Inspector::ToValue(b->numStarActive);
        return std::nullopt;
    });
    Inspector::Field("ButtonMode.info." + key, [key]() -> Value {
        ButtonMode* b = ButtonOfMode(key);
        if (!b || !b->info) return std::nullopt;
        return Inspector::ToValue(b->info->text);
    });
    Inspector::Field("SelectModeManager.nextModeKey." + key, [key]() -> Value {
        if (!SelectModeManager::Instance) return std::nullopt;
        return Inspector::ToValue(SelectModeManager::Instance->NextModeKey(key));
    });
}

void RegisterModeReadouts() {
    // ButtonMode.Unlock(KEY): presses the unlock button of that mode.
    Inspector::CallWith("ButtonMode.Unlock", [](std::string_view args) {
        const auto a = Inspector::SplitArguments(args);
        // Exactly one argument is accepted. The result says that the mode's button was found, not
        // that it was unlocked: Unlock may still refuse for want of coins.
        ButtonMode* b = a.size() == 1 ? ButtonOfMode(std::string(a[0])) : nullptr;
        if (!b) return false;
        b->Unlock();
        return true;
    });
    // Covers the modes in the published table at the time of this call; SelectModeManager::Start
    // registers its own modes when it runs.
    for (const MODEINFO& m : SelectionState::modeTable) RegisterModeReadouts(m.key);
}

}  // namespace fs
