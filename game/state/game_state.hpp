#pragma once
// Process-wide state shared by every scene: the flags of the fight in progress with a few global
// tuning values, and the player's current mode and level with the table of modes. Static only; the
// values survive scene loads and return to their first values only when the game starts again.
#include <optional>
#include <string>
#include <vector>

namespace fs {

struct GameState {
    static inline bool win = false;
    static inline bool lose = false;
    static inline bool pause = false;
    static inline float ranger = 0.8f;
    static inline float rangerMoveScript = 6.0f;
    static inline bool boosterStengh = false;
    static inline bool useHealth = false;
    static inline float powerOfStick = 2000.0f;
    static inline bool isVibration = false;
    static inline float speedVelocity = 0.0f;

    static void ResetToInitialValues();
};

// One game mode, as the mode table lists it.
struct MODEINFO {
    std::string key;
    std::string title;
    int levelCount = 0;
    int unlockPrice = 0;
    std::string mapSprite;  // the drawing recipe of the mode's map picture
    std::string nextModeKey;
};

struct SelectionState {
    static std::string modeKey;
    static std::string levelText;
    static std::string modeTitle;
    static std::string nextModeKey;
    static inline int levelCount = 0;
    static inline bool levelCleared = true;
    static inline bool restartRequested = false;
    static std::vector<MODEINFO> modeTable;
    static std::optional<MODEINFO> lastFoundMode;

    static void SetModeTable(std::vector<MODEINFO> table);
    // The first record with this key (remembered as lastFoundMode); otherwise the record found last,
    // or none when nothing was ever found.
    static std::optional<MODEINFO> FindMode(const std::string& key);
    // The title of the mode being played, from the table by its key (modeTitle only for a key the
    // table does not hold).
    static std::string PlayedModeTitle();

    static void ResetToInitialValues();

    // For a level scene named K + separator + n of a known mode K: fills the selection as choosing that
    // level in the level list would (mode, level, next mode, level count, cleared flag, speed factor).
    // False, changing nothing, for any other name.
    static bool SelectLevelScene(const std::string& sceneName);
};

// Publishes every member of both records for scripted runs, and resets them when a run ends.
void RegisterGameStateReadouts();

}  // namespace fs
