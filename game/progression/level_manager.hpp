#pragma once
// The levels of a mode as the player meets them: the level list with one button per level (locked,
// open, or cleared with its stars), the Continue panel that re-enters the last level played, and the
// caption naming the mode and level inside a fight. A chosen level reaches the fight through
// SelectionState.
#include <functional>
#include <string>
#include <vector>

#include "game/state/game_state.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class Button;
class FadeScript;
class Image;
class SnapListVertical;
class Text;

class ButtonLevel final : public Component {
public:
    int font = 0;  // the level number's size; 0 keeps the label's own
    int currentLevel = 0;
    std::string key;
    Ref<Image> sprStar[3];
    Ref<GameObject> panelBlock;
    Ref<Text> txtInfo;
    Ref<Button> btnLevel;
    bool cleared = false;
    Ref<FadeScript> screenFade;  // the menu's fade that covers the screen while the level loads

    void Setup(int level, const std::string& modeKey);
    void SetUnlocked(bool unlocked);
    void ShowStars(int stars);
    void OnClickButton();

    void Awake() override;

private:
    Routine LevelStart();
};

class LevelManager final : public Component {
public:
    static inline Ref<LevelManager> Instance;

    std::string key;
    std::vector<Ref<ButtonLevel>> btnLevels;
    Ref<Text> Title;
    std::string modeTitle;
    int levelCount = 0;

    void ShowMode(const MODEINFO& mode);

    void Awake() override;
};

// The level list's header and decoration around the buttons: what is left to earn in the mode shown,
// its map (large and faint behind the list, small in the header) and the glow on the level waiting
// to be played. Refreshed whenever the list shows a mode.
class LevelListScreen final : public Component {
public:
    static inline Ref<LevelListScreen> Instance;
    using MapPainter = std::function<void(GameObject& holder, const std::string& recipe, Vector2 size, float alpha)>;

    Ref<Text> txtModeStars;
    Ref<GameObject> mapBackdrop;
    Ref<GameObject> mapBadge;
    MapPainter paintMap;  // the scene builder's painter of map recipes
    // The grid of level buttons as a list that scrolls when a mode has more rows than it shows: its
    // range reaches the last row of the mode shown, and it starts at its rest position (the first rows).
    Ref<SnapListVertical> levelList;
    int columns = 5;
    int rowsShown = 3;
    float rowStep = 250.0f;

    void Refresh(const MODEINFO& mode);
    void Awake() override;
    void OnDestroy() override;
};

class ContinuePanel final : public Component {
public:
    Ref<Text> txtInfo;
    Ref<Text> txtbestKIll;
    std::string lastModeKey;
    int lastLevel = 0;
    int bestKill = 0;
    bool hasSave = false;
    Ref<FadeScript> screenFade;

    void OnClickContinue();
    void Start() override;

private:
    Routine ContinueSequence();
};

class LevelInfoText final : public Component {
public:
    std::vector<Ref<Text>> txtMode;
    std::vector<Ref<Text>> txtLevel;
    void Start() override;
};

// What the mode screen's lookups give: the record with that key in the mode table, or an empty record
// (no key, no title, no levels) for a key the table does not hold.
MODEINFO FindModeOrEmpty(const std::string& key);
// The same lookup over the first `count` records of a table of one's own.
MODEINFO FindModeOrEmpty(const std::vector<MODEINFO>& table, size_t count, const std::string& key);
// The stars earned in levels 1..levels of a mode: every level record except 4 (unlocked, no stars).
int CountStars(const std::string& modeKey, int levels);

// Publishes the level list's read-outs and handlers for scenario runs.
void RegisterLevelReadouts();

}  // namespace fs
