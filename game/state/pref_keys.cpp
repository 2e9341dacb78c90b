/*
 * Joins mode keys, level numbers and suffixes into the names under which progress is saved, and
 * writes the starting values on the first launch. The key builders only return text and touch no
 * storage. RunFirstLaunchSetup uses them for the default mode and its first level, so its records
 * carry the same names that other callers get. FirstPlayDone guards that setup: once it holds 1, a
 * further call changes nothing.
 */
#include "game/state/pref_keys.hpp"

#include "game/state/game_state.hpp"
#include "platform/core/device_time.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

namespace PrefKeys {
std::string LevelRecord(std::string_view modeKey, int level) { return std::string(modeKey) + std::to_string(level); }
std::string LevelRecord(std::string_view modeKey, std::string_view levelText) { return std::string(modeKey) + std::string(levelText); }
std::string ModeUnlocked(std::string_view modeKey) { return std::string(modeKey) + ModeUnlockedSuffix; }
std::string Mission(std::string_view modeKey, std::string_view levelText, std::string_view suffix) {
    return std::string(modeKey) + std::string(levelText) + std::string(suffix);
}
bool IsFixedKey(std::string_view key) {
    // Kept by hand: a fixed key added to the header must be added here too, or a composed key
    // could take its name unnoticed.
    static constexpr const char* fixed[] = {FirstPlayDone, Coins, TotalStars, Music, Sound, Vibration, BoosterHealth,
                                            BoosterStrength, BoosterKill, DailyLastDay, DailyLastMonth, DailyIndex, DailyLastYear, SpeedVelocity,
                                            JoystickLeft, NeverShowTips, ReturnToLevels, LastModeKey, LastLevel, BestKill,
                                            VideoRewardReady, VideoCount, VideoRewardDay, FeedbackSent, MoreGamesHidden, VideoCredit,
                                            InviteUnlocked, ShareUnlocked, ReviewPromptCount};
    for (const char* f : fixed)
        if (key == f) return true;
    return false;
}
std::string LevelScene(std::string_view modeKey, int level) {
    return std::string(modeKey) + SceneLevelSeparator + std::to_string(level);
}
}  // namespace PrefKeys

bool RunFirstLaunchSetup() {
    if (Preferences::GetInt(PrefKeys::FirstPlayDone) == 1) return false;
    Preferences::SetInt(PrefKeys::FirstPlayDone, 1);
    // Composes to Street1 and stores 4, open with no stars; the mode's own flag, StreetUnlocked,
    // follows below.
    Preferences::SetInt(PrefKeys::LevelRecord(PrefKeys::DefaultModeKey, 1), PrefKeys::LevelOpen);
    Preferences::SetInt(PrefKeys::Coins, 100000);
    Preferences::SetInt(PrefKeys::Music, 1);
    Preferences::SetInt(PrefKeys::Sound, 1);
    Preferences::SetInt(PrefKeys::Vibration, 0);
    Preferences::SetInt(PrefKeys::BoosterHealth, 10);
    Preferences::SetInt(PrefKeys::BoosterStrength, 10);
    Preferences::SetInt(PrefKeys::BoosterKill, 10);
    // Read once, so that day, month and year belong to the same moment even around midnight.
    LocalDateTime today = DeviceTime::Now();
    Preferences::SetInt(PrefKeys::DailyLastDay, today.day);
    Preferences::SetInt(PrefKeys::DailyLastMonth, today.month);
    Preferences::SetInt(PrefKeys::DailyIndex, 1);
    Preferences::SetInt(PrefKeys::DailyLastYear, today.year);
    Preferences::SetFloat(PrefKeys::SpeedVelocity, 1.0f);
    GameState::speedVelocity = Preferences::GetFloat(PrefKeys::SpeedVelocity);
    Preferences::SetInt(PrefKeys::ModeUnlocked(PrefKeys::DefaultModeKey), 1);
    Preferences::Save();
    return true;
}

}  // namespace fs
