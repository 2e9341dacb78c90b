/*
 * Runs a fight scene from its opening to its exit: it holds the fight paused at the start, begins
 * and releases it, pauses and resumes it, shows the result, and loads the next scene.
 * Time::timeScale and GameState::pause are the shared switches, and the methods that stop or free
 * the fight change both. Because time stands still around the menus, the delayed steps are
 * routines that wait in real time. Exits start a fade, wait, then update SelectionState and the
 * stored level records as they load a scene. The neighbouring managers are reached through their
 * Instance and mostly checked first, so a scene may lack some of them.
 */
#include "game/state/gui_manager.hpp"

#include "platform/core/fight_recording.hpp"

#include "game/camera/slow_motion_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/fighters/revive_state.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/music_manager.hpp"
#include "game/progression/mission_manager.hpp"
#include "game/screens/end_game_script.hpp"
#include "game/screens/fade_script.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/screens/pause_game_script.hpp"
#include "game/screens/solo_mode_manager.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/pref_keys.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/button.hpp"

namespace fs {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
// The speed to return to after a stop is the slow-motion script's own setting, which need not be
// 1.
float NormalTimeScale() { return SlowMotionScript::Instance ? SlowMotionScript::Instance->timeScale : 1.0f; }
void StopBackground() {
    if (MusicManager::Instance) MusicManager::Instance->StopBackground();
}
void ShowEndSize() {
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->ShowEndSize();
}
// Turns level text into a number, with 0 for text that is empty, does not start with a number or
// is too large. Trailing characters are ignored by stoi, so "12a" gives 12.
int ParseLevel(const std::string& text) {
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

// ---- creation and start -------------------------------------------------------------------------

void GUIManager::Awake() {
    // This search has to come before the first child is detached below, or a fade script under
    // that child would no longer be found.
    if (!fadeScript) fadeScript = GetComponentInChildren<FadeScript>(true);
    // The first manager to wake keeps the role; a later one does not replace it.
    if (!Instance) Instance = this;
    if (transform().childCount() > 0) transform().GetChild(0)->SetParent(nullptr, true);
}

void GUIManager::OnEnable() {
    // The screens run their own start steps (which hide them) only once they have been active.
    if (endGameScript) endGameScript->gameObject().SetActive(true);
    if (pauseGameScript) pauseGameScript->gameObject().SetActive(true);
    SetActive(MissionPanel, true);
}

void GUIManager::Start() {
    if (btnJoyLeft) {
        // The stored side is read only when the scene has the button for it; otherwise
        // joystickIsLeft keeps the value it had.
        joystickIsLeft = Preferences::GetInt(PrefKeys::JoystickLeft) != 0;
        ApplyJoystickSide();
    }
    // These flags are static and survive scene loads, so the last fight's outcome has to be
    // cleared here.
    GameState::win = GameState::lose = GameState::boosterStengh = false;
    if (Camera* cam = Camera::main()) cameraTransform = &cam->gameObject();
    // The fight counts as paused until ReleaseFight, which also keeps OnApplicationPause from
    // opening the pause screen during the opening.
    GameState::pause = true;
    StartRoutine(Opening());

    // A restart is consumed by whichever fight starts next, endless or not.
    const bool restarting = SelectionState::restartRequested;
    // Cleared at once, so that one restart skips the mission panel for one fight only.
    SelectionState::restartRequested = false;
    if (EndlessMode || restarting || TwoPlayerSolo) {
        SetActive(MissionPanel, false);
        // With the mission panel hidden, the fight begins by itself after half a second.
        StartRoutine(DelayedBegin());
    } else if (Preferences::GetInt(PrefKeys::NeverShowTips) == 0 && Templates::Has(PrefKeys::TutorialResource)) {
        // The tips bring the mission panel back when they close; tips that could not be built leave
        // it up, so the fight can always start.
        if (Templates::Instantiate(PrefKeys::TutorialResource)) SetActive(MissionPanel, false);
    }

    // Stored at the start, so this fight is remembered as the last one even if it is never
    // finished. Level text that is no number is stored as 0.
    Preferences::SetString(PrefKeys::LastModeKey, SelectionState::modeKey);
    Preferences::SetInt(PrefKeys::LastLevel, ParseLevel(SelectionState::levelText));
    Preferences::Save();
    // The comparison is between texts: level "10" of 10 is the mode's end, level "9" is not.
    // EndWon and both level exits depend on this flag.
    endMode = SelectionState::levelText == std::to_string(SelectionState::levelCount);
    if (EndlessMode && btnRewardAds) btnRewardAds->onClick.AddListener([this] { showRewardAds(); });
    Time::timeScale = 0.0f;
}

Routine GUIManager::Opening() {
    // Time::timeScale is 0 at this point, so the wait is counted in real time.
    co_await RealTimeWait(0.25);
    if (fadeScript) fadeScript->FadeIn(0.5f);
    // Stops time again in case the scale changed during the wait. This comes at 0.25 s, ahead of
    // the automatic BeginFight at 0.5 s, so it does not undo what that call starts.
    Time::timeScale = 0.0f;
}

Routine GUIManager::DelayedBegin() {
    co_await RealTimeWait(0.5);
    BeginFight();
}

// ---- the fight ----------------------------------------------------------------------------------

void GUIManager::BeginFight() {
    // Beginning starts the opening and the count sound but leaves time and the pause flag alone;
    // ReleaseFight is the step that sets the fighters free.
    RequestInterstitial();
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->StartOpening();
    if (MusicManager::Instance) MusicManager::Instance->PlayCountTick();
}

void GUIManager::ReleaseFight() {
    Time::timeScale = NormalTimeScale();
    GameState::pause = false;
}

void GUIManager::MoveIntoView() {
    if (!cameraTransform) return;
    // Follows the camera in x and y but keeps its own depth: with the camera at (12, 3, -10) and
    // this object at z 5, it moves to (12, 3, 5).
    Vector3 cam = cameraTransform->transform().position();
    Vector3 here = transform().position();
    transform().SetPosition({cam.x, cam.y, here.z});
}

void GUIManager::PauseFight() {
    if (EnemiesManager::Instance) EnemiesManager::Instance->RefreshEnemyList();
    if (MusicManager::Instance && MusicManager::Instance->admusicBG) MusicManager::Instance->admusicBG->Pause();
    // Set before the screens change, so a second OnApplicationPause finds the fight already paused
    // and returns.
    GameState::pause = true;
    MoveIntoView();
    if (GamePlayScreen* hud = GamePlayScreen::Instance.get()) {
        SetActive(hud->GUIPlay, false);
        SetActive(hud->btnPause, false);
    }
    // Two-player solo has its own pause handling, so pauseGameScript stays untouched there, here
    // as well as in click_UnPause.
    if (TwoPlayerSolo) {
        if (SoloModeManager::Instance) SoloModeManager::Instance->clickPause();
    } else if (pauseGameScript) {
        pauseGameScript->gameObject().SetActive(true);
    }
    Time::timeScale = 0.0f;
    ShowEndSize();
    if (AdsManager::Instance) AdsManager::Instance->ShowBottomBanner();
}

void GUIManager::OnApplicationPause(bool paused) {
    // Reacts only to the application being paused, not to its return: the player resumes the fight
    // by hand through click_UnPause.
    if (!paused || !isActiveAndEnabled() || Instance.get() != this) return;
    // A fight that is already paused, won or lost keeps its present screen.
    if (GameState::pause || GameState::win || GameState::lose) return;
    PauseFight();
}

void GUIManager::click_UnPause() {
    if (MusicManager::Instance && MusicManager::Instance->admusicBG) MusicManager::Instance->admusicBG->Play();
    GameState::pause = false;
    // Restores the slow-motion script's normal scale rather than a remembered one, so a slow-down
    // in progress at the pause is not resumed.
    Time::timeScale = NormalTimeScale();
    if (!TwoPlayerSolo && pauseGameScript) pauseGameScript->gameObject().SetActive(false);
    if (GamePlayScreen* hud = GamePlayScreen::Instance.get()) {
        SetActive(hud->GUIPlay, true);
        SetActive(hud->btnPause, true);
    }
    RequestInterstitial();
    if (AdsManager::Instance) AdsManager::Instance->hideBanner();
}

// ---- the end ------------------------------------------------------------------------------------

void GUIManager::EndWon() {
    FightRecording::FightEnded("win");
    StopBackground();
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->HideBanner();
    // Marks the fight as stopped, so that leaving the application now cannot open the pause screen
    // over the result.
    GameState::pause = true;
    MoveIntoView();
    if (TwoPlayerSolo) {
        // The result is passed as a digit: two for a win here, one for a loss in EndLost. Missions
        // and unlocking are skipped in this mode.
        if (SoloModeManager::Instance) SoloModeManager::Instance->ShowResult(PrefKeys::DigitTwo);
    } else {
        if (endGameScript) {
            // The screen is made active before it is asked to show its result.
            endGameScript->gameObject().SetActive(true);
            endGameScript->ShowWin();
        }
        if (MissionManager::Instance) MissionManager::Instance->Evaluate(true, SelectionState::modeKey, SelectionState::levelText);
        // Winning the last level opens the following mode; an empty key means that no mode
        // follows.
        if (endMode && !SelectionState::nextModeKey.empty()) {
            const std::string& next = SelectionState::nextModeKey;
            const std::string first = PrefKeys::LevelRecord(next, PrefKeys::DigitOne);
            // Only a locked record is raised to open, so a result already stored for that first
            // level is not lost.
            if (Preferences::GetInt(first) == PrefKeys::LevelLocked) Preferences::SetInt(first, PrefKeys::LevelOpen);
            Preferences::SetInt(PrefKeys::ModeUnlocked(next), 1);
            Preferences::Save();
            CoinManager::Add(50);
        }
    }
    ShowEndSize();
    Time::timeScale = 0.0f;
    StartRoutine(PostEnd());
}

void GUIManager::EndLost() {
    FightRecording::FightEnded("lose");
    StopBackground();
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->HideBanner();
    GameState::pause = true;
    MoveIntoView();
    if (TwoPlayerSolo) {
        if (SoloModeManager::Instance) SoloModeManager::Instance->ShowResult(PrefKeys::DigitOne);
    } else {
        if (endGameScript) {
            endGameScript->gameObject().SetActive(true);
            endGameScript->ShowLose(EndlessMode);
        }
        // A loss counts for missions only while the level is not yet cleared; EndWon evaluates a
        // win in either case.
        if (!SelectionState::levelCleared && MissionManager::Instance)
            MissionManager::Instance->Evaluate(false, SelectionState::modeKey, SelectionState::levelText);
    }
    StartRoutine(PostEnd());
    ShowEndSize();
    Time::timeScale = 0.0f;
    RequestInterstitial();
}

Routine GUIManager::PostEnd() {
    // Waits in real time, because the end of the fight sets the time scale to 0.
    co_await RealTimeWait(0.5);
    RequestInterstitial();
}

// ---- exits --------------------------------------------------------------------------------------

void GUIManager::click_NextLevel() {
    // The fade takes 0.25 s and the sequence waits 0.5 s, so the screen is covered before the
    // scene changes.
    if (fadeScript) fadeScript->FadeOut(0.25f);
    StartRoutine(NextLevelSequence());
    RequestInterstitial();
}

Routine GUIManager::NextLevelSequence() {
    co_await RealTimeWait(0.5);
    // endMode was fixed in Start, so it still describes the level just played.
    if (endMode) {
        std::optional<MODEINFO> next = SelectionState::FindMode(SelectionState::nextModeKey);
        if (!next) {
            // No mode follows (or no table is known): back to the level list rather than a dead end.
            Preferences::SetInt(PrefKeys::ReturnToLevels, 1);
            Preferences::Save();
            SceneManager::LoadScene(0);
            co_return;
        }
        // The key has to change first, because the scene name below is built from it.
        SelectionState::modeKey = next->key;
        SelectionState::levelCount = next->levelCount;
        SelectionState::nextModeKey = next->nextModeKey;
        SelectionState::modeTitle = next->title;
        SceneManager::LoadScene(PrefKeys::LevelScene(SelectionState::modeKey, 1));
        SelectionState::levelText = std::string(PrefKeys::DigitOne);  // (a const char* assignment trips a false -Wrestrict in g++ 12)
        SelectionState::levelCleared = false;
    } else {
        // Level "3" leads to 4. Text that cannot be parsed counts as 0 and leads to level 1.
        int n = ParseLevel(SelectionState::levelText) + 1;
        if (SceneManager::GetBuildIndexByName(PrefKeys::LevelScene(SelectionState::modeKey, n)) < 0) {
            // Past the mode's last level (a fight entered by Continue does not count as the mode's
            // end): back to the mode's level list.
            Preferences::SetInt(PrefKeys::ReturnToLevels, 1);
            Preferences::Save();
            SceneManager::LoadScene(0);
            co_return;
        }
        SceneManager::LoadScene(PrefKeys::LevelScene(SelectionState::modeKey, n));
        SelectionState::levelText = std::to_string(n);
        const std::string record = PrefKeys::LevelRecord(SelectionState::modeKey, n);
        int held = Preferences::GetInt(record);
        if (held != PrefKeys::LevelLocked) {
            // Any record that is neither locked nor merely open means the level was cleared
            // before.
            SelectionState::levelCleared = held != PrefKeys::LevelOpen;
        } else {
            // A level reached for the first time is opened in the store, so the level list offers
            // it later too.
            Preferences::SetInt(record, PrefKeys::LevelOpen);
            SelectionState::levelCleared = false;
        }
    }
}

void GUIManager::click_ToLevels() {
    StopBackground();
    if (fadeScript) fadeScript->FadeOut(0.5f);
    StartRoutine(ToLevelsSequence());
    RequestInterstitial();
}

Routine GUIManager::ToLevelsSequence() {
    co_await RealTimeWait(0.5);
    // Leaving by the level list after a win must still open the next level, as NextLevelSequence
    // would have done: winning "3" opens 4. The last level is left out, since EndWon deals with
    // the following mode.
    if (GameState::win && !endMode) {
        const std::string record = PrefKeys::LevelRecord(SelectionState::modeKey, ParseLevel(SelectionState::levelText) + 1);
        if (Preferences::GetInt(record) == PrefKeys::LevelLocked) Preferences::SetInt(record, PrefKeys::LevelOpen);
    }
    // Tells the first scene to show the level list; HomeSequence loads the same scene without
    // setting it.
    Preferences::SetInt(PrefKeys::ReturnToLevels, 1);
    Preferences::Save();
    SceneManager::LoadScene(0);
}

void GUIManager::click_Restart() {
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
    // The restarted fight's Start reads this flag to skip the mission panel and the tips.
    SelectionState::restartRequested = true;
    RequestInterstitial();
}

void GUIManager::clickWatchReplay() { FightRecording::WatchLast(); }

void GUIManager::GoHome() {
    StopBackground();
    // The 0.15 s fade ends before the 0.25 s wait in HomeSequence does.
    if (fadeScript) fadeScript->FadeOut(0.15f);
    StartRoutine(HomeSequence());
    RequestInterstitial();
}

Routine GUIManager::HomeSequence() {
    co_await RealTimeWait(0.25);
    SceneManager::LoadScene(0);
}

// ---- options ------------------------------------------------------------------------------------

void GUIManager::ApplyJoystickSide() {
    // The layout that holds the stick on the chosen side: canvasJoyLeft covers the left half.
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->SetJoystickCanvas(joystickIsLeft);
    // Only the button for the other side is shown: with the stick on the left, btnJoyLeft is
    // hidden and btnJoyRight is visible.
    SetActive(btnJoyLeft, !joystickIsLeft);
    SetActive(btnJoyRight, joystickIsLeft);
}

void GUIManager::changeJoyToRight() {
    // Nothing is stored or laid out again when the stick is already on the right.
    if (!joystickIsLeft) return;
    joystickIsLeft = false;
    Preferences::SetInt(PrefKeys::JoystickLeft, 0);
    Preferences::Save();
    ApplyJoystickSide();
}

void GUIManager::changeJoyToLeft() {
    if (joystickIsLeft) return;
    joystickIsLeft = true;
    Preferences::SetInt(PrefKeys::JoystickLeft, 1);
    Preferences::Save();
    ApplyJoystickSide();
}

void GUIManager::showRewardAds() {
    RequestInterstitial();
    if (!ReviveState::Instance) return;
    // This flag marks a revive as pending, and grant clears it before acting. A second call of
    // grant therefore does nothing, so one request gives at most one revive.
    ReviveState::Instance->revivePlayer = true;
    // The button's parent is hidden as well, which takes the whole offer away even if the video is
    // not watched to the end.
    if (btnRewardAds)
        if (Transform* parent = btnRewardAds->transform().parent()) parent->gameObject().SetActive(false);
    // The reward is the revive: after the video when one plays, at once when none can.
    auto grant = [](bool earned) {
        // The lambda captures nothing and looks the managers up again, because the fight may be
        // gone by the time a video ends.
        if (!ReviveState::Instance || !ReviveState::Instance->revivePlayer) return;
        ReviveState::Instance->revivePlayer = false;
        // A video that was not earned uses up the request without a revive.
        if (earned && GUIManager::Instance) GUIManager::Instance->ContinueAfterRevive();
    };
    AdsManager* ads = AdsManager::Instance.get();
    // A missing ads manager or a refused video grants the revive at once; the cleared flag makes
    // this harmless if grant has already run.
    if (!ads || !ads->ShowRewardedVideo(grant)) grant(true);
}

void GUIManager::ContinueAfterRevive() {
    if (endGameScript) endGameScript->gameObject().SetActive(false);
    // The loss has to be withdrawn, or OnApplicationPause would go on treating the fight as
    // decided.
    GameState::lose = false;
    GameState::pause = false;
    if (MusicManager::Instance) MusicManager::Instance->PlayRandomBackground();
    Time::timeScale = NormalTimeScale();
    // The player is found by tag and its components are tested for the PlayerRevival interface, so
    // this code need not know the fighter's class. The first match is used; without a player or a
    // match, the fight simply resumes.
    if (GameObject* player = GameObject::FindWithTag("Player"))
        for (const auto& c : player->components())
            if (auto* revival = dynamic_cast<PlayerRevival*>(c.get())) {
                revival->RevivePlayer();
                break;
            }
}

// ---- scripted runs ------------------------------------------------------------------------------

void GUIManager::RegisterReadouts() {
    Inspector::Field("GUIManager.endMode", Inspector::Member<GUIManager>([](GUIManager& g) { return g.endMode; }));
    Inspector::Field("GUIManager.joystickIsLeft", Inspector::Member<GUIManager>([](GUIManager& g) { return g.joystickIsLeft; }));
    Inspector::Field("GUIManager.EndlessMode", Inspector::Member<GUIManager>([](GUIManager& g) { return g.EndlessMode; }));
    Inspector::Field("GUIManager.TwoPlayerSolo", Inspector::Member<GUIManager>([](GUIManager& g) { return g.TwoPlayerSolo; }));
    Inspector::Field("GUIManager.modeBoxer", Inspector::Member<GUIManager>([](GUIManager& g) { return g.modeBoxer; }));
    using Op = void (GUIManager::*)();
    // The methods share one signature, so a table of names and pointers is enough; a new action
    // needs only a new row.
    const std::pair<const char*, Op> ops[] = {
        {"BeginFight", &GUIManager::BeginFight},         {"ReleaseFight", &GUIManager::ReleaseFight},
        {"PauseFight", &GUIManager::PauseFight},         {"click_UnPause", &GUIManager::click_UnPause},
        {"EndWon", &GUIManager::EndWon},                 {"EndLost", &GUIManager::EndLost},
        {"click_NextLevel", &GUIManager::click_NextLevel}, {"click_ToLevels", &GUIManager::click_ToLevels},
        {"click_Restart", &GUIManager::click_Restart},   {"GoHome", &GUIManager::GoHome},
        {"changeJoyToLeft", &GUIManager::changeJoyToLeft}, {"changeJoyToRight", &GUIManager::changeJoyToRight},
        {"ApplyJoystickSide", &GUIManager::ApplyJoystickSide}, {"showRewardAds", &GUIManager::showRewardAds},
        {"ContinueAfterRevive", &GUIManager::ContinueAfterRevive},
    };
    for (const auto& [name, op] : ops) {
        // Each row is published under the class name, for example "GUIManager.EndWon".
        Inspector::Call(std::string("GUIManager.") + name, Inspector::Op<GUIManager>(op));
    }
}

}  // namespace fs
