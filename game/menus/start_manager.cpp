/*
 * Runs the main menu by switching whole panels on and off, mostly with a fade, a camera slide and
 * a request for an interstitial. Awake reads the saved flags and prepares the preferences and
 * coins; Start then picks the title or the level list from those flags. After that each button
 * handler hides the panels it leaves and shows the one it opens, so a new main screen has to be
 * hidden by the handlers that can follow it. Fade, banner, music and slide are skipped when their
 * object is absent. MenuCameraSlide works by itself: a handler gives it an index and its Update
 * does the moving.
 */
#include "game/menus/start_manager.hpp"

#include <algorithm>
#include <cmath>

#include "game/menus/coin_manager.hpp"
#include "game/menus/music_manager.hpp"
#include "game/menus/select_mode.hpp"
#include "game/menus/settings.hpp"
#include "game/progression/level_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/services/application.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

namespace {
// Kept outside the component, so the link can be set before a menu exists and outlasts it. It is
// empty until SetStoreLink is called.
std::string g_storeLink;

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Moves to the continue or mode screen pass 0; moves back to the title or on to the level list
// pass 1.
void Slide(int index) {
    if (MenuCameraSlide::Instance) MenuCameraSlide::Instance->MoveTo(index);
}
void Banner() {
    if (AdsManager::Instance) AdsManager::Instance->ShowBottomBanner();
}
void HideBanner() {
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
}
}  // namespace

const std::string& StartManager::linkSharegame() { return g_storeLink; }
void StartManager::SetStoreLink(std::string url) { g_storeLink = std::move(url); }

// ---- creation and start -------------------------------------------------------------------------

void StartManager::Awake() {
    Instance = this;
    // A scene left while frozen would otherwise leave the menu's scaled-time behaviours standing
    // still.
    Time::timeScale = 1.0f;
    returnToLevels = Preferences::GetInt(PrefKeys::ReturnToLevels) == 1;
    // Read into a field before the set-up runs, so the answer holds for this whole visit whatever
    // the set-up writes. The banner calls depend on it.
    firstTimePlayGame = Preferences::GetInt(PrefKeys::FirstPlayDone) != 1;
    if (firstTimePlayGame) RunFirstLaunchSetup();
    // Loaded after the first-launch set-up, so the total reflects the preferences as the set-up
    // leaves them.
    CoinManager::LoadCoins();
}

void StartManager::Start() {
    for (const Ref<GameObject>* panel : {&GUIBoosters, &GUIComingSoon, &GUIContinue, &GUIExit, &GUIOptions}) Show(*panel, false);
    if (returnToLevels) {
        // The list gets its mode first, since ShowLevelList only switches screens and does not
        // fill them.
        if (LevelManager::Instance) LevelManager::Instance->ShowMode(FindMenuMode(SelectionState::modeKey));
        ShowLevelList();
        // The request is used up here, so the next time the menu opens it starts on the title
        // unless the preference is set to 1 again. The field returnToLevels keeps the value read
        // in Awake.
        Preferences::SetInt(PrefKeys::ReturnToLevels, 0);
        Preferences::Save();
        if (!firstTimePlayGame) Banner();
    } else {
        Show(GUIStart, true);
        Show(GUISelectMode, false);
        Show(GUISelect, false);
        if (fade) fade->FadeIn(1.0f);
    }
    // The switches are applied before the music starts, so a player who turned music off does not
    // hear the track begin.
    if (MusicAndSoundMan::Instance) MusicAndSoundMan::Instance->ApplyAudioSettings();
    if (MusicManager::Instance) MusicManager::Instance->PlayRandomBackground();
    CoinManager::LoadStars();
}

void StartManager::OnDestroy() {
    // Clears Instance only if it still points here, so a menu that has already replaced this one
    // stays registered.
    if (Instance.get() == this) Instance = nullptr;
}

