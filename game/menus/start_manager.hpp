#pragma once
// The main menu: its screens and the moves between them, the first-launch set-up of the saved
// preferences, and whether the menu opens on its title or straight on the level list of the mode
// just played. MenuCameraSlide gives each move a short camera slide.
#include <string>

#include "game/state/game_state.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class FadeScript;
class Camera;

inline constexpr const char* EndlessSceneName = "EndlessScene";

class StartManager final : public Component {
public:
    static inline Ref<StartManager> Instance;
    static const std::string& linkSharegame();  // the store page (StoreLink): share and rate link
    static void SetStoreLink(std::string url);
    // The mode of that key as the mode screen finds it (an empty record when there is none).
    static MODEINFO FindMenuMode(const std::string& key);

    Ref<GameObject> GUIStart, GUIContinue, GUISelectMode, GUISelect, GUIComingSoon, GUIExit, GUIOptions, GUIBoosters;
    Ref<FadeScript> fade;
    bool returnToLevels = false;
    bool firstTimePlayGame = false;

    void one_player();
    void click_Back_Continue();
    void activeSelectMode();
    void levelMan_clickBack();
    void modeMan_back();
    void ShowLevelList();
    void HideStartScreen();
    void FadeOutScreen(float seconds);
    void click_Options();
    void click_Back_Options();
    void click_Back_ComingSoon();
    void clik_Back_Boosters();
    void click_No_Exit();
    void click_Yes_Exit();
    void click_EndlessMode();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine LoadEndless();
};

class MenuCameraSlide final : public Component {
public:
    static inline Ref<MenuCameraSlide> Instance;
    Ref<Camera> camera;
    Vector3 From{0, 0, -10};
    Vector3 To[2]{{0, 0, -10}, {0, 0, -10}};
    float duration = 0.5f;  // world units per frame, not scaled by time
    Vector3 target{};
    bool sliding = false;

    void MoveTo(int index);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

// Publishes the menu's read-outs and handlers for scripted runs.
void RegisterMenuReadouts();

}  // namespace fs
