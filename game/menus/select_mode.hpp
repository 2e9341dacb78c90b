#pragma once
// The mode screen of the main menu: one button per mode with its stars, its lock and its price, the
// links from each mode to the next, and the star total; and the two-player menu that leads to the
// fights for two people on one device.
#include <functional>
#include <string>
#include <vector>

#include "game/state/game_state.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class Button;
class Text;

inline constexpr const char* TwoPlayerClassicSceneName = "TwoPlayerClassicScene";
inline constexpr const char* TwoPlayerBoxerSceneName = "TwoPlayerBoxerScene";

// One mode on the mode screen. Awake hooks Unlock to bttnUnlock and OnClickButton to bttnMode, so the
// scene builder sets the references and adds no listeners of its own.
class ButtonMode final : public Component {
public:
    std::string key;
    Ref<Text> info;  // stars earned, the separator, stars possible
    int numStarActive = 0;
    Ref<Button> bttnMode;
    Ref<Button> bttnUnlock;
    Ref<Text> txtPriceUnlock;
    Ref<GameObject> imgUnlock;
    int priceUnlock = 0;
    Color colors[2] = {Color::white(), Color(0.55f, 0.57f, 0.66f, 1.0f)};  // title when unlocked, when locked
    bool unlocked = false;
    Ref<Text> txtTitle;
    Ref<GameObject> imageMap;  // the frame the mode's map picture is painted into
    int levelCount = 0;
    std::string modeTitle;
    MODEINFO mode;
    // The scene builder's painter of map recipes into imageMap; without one the frame keeps what it
    // was built with.
    std::function<void(GameObject& frame, const std::string& recipe)> paintMap;

    void Setup(const MODEINFO& mode);
    // The stars of levels 1..levels, kept in numStarActive.
    int CountStars(int levels);
    void SetUnlocked(bool unlocked);
    bool CanAfford() const;
    void Unlock();
    void OnClickButton();

    void Awake() override;
};

class SelectModeManager final : public Component {
public:
    static inline Ref<SelectModeManager> Instance;

    std::vector<Ref<ButtonMode>> bttnMode;  // in mode order
    std::vector<MODEINFO> modeINFO;         // the same order, at least as long as bttnMode

    // The record with that key among the first bttnMode.size() entries of modeINFO; an empty record
    // (no key, no title, no levels, free) when there is none.
    MODEINFO FindMode(const std::string& key) const;
    // The key of the mode after that one; empty for a key the screen does not show.
    std::string NextModeKey(const std::string& key) const;

    void Awake() override;
    // Publishes the table with its links to the selection, sets up every button and totals the stars.
    void Start() override;
};

// Totals the stars of every mode button below it when it starts. Created after the SelectModeManager
// of the same screen, so it counts buttons that are already set up.
class TotalStarCounter final : public Component {
public:
    void Start() override;
};

// The two-player menu: the choice of one-device fights, classic or boxer.
class Multiplayer final : public Component {
public:
    static inline Ref<Multiplayer> Instance;
    Ref<GameObject> GUIMultiplayer;
    Ref<GameObject> GUIVersus;
    Ref<GameObject> panelBlock;  // swallows touches while a two-player scene loads

    void clickMultiplayer();
    void clickVersus();
    void back_multiplayer();
    void back_versus();
    void click_classic();
    void click_Boxer();

    void Start() override;

private:
    void StartTwoPlayer(const char* sceneName);
    Routine LoadTwoPlayer(std::string sceneName);
};

// Publishes the mode screen's read-outs and handlers for scenario runs: ButtonMode.Unlock(KEY), and per
// mode key ButtonMode.unlocked.KEY, ButtonMode.numStarActive.KEY, ButtonMode.info.KEY and
// SelectModeManager.nextModeKey.KEY for the keys of the current mode table (the mode screen adds its
// own keys when it starts).
void RegisterModeReadouts();
void RegisterModeReadouts(const std::string& key);

}  // namespace fs