MODEINFO StartManager::FindMenuMode(const std::string& key) {
    // The mode screen's own table comes first; the shared lookup serves when no such screen
    // exists.
    if (SelectModeManager::Instance) return SelectModeManager::Instance->FindMode(key);
    return FindModeOrEmpty(key);
}

// ---- the screens --------------------------------------------------------------------------------

void StartManager::one_player() {
    RequestInterstitial();
    if (fade) fade->FadeIn(0.25f);
    Slide(0);
    Show(GUIContinue, true);
    Show(GUIStart, false);
    if (!firstTimePlayGame) Banner();
}

void StartManager::click_Back_Continue() {
    if (fade) fade->FadeIn(0.25f);
    Slide(1);
    Show(GUIContinue, false);
    Show(GUIStart, true);
    RequestInterstitial();
    if (!firstTimePlayGame) HideBanner();
}

// Hides the continue, title and level screens alike, so it can be entered from each of them
// without knowing which was showing.
void StartManager::activeSelectMode() {
    Time::timeScale = 1.0f;
    Show(GUIContinue, false);
    Show(GUIStart, false);
    Show(GUISelect, false);
    Show(GUISelectMode, true);
    if (fade) fade->FadeIn(0.25f);
    Slide(0);
    RequestInterstitial();
}

void StartManager::levelMan_clickBack() {
    activeSelectMode();
    RequestInterstitial();
}

void StartManager::modeMan_back() {
    Show(GUIStart, false);
    // Hidden here because one_player hides only the title; without this the mode screen would stay
    // up beside the continue screen.
    Show(GUISelectMode, false);
    one_player();
    RequestInterstitial();
}

void StartManager::ShowLevelList() {
    Show(GUIContinue, false);
    Show(GUISelectMode, false);
    Show(GUIStart, false);
    Show(GUISelect, true);
    if (fade) fade->FadeIn(0.25f);
    Slide(1);
    RequestInterstitial();
}

void StartManager::HideStartScreen() { Show(GUIStart, false); }

void StartManager::FadeOutScreen(float seconds) {
    if (fade) fade->FadeOut(seconds);
}

// Opens over the current screen: nothing beneath is hidden and the camera does not slide.
void StartManager::click_Options() {
    Show(GUIOptions, true);
    Show(GUIComingSoon, false);
    RequestInterstitial();
}

void StartManager::click_Back_Options() {
    if (fade) fade->FadeIn(0.25f);
    Slide(1);
    Show(GUIOptions, false);
    Show(GUIStart, true);
    Show(GUIComingSoon, false);
    RequestInterstitial();
}

void StartManager::click_Back_ComingSoon() {
    Show(GUIComingSoon, false);
    if (fade) fade->FadeIn(0.25f);
    Slide(1);
    Show(GUIContinue, false);
    Show(GUIStart, true);
}

// Brings no screen back, so whichever main screen was active under the boosters is the one seen
// again.
void StartManager::clik_Back_Boosters() {
    if (fade) fade->FadeIn(0.25f);
    Slide(0);
    Show(GUIBoosters, false);
    Show(GUIComingSoon, false);
    RequestInterstitial();
}

void StartManager::click_No_Exit() {
    Show(GUIExit, false);
    Show(GUIComingSoon, false);
}

void StartManager::click_Yes_Exit() { Application::Quit(); }

void StartManager::click_EndlessMode() {
    // A negative index means the build has no such scene. The early return comes before the fade
    // and the banner call, so the menu stays as it was under the notice.
    if (SceneManager::GetBuildIndexByName(EndlessSceneName) < 0) {
        // The endless street is not part of this build: say so rather than load nothing.
        Show(GUIComingSoon, true);
        return;
    }
    if (fade) fade->FadeIn(0.5f);
    Slide(1);
    Show(GUIStart, false);
    Show(GUIContinue, false);
    HideBanner();
    RequestInterstitial();
    // The routine waits before loading, so the panel changes above take effect while the menu is
    // still running.
    StartRoutine(LoadEndless());
}

