/*
 * Holds the process-wide fight flags and the chosen mode and level, and can fill that choice from
 * a level scene's name. The mode table has to be set before SelectLevelScene, which accepts only
 * modes listed there; FindMode and PlayedModeTitle search the same table but fall back to an older
 * value for an unknown key. Stored preferences supply the cleared flag and the speed factor.
 * Registration publishes the statics and ties both resets to shutdown.
 */
#include "game/state/game_state.hpp"

#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

std::string SelectionState::modeKey = PrefKeys::DefaultModeKey;
std::string SelectionState::levelText = PrefKeys::DigitOne;
std::string SelectionState::modeTitle = PrefKeys::DefaultModeKey;
std::string SelectionState::nextModeKey;
std::vector<MODEINFO> SelectionState::modeTable;
std::optional<MODEINFO> SelectionState::lastFoundMode;

void GameState::ResetToInitialValues() {
    // These values repeat the initialisers in the header; change both together, or a restarted
    // game will differ from a fresh process.
    win = lose = pause = false;
    ranger = 0.8f;
    rangerMoveScript = 6.0f;
    boosterStengh = useHealth = false;
    powerOfStick = 2000.0f;
    isVibration = false;
    speedVelocity = 0.0f;
}

void SelectionState::SetModeTable(std::vector<MODEINFO> table) { modeTable = std::move(table); }

std::optional<MODEINFO> SelectionState::FindMode(const std::string& key) {
    for (const MODEINFO& m : modeTable) {
        if (m.key == key) {
            // A copy is kept, so the remembered record outlives a later SetModeTable.
            lastFoundMode = m;
            return lastFoundMode;
        }
    }
    return lastFoundMode;
}

void SelectionState::ResetToInitialValues() {
    modeKey = PrefKeys::DefaultModeKey;
    levelText = PrefKeys::DigitOne;
    modeTitle = PrefKeys::DefaultModeKey;
    nextModeKey.clear();
    levelCount = 0;
    // While this is true, GUIManager::EndLost evaluates no mission for a loss.
    levelCleared = true;
    restartRequested = false;
    modeTable.clear();
    lastFoundMode.reset();
}

std::string SelectionState::PlayedModeTitle() {
    for (const MODEINFO& m : modeTable)
        if (m.key == modeKey) return m.title;
    return modeTitle;
}

bool SelectionState::SelectLevelScene(const std::string& sceneName) {
    const std::string separator = PrefKeys::SceneLevelSeparator;
    // The last separator splits the name, so a mode key may contain the separator itself.
    size_t at = sceneName.rfind(separator);
    // Key and number must both be non-empty. With a one-character separator, a seven-character
    // name may split at index 5 (6 < 7) but not at 6 (7 >= 7). This also makes number[0] below
    // valid.
    if (at == std::string::npos || at == 0 || at + separator.size() >= sceneName.size()) return false;
    const std::string key = sceneName.substr(0, at);
    const std::string number = sceneName.substr(at + separator.size());
    // Digits only, with no leading zero: "12" passes, while "0", "07" and "3a" are refused.
    if (number.find_first_not_of("0123456789") != std::string::npos || number[0] == '0') return false;
    const MODEINFO* mode = nullptr;
    for (const MODEINFO& m : modeTable)
        if (m.key == key) mode = &m;
    // Nothing has been written up to this point, so a refusal leaves the old selection whole.
    if (!mode) return false;
    modeKey = mode->key;
    levelText = number;
    levelCount = mode->levelCount;
    nextModeKey = mode->nextModeKey;
    modeTitle = mode->title;
    int record = Preferences::GetInt(PrefKeys::LevelRecord(key, number));
    // Records 1, 2 and 3 count as cleared; 0, negative values and anything above 3 do not.
    levelCleared = record >= 1 && record <= 3;
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    return true;
}

void RegisterGameStateReadouts() {
    static bool done = false;
    // Later calls in the same process must not add the shutdown handler a second time.
    if (done) return;
    done = true;
    Inspector::Static("GameState.win", GameState::win);
    Inspector::Static("GameState.lose", GameState::lose);
    Inspector::Static("GameState.pause", GameState::pause);
    Inspector::Static("GameState.ranger", GameState::ranger);
    Inspector::Static("GameState.rangerMoveScript", GameState::rangerMoveScript);
    Inspector::Static("GameState.boosterStengh", GameState::boosterStengh);
    Inspector::Static("GameState.useHealth", GameState::useHealth);
    Inspector::Static("GameState.powerOfStick", GameState::powerOfStick);
    Inspector::Static("GameState.isVibration", GameState::isVibration);
    Inspector::Static("GameState.speedVelocity", GameState::speedVelocity);
    Inspector::Static("SelectionState.modeKey", SelectionState::modeKey);
    Inspector::Static("SelectionState.levelText", SelectionState::levelText);
    Inspector::Static("SelectionState.modeTitle", SelectionState::modeTitle);
    Inspector::Static("SelectionState.nextModeKey", SelectionState::nextModeKey);
    Inspector::Static("SelectionState.levelCount", SelectionState::levelCount);
    Inspector::Static("SelectionState.levelCleared", SelectionState::levelCleared);
    Inspector::Static("SelectionState.restartRequested", SelectionState::restartRequested);
    // Only the number of modes is published, not the records themselves.
    Inspector::Field("SelectionState.modeTable", [] { return std::optional<InspectValue>(static_cast<std::int64_t>(SelectionState::modeTable.size())); });
    Inspector::Field("SelectionState.lastFoundMode", []() -> std::optional<InspectValue> {
        if (!SelectionState::lastFoundMode) return std::nullopt;
        return InspectValue(SelectionState::lastFoundMode->key);
    });
    // A restarted game starts from the first values, as a new process would.
    Runtime::OnShutdown([] {
        GameState::ResetToInitialValues();
        SelectionState::ResetToInitialValues();
    });
}

}  // namespace fs
