/*
 * Runs the level list of the menu and carries the player's choice into the fight. ShowMode fills
 * the level buttons from the saved records and then refreshes the header, which sets the scroll
 * range, the star total and the map pictures. A level button or the continue panel starts a fade,
 * writes the choice to SelectionState and loads the level scene half a second later. In the fight,
 * LevelInfoText reads that state back for its captions. The static state is the only link between
 * the two scenes here, so it has to be written before the load.
 */
#include "game/progression/level_manager.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/menus/music_manager.hpp"
#include "game/menus/select_mode.hpp"
#include "game/menus/start_manager.hpp"
#include "game/menus/ui_behaviours.hpp"
#include "platform/core/log.hpp"
#include "game/screens/fade_script.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace fs {

namespace {
void StopBackground() {
    if (MusicManager::Instance) MusicManager::Instance->StopBackground();
}
// The mode screen answers for the modes it shows; without one, the published table does.
MODEINFO MenuMode(const std::string& key) {
    if (SelectModeManager::Instance) return SelectModeManager::Instance->FindMode(key);
    return FindModeOrEmpty(key);
}
std::string NextModeKeyOf(const std::string& key) { return MenuMode(key).nextModeKey; }

// Both bounds are exclusive: locked and open are not cleared, and what lies between is the star
// count itself, which CountStars adds up directly.
bool IsCleared(int record) { return record > PrefKeys::LevelLocked && record < PrefKeys::LevelOpen; }

// A level's record as the list reads it. The game only writes locked, open or 1..3 stars; anything else
// (an edited or damaged store) still says the level was reached, so it reads as open when the level
// can be reached (the first one, or the one after a cleared level) and never as a lock on it.
int ReadLevelRecord(const std::string& modeKey, int level) {
    // Say level 4 holds a value out of range. With 2 stars on level 3 it reads as open; with level
    // 3 locked, open or damaged too, it reads as locked. The earlier level's raw value is used, so
    // the check goes back one level only.
    const int v = Preferences::GetInt(PrefKeys::LevelRecord(modeKey, level));
    if (v >= PrefKeys::LevelLocked && v <= PrefKeys::LevelOpen) return v;
    const bool reachable = level <= 1 || IsCleared(Preferences::GetInt(PrefKeys::LevelRecord(modeKey, level - 1)));
    return reachable ? PrefKeys::LevelOpen : PrefKeys::LevelLocked;
}
}  // namespace

MODEINFO FindModeOrEmpty(const std::vector<MODEINFO>& table, size_t count, const std::string& key) {
    // Clipped to the table's size, so a count that is too large cannot read past the end.
    count = std::min(count, table.size());
    for (size_t i = 0; i < count; ++i)
        if (table[i].key == key) return table[i];
    // An unknown key gives a default MODEINFO, not an error, so a caller sees empty text such as a
    // blank title. If a key occurs twice, the first entry wins.
    return {};
}

MODEINFO FindModeOrEmpty(const std::string& key) {
    return FindModeOrEmpty(SelectionState::modeTable, SelectionState::modeTable.size(), key);
}

