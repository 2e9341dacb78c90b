#pragma once
// Every key of the saved preferences, one constant each; a key's text is its name. Composed keys
// (per mode, per level, per mission) are built here and nowhere else.
#include <string>
#include <string_view>

namespace fs::PrefKeys {

// What a level record holds: 0 (or nothing saved) locked, LevelOpen unlocked and not cleared yet,
// 1..3 cleared with that many stars.
inline constexpr int LevelLocked = 0;
inline constexpr int LevelOpen = 4;


inline constexpr const char* FirstPlayDone = "FirstPlayDone";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* TotalStars = "TotalStars";
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* BoosterHealth = "BoosterHealth";
inline constexpr const char* BoosterStrength = "BoosterStrength";
inline constexpr const char* BoosterKill = "BoosterKill";
inline constexpr const char* DailyLastDay = "DailyLastDay";
inline constexpr const char* DailyLastMonth = "DailyLastMonth";
inline constexpr const char* DailyIndex = "DailyIndex";
// The year of DailyLastDay/DailyLastMonth, so that the daily cycle compares whole dates.
inline constexpr const char* DailyLastYear = "DailyLastYear";
inline constexpr const char* SpeedVelocity = "SpeedVelocity";
inline constexpr const char* JoystickLeft = "JoystickLeft";
inline constexpr const char* NeverShowTips = "NeverShowTips";
inline constexpr const char* ReturnToLevels = "ReturnToLevels";
inline constexpr const char* LastModeKey = "LastModeKey";
inline constexpr const char* LastLevel = "LastLevel";
inline constexpr const char* BestKill = "BestKill";
inline constexpr const char* VideoRewardReady = "VideoRewardReady";
inline constexpr const char* VideoCount = "VideoCount";
// The date (year * 10000 + month * 100 + day) on which the watch-video gift was last re-armed.
inline constexpr const char* VideoRewardDay = "VideoRewardDay";
inline constexpr const char* FeedbackSent = "FeedbackSent";
inline constexpr const char* MoreGamesHidden = "MoreGamesHidden";
inline constexpr const char* VideoCredit = "VideoCredit";
inline constexpr const char* InviteUnlocked = "InviteUnlocked";
inline constexpr const char* ShareUnlocked = "ShareUnlocked";
inline constexpr const char* ReviewPromptCount = "ReviewPromptCount";

// Pieces of composed keys and scene names. None of them can turn a composed key into a fixed one:
// every composed key starts with a mode key followed by a level number or the unlocked suffix.
inline constexpr const char* ModeUnlockedSuffix = "Unlocked";
inline constexpr const char* MissionKillAllSuffix = "MissionKillAll";
inline constexpr const char* MissionNoBoosterSuffix = "MissionNoBooster";
inline constexpr const char* MissionThirdSuffix = "MissionThird";
inline constexpr const char* SceneLevelSeparator = "_";
inline constexpr const char* DefaultModeKey = "Street";
inline constexpr const char* DigitOne = "1";
inline constexpr const char* DigitTwo = "2";
inline constexpr const char* TutorialResource = "TutorialResource";

// K + n: 0 locked, 4 unlocked and not cleared, 1..3 cleared with that many stars.
std::string LevelRecord(std::string_view modeKey, int level);
std::string LevelRecord(std::string_view modeKey, std::string_view levelText);
// K + ModeUnlockedSuffix: 1 when the mode is unlocked.
std::string ModeUnlocked(std::string_view modeKey);
// K + n + one of the three mission suffixes: 1 when that mission of the level is done.
std::string Mission(std::string_view modeKey, std::string_view levelText, std::string_view suffix);
// Whether a saved key that a mode composes (its unlock flag, its level records and their missions)
// would be one of the game's own fixed keys, such as Invite + Unlocked = InviteUnlocked.
bool IsFixedKey(std::string_view key);
// The fight scene of a level: K + SceneLevelSeparator + n.
std::string LevelScene(std::string_view modeKey, int level);

}  // namespace fs::PrefKeys

namespace fs {
// What the main menu does on the very first launch: the starting values of the saved preferences,
// then one Save. Does nothing when it has run before. Returns whether it ran.
bool RunFirstLaunchSetup();
}  // namespace fs