Routine StartManager::LoadEndless() {
    if (MusicManager::Instance) MusicManager::Instance->StopBackground();
    // Counted in real time, so the time scale cannot stretch or stall the wait.
    co_await RealTimeWait(0.25);
    SceneManager::LoadScene(EndlessSceneName);
}

// ---- the camera slide ---------------------------------------------------------------------------

void MenuCameraSlide::Awake() {
    Instance = this;
    // A camera set by the scene wins; otherwise the one on this object is used, and with neither
    // Update does nothing.
    if (!camera) camera = GetComponent<Camera>();
}

void MenuCameraSlide::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void MenuCameraSlide::MoveTo(int index) {
    // To has two entries, so the index is clamped: -1 gives 0 and 5 gives 1. A call during a slide
    // replaces the target, and the camera goes on from where it is.
    target = To[std::clamp(index, 0, 1)];
    sliding = true;
}

void MenuCameraSlide::Update() {
    if (!sliding || !camera) return;
    Transform& t = camera->transform();
    const Vector3 at = t.position();
    const Vector3 gap = target - at;
    const float dist = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    // A fixed step per frame, as the slide was tuned: it is not scaled by the frame time.
    const Vector3 next = dist <= duration ? target : at + gap * (duration / dist);
    t.SetPosition(next);
    const Vector3 left = target - next;
    // Less than 0.1 left counts as arrived: a gap of 0.55 ends after one step. The camera is then
    // put at From in the same frame, so a finished slide rests at From and not at its target.
    if (std::sqrt(left.x * left.x + left.y * left.y + left.z * left.z) < 0.1f) {
        sliding = false;
        t.SetPosition(From);
    }
}

// ---- scripted runs ------------------------------------------------------------------------------

void RegisterMenuReadouts() {
    Inspector::Field("StartManager.firstTimePlayGame", Inspector::Member<StartManager>([](StartManager& m) { return m.firstTimePlayGame; }));
    Inspector::Field("StartManager.returnToLevels", Inspector::Member<StartManager>([](StartManager& m) { return m.returnToLevels; }));
    Inspector::Field("MenuCameraSlide.sliding", Inspector::Member<MenuCameraSlide>([](MenuCameraSlide& s) { return s.sliding; }));
    Inspector::Field("MenuCameraSlide.x", Inspector::Member<MenuCameraSlide>([](MenuCameraSlide& s) {
        return s.camera ? s.camera->transform().position().x : 0.0f;
    }));
    // These handlers share one signature, without arguments, which lets a single loop register
    // them. FadeOutScreen takes a duration and so does not fit the table.
    const std::pair<const char*, void (StartManager::*)()> handlers[] = {
        {"one_player", &StartManager::one_player},
        {"click_Back_Continue", &StartManager::click_Back_Continue},
        {"activeSelectMode", &StartManager::activeSelectMode},
        {"levelMan_clickBack", &StartManager::levelMan_clickBack},
        {"modeMan_back", &StartManager::modeMan_back},
        {"ShowLevelList", &StartManager::ShowLevelList},
        {"HideStartScreen", &StartManager::HideStartScreen},
        {"click_Options", &StartManager::click_Options},
        {"click_Back_Options", &StartManager::click_Back_Options},
        {"click_Back_ComingSoon", &StartManager::click_Back_ComingSoon},
        {"clik_Back_Boosters", &StartManager::clik_Back_Boosters},
        {"click_No_Exit", &StartManager::click_No_Exit},
        {"click_Yes_Exit", &StartManager::click_Yes_Exit},
        {"click_EndlessMode", &StartManager::click_EndlessMode},
    };
    // The name in the table becomes the script's command, as in StartManager.one_player, so
    // renaming an entry breaks scripts that call it.
    for (const auto& [name, op] : handlers) Inspector::Call(std::string("StartManager.") + name, Inspector::Op<StartManager>(op));
}

}  // namespace fs
