#include "game/progression/level_manager.hpp"

#include "game/menus/music_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void StopBackground() {
    if (MusicManager::Instance) MusicManager::Instance->StopBackground();
}
std::string NextModeKeyOf(const std::string& key) { return FindModeOrEmpty(key).nextModeKey; }
}  // namespace

MODEINFO FindModeOrEmpty(const std::string& key) {
    for (const MODEINFO& m : SelectionState::modeTable)
        if (m.key == key) return m;
    return {};
}

int CountStars(const std::string& modeKey, int levels) {
    int sum = 0;
    for (int n = 1; n <= levels; ++n) {
        int v = Preferences::GetInt(PrefKeys::LevelRecord(modeKey, n));
        if (v != 4) sum += v;
    }
    return sum;
}

// ---- one level button ---------------------------------------------------------------------------

void ButtonLevel::Awake() {
    btnLevel = GetComponent<Button>();
    if (txtInfo && font > 0) txtInfo->fontSize = font;
}

void ButtonLevel::Setup(int level, const std::string& modeKey) {
    currentLevel = level;
    key = modeKey;
    if (txtInfo) txtInfo->SetText(std::to_string(level));
    cleared = false;
    int v = Preferences::GetInt(PrefKeys::LevelRecord(key, level));
    if (v == 4) {
        SetUnlocked(true);
        ShowStars(0);
    } else if (v != 0) {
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
    for (int i = 0; i < 3; ++i)
        if (sprStar[i]) sprStar[i]->SetEnabled(stars >= i + 1);
}

void ButtonLevel::OnClickButton() {
    // The menu's own fade stands in for the start screen's (there is no title screen yet).
    if (screenFade) screenFade->FadeOut(0.5f);
    StartRoutine(LevelStart());
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
}

Routine ButtonLevel::LevelStart() {
    StopBackground();
    SelectionState::modeKey = key;
    SelectionState::levelText = std::to_string(currentLevel);
    SelectionState::nextModeKey = NextModeKeyOf(key);
    SelectionState::levelCleared = cleared;
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    co_await RealTimeWait(0.5);
    SceneManager::LoadScene(PrefKeys::LevelScene(key, currentLevel));
    RequestInterstitial();
}

// ---- the list -----------------------------------------------------------------------------------

void LevelManager::Awake() { Instance = this; }

void LevelManager::ShowMode(const MODEINFO& mode) {
    key = mode.key;
    levelCount = mode.levelCount;
    modeTitle = mode.title;
    for (size_t b = 0; b < btnLevels.size(); ++b) {
        ButtonLevel* button = btnLevels[b].get();
        if (!button) continue;
        button->Setup(static_cast<int>(b) + 1, key);
        button->gameObject().SetActive(static_cast<int>(b) <= levelCount - 1);
    }
    if (Title) Title->SetText(modeTitle);
}

// ---- continue -----------------------------------------------------------------------------------

void ContinuePanel::Start() {
    lastModeKey = Preferences::GetString(PrefKeys::LastModeKey);
    lastLevel = Preferences::GetInt(PrefKeys::LastLevel);
    bestKill = Preferences::GetInt(PrefKeys::BestKill);
    hasSave = !lastModeKey.empty();
    if (txtInfo) {
        if (hasSave)
            txtInfo->SetText(Strings::Get("ContinueInfoPrefix") + FindModeOrEmpty(lastModeKey).title + Strings::Get("TextSeparator") +
                             std::to_string(lastLevel) + Strings::Get("ContinueInfoSuffix"));
        else
            txtInfo->SetText(Strings::Get("ContinueNothingText"));
    }
    if (txtbestKIll)
        txtbestKIll->SetText(Strings::Get("ContinueBestKillPrefix") + std::to_string(bestKill) + Strings::Get("ContinueInfoSuffix"));
}

void ContinuePanel::OnClickContinue() {
    if (!hasSave) return;
    if (screenFade) screenFade->FadeOut(0.5f);
    StartRoutine(ContinueSequence());
    RequestInterstitial();
}

Routine ContinuePanel::ContinueSequence() {
    StopBackground();
    SelectionState::modeKey = lastModeKey;
    SelectionState::levelText = std::to_string(lastLevel);
    SelectionState::levelCleared = false;
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    co_await RealTimeWait(0.5);
    SceneManager::LoadScene(PrefKeys::LevelScene(lastModeKey, lastLevel));
}

// ---- the caption in a fight ---------------------------------------------------------------------

void LevelInfoText::Start() {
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
    Inspector::Field("LevelManager.key", []() -> std::optional<InspectValue> {
        if (!LevelManager::Instance) return std::nullopt;
        return InspectValue(LevelManager::Instance->key);
    });
    Inspector::Field("LevelManager.levelCount", []() -> std::optional<InspectValue> {
        if (!LevelManager::Instance) return std::nullopt;
        return InspectValue(static_cast<std::int64_t>(LevelManager::Instance->levelCount));
    });
}

}  // namespace fs