// Levels are numbered from 1, and a zero or negative count gives 0. Records of 3 stars, 2 stars
// and open add up to 5, since an open level has earned none.
int CountStars(const std::string& modeKey, int levels) {
    std::int64_t sum = 0;
    for (int n = 1; n <= levels; ++n) {
        const int v = ReadLevelRecord(modeKey, n);
        if (IsCleared(v)) sum += v;
    }
    // The sum is kept in 64 bits and capped here, so a huge level count cannot overflow the int
    // result.
    return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

// ---- one level button ---------------------------------------------------------------------------

void ButtonLevel::Awake() {
    btnLevel = GetComponent<Button>();
    // A font of zero or less keeps the size the text already has.
    if (txtInfo && font > 0) txtInfo->fontSize = font;
}

void ButtonLevel::Setup(int level, const std::string& modeKey) {
    currentLevel = level;
    key = modeKey;
    if (txtInfo) txtInfo->SetText(std::to_string(level));
    // Reset first because the same button is set up again for each mode shown; otherwise a cleared
    // level of the previous mode would leave its mark. LevelStart passes the value on.
    cleared = false;
    const int v = ReadLevelRecord(key, level);
    if (v == PrefKeys::LevelOpen) {
        // SetUnlocked(true) lights all the stars, so ShowStars has to follow it to put out those
        // not earned. The other order would show three stars on every open level.
        SetUnlocked(true);
        ShowStars(0);
    } else if (v != PrefKeys::LevelLocked) {
        cleared = true;
        SetUnlocked(true);
        ShowStars(v);
    } else {
        SetUnlocked(false);
    }
}

void ButtonLevel::SetUnlocked(bool unlocked) {
    for (const Ref<Image>& star : sprStar)
        if (star) star->SetEnabled(unlocked);
    if (panelBlock) panelBlock->SetActive(!unlocked);
    if (btnLevel) btnLevel->SetEnabled(unlocked);
}

void ButtonLevel::ShowStars(int stars) {
    // Star i stands for i + 1 stars: a value of 2 lights the first two and leaves the third dark,
    // and 0 darkens all three.
    for (int i = 0; i < 3; ++i)
        if (sprStar[i]) sprStar[i]->SetEnabled(stars >= i + 1);
}

// Starts the screen fade and the loading routine together; the 0.5 s fade matches the wait in
// LevelStart, so a change to one should be made to the other. The button's own screenFade serves
// only where no StartManager exists.
void ButtonLevel::OnClickButton() {
    if (StartManager* menu = StartManager::Instance.get()) {
        menu->HideStartScreen();
        menu->FadeOutScreen(0.5f);
    } else if (screenFade) {
        screenFade->FadeOut(0.5f);
    }
    StartRoutine(LevelStart());
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
}

Routine ButtonLevel::LevelStart() {
    StopBackground();
    // Written before the wait, and so before the new scene can read it. The next mode's key is
    // looked up now, while the menu's mode screen may still be there to answer.
    SelectionState::modeKey = key;
    SelectionState::levelText = std::to_string(currentLevel);
    SelectionState::nextModeKey = NextModeKeyOf(key);
    SelectionState::levelCleared = cleared;
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    co_await RealTimeWait(0.5);
    SceneManager::LoadScene(PrefKeys::LevelScene(key, currentLevel));
    // The interstitial is held back only when a StartManager exists and marks this as a first
    // play; without one it is requested.
    if (!StartManager::Instance || !StartManager::Instance->firstTimePlayGame) RequestInterstitial();
}

// ---- the list -----------------------------------------------------------------------------------

void LevelManager::Awake() { Instance = this; }

void LevelManager::ShowMode(const MODEINFO& mode) {
    key = mode.key;
    levelCount = mode.levelCount;
    modeTitle = mode.title;
    // Buttons count from 0 and levels from 1. Every linked button is set up, then those past the
    // end are hidden: with levelCount 12, indexes 0 to 11 stay visible.
    for (size_t b = 0; b < btnLevels.size(); ++b) {
        ButtonLevel* button = btnLevels[b].get();
        if (!button) continue;
        button->Setup(static_cast<int>(b) + 1, key);
        button->gameObject().SetActive(static_cast<int>(b) <= levelCount - 1);
    }
    if (Title) Title->SetText(modeTitle);
    // Comes last because Refresh reads the key and level that Setup has just stored in each
    // button; called earlier, it would place the glow by the previous mode's records.
    if (LevelListScreen::Instance) LevelListScreen::Instance->Refresh(mode);
}

// ---- the list's header --------------------------------------------------------------------------

void LevelListScreen::Awake() { Instance = this; }

void LevelListScreen::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void LevelListScreen::Refresh(const MODEINFO& mode) {
    // Refresh needs a rest position in distance[0] and at least one column, which also keeps the
    // division below from dividing by zero.
    if (levelList && levelList->rectContainer && !levelList->distance.empty() && columns > 0) {
        // Rounds up, so a part-filled row counts: 13 levels in 5 columns give (13 + 4) / 5 = 3
        // rows.
        const int rows = (std::max(0, mode.levelCount) + columns - 1) / columns;
        const float rest = levelList->distance[0];
        levelList->minY = rest;
        // Only rows that do not fit add to the range. With 3 rows and 2 shown, the list may move
        // by one rowStep; when all fit, maxY equals minY and there is nothing to scroll.
        levelList->maxY = rest + static_cast<float>(std::max(0, rows - rowsShown)) * rowStep;
        // Puts the list back to its rest position, so a new mode does not open at the scroll
        // offset of the last one.
        levelList->rectContainer->anchoredPosition.y = rest;
    }
    // The glow marks levels that can be played but have no stars yet, read through the same rule
    // as the buttons so the two agree on a damaged record.
    if (LevelManager::Instance)
        for (const Ref<ButtonLevel>& b : LevelManager::Instance->btnLevels)
            if (b)
                if (Transform* glow = b->transform().Find("NextGlow"))
                    glow->gameObject().SetActive(ReadLevelRecord(b->key, b->currentLevel) == PrefKeys::LevelOpen);
    // Three stars are possible per level, so 12 levels with 5 stars earned show 5, the separator
    // and 36.
    if (txtModeStars)
        txtModeStars->SetText(std::to_string(CountStars(mode.key, mode.levelCount)) + Strings::Get("StarCountSeparator") +
                              std::to_string(mode.levelCount * 3));
    if (!paintMap) return;
    // Holds pointers to the two holders, so the table copies no references; each entry pairs a
    // holder with the size and the factor handed to paintMap.
    const std::pair<const Ref<GameObject>*, std::pair<Vector2, float>> maps[] = {{&mapBackdrop, {{2700, 1300}, 0.15f}},
                                                                                  {&mapBadge, {{196, 116}, 1.0f}}};
    for (const auto& [holder, look] : maps) {
        if (!*holder) continue;
        // Clears what an earlier refresh put under the holder, so the previous mode's picture does
        // not stay beneath the new one.
        for (Transform* old : (*holder)->transform().children()) Destroy(old->gameObject());
        paintMap(**holder, mode.mapSprite, look.first, look.second);
    }
}

// ---- continue -----------------------------------------------------------------------------------

void ContinuePanel::Start() {
    lastModeKey = Preferences::GetString(PrefKeys::LastModeKey);
    lastLevel = Preferences::GetInt(PrefKeys::LastLevel);
    bestKill = Preferences::GetInt(PrefKeys::BestKill);
    // The mode key alone decides whether there is a save; the level number is not consulted. The
    // best kill count is shown in either case.
    hasSave = !lastModeKey.empty();
    if (txtInfo) {
        if (hasSave)
            txtInfo->SetText(Strings::Get("ContinueInfoPrefix") + MenuMode(lastModeKey).title + Strings::Get("TextSeparator") +
                             std::to_string(lastLevel) + Strings::Get("ContinueInfoSuffix"));
        else
            txtInfo->SetText(Strings::Get("ContinueNothingText"));
    }
    if (txtbestKIll)
        txtbestKIll->SetText(Strings::Get("ContinueBestKillPrefix") + std::to_string(bestKill) + Strings::Get("ContinueInfoSuffix"));
}

// The scene is looked up before anything is hidden or faded, because a failed load after the fade
// would leave the player at a covered menu.
void ContinuePanel::OnClickContinue() {
    if (!hasSave) return;
    if (SceneManager::GetBuildIndexByName(PrefKeys::LevelScene(lastModeKey, lastLevel)) < 0) {
        // A save from another set of levels: the menu stays as it is, with nothing covering it.
        Log::Warning("continue: the saved level " + PrefKeys::LevelScene(lastModeKey, lastLevel) + " is not in this game");
        return;
    }
    if (StartManager* menu = StartManager::Instance.get()) {
        menu->HideStartScreen();
        menu->FadeOutScreen(0.5f);
    } else if (screenFade) {
        screenFade->FadeOut(0.5f);
    }
    StartRoutine(ContinueSequence());
    RequestInterstitial();
}

Routine ContinuePanel::ContinueSequence() {
    StopBackground();
    // Fills the same shared state as a level button does, from the saved mode and level, again
    // ahead of the wait and the load.
    SelectionState::modeKey = lastModeKey;
    SelectionState::levelText = std::to_string(lastLevel);
    SelectionState::levelCleared = false;
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    co_await RealTimeWait(0.5);
    SceneManager::LoadScene(PrefKeys::LevelScene(lastModeKey, lastLevel));
}

// ---- the caption in a fight ---------------------------------------------------------------------

void LevelInfoText::Start() {
    // Uses the optional lookup instead of FindModeOrEmpty, so an unknown mode can be told apart
    // and the captions are not overwritten with a blank title.
    std::optional<MODEINFO> mode = SelectionState::FindMode(SelectionState::modeKey);
    if (!mode) return;  // no table known: the captions keep what they show
    const std::string& level = SelectionState::levelText;
    for (const Ref<Text>& t : txtMode)
        if (t) t->SetText(mode->title + Strings::Get("TextSeparator") + level);
    for (const Ref<Text>& t : txtLevel)
        if (t) t->SetText(Strings::Get("LevelCaption") + level);
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterLevelReadouts() {
    // The instance is looked up at each read, so the read-out can be registered before the list
    // exists and reports nothing until then.
    Inspector::Field("LevelManager.key", []() -> std::optional<InspectValue> {
        if (!LevelManager::Instance) return std::nullopt;
        return InspectValue(LevelManager::Instance->key);
    });
    Inspector::Field("LevelManager.levelCount", []() -> std::optional<InspectValue> {
        if (!LevelManager::Instance) return std::nullopt;
        return InspectValue(static_cast<std::int64_t>(LevelManager::Instance->levelCount));
    });
    // How far the level buttons are scrolled up from their rest position, and how far they may go.
    auto levelList = []() -> SnapListVertical* {
        LevelListScreen* screen = LevelListScreen::Instance.get();
        SnapListVertical* list = screen ? screen->levelList.get() : nullptr;
        // Both scroll read-outs rely on this check: the container and distance[0] must exist
        // before they are read.
        return list && list->rectContainer && !list->distance.empty() ? list : nullptr;
    };
    Inspector::Field("LevelListScreen.scrolled", [levelList]() -> std::optional<InspectValue> {
        SnapListVertical* list = levelList();
        if (!list) return std::nullopt;
        // Measured from the rest position, not from zero: with a rest of -40 and a current y of
        // 180 the list is scrolled by 220.
        return InspectValue(static_cast<double>(list->rectContainer->anchoredPosition.y - list->distance[0]));
    });
    Inspector::Field("LevelListScreen.scrollRange", [levelList]() -> std::optional<InspectValue> {
        SnapListVertical* list = levelList();
        if (!list) return std::nullopt;
        // The same distance that Refresh worked out, so a scripted run can compare it with
        // scrolled to tell whether the end is reached.
        return InspectValue(static_cast<double>(list->maxY - list->minY));
    });
}

}  // namespace fs
