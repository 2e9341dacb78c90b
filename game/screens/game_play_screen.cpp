/*
 * Takes the display from the ready countdown to the result banner. Awake and Start hide the
 * controls and settle the two-player and endless variants; BeginReadyCountdown shows the controls
 * and starts a routine that releases the fight through GUIManager. From then on Update handles the
 * pause key, the health bar and, outside endless mode, the clock that IsWithinTime later judges.
 * Pausing and resuming are passed on to GUIManager rather than done here.
 */
#include "game/screens/game_play_screen.hpp"

#include <algorithm>

#include "platform/input/input.hpp"
#include "platform/services/application.hpp"

#include "game/camera/slow_motion_script.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/menus/music_manager.hpp"
#include "game/screens/animated_title.hpp"
#include "game/screens/pause_game_script.hpp"
#include "game/fighters/player_control.hpp"
#include "game/services/ads_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void GamePlayScreen::Awake() {
    if (!Instance) Instance = this;
    elapsedTime = 0.0f;
    ShowCoins(CoinManager::coins);
    SetActive(GUIPlay, false);
    // A wired second-player canvas is what marks a two-player fight; Start and BeginReadyCountdown
    // rely on this flag.
    twoPlayer = static_cast<bool>(CanvasPlayerSecond);
    SetActive(btnPause, false);
}

void GamePlayScreen::Start() {
    endlessMode = GUIManager::Instance && GUIManager::Instance->EndlessMode;
    if (endlessMode) {
        if (txtCoin) {
            txtCoin->gameObject().SetActive(false);
            // Its plate and coin go with it: an empty box would read as a broken counter.
            if (Transform* box = txtCoin->transform().parent(); box && box->gameObject().name() == "HudCoinBox") box->gameObject().SetActive(false);
        }
        // Both objects are found by name. If either is missing, endlessCaption stays null and no
        // caption is set.
        if (Transform* box = transform().Find("HudCounterBox"))
            if (Transform* label = box->Find("HudCounterLabel")) {
                endlessCaption = label->gameObject().GetComponent<Text>();
                if (endlessCaption) endlessCaption->SetText(Strings::Get("EndlessCounterCaption"));
            }
    }
    if (twoPlayer) SetActive(CanvasPlayerSecond, false);
}

void GamePlayScreen::PauseKeys() {
    const bool held = Input::GetAxis("Pause") > 0.5f;
    // Only the step from released to held counts, so holding the key acts once. The state is
    // stored before the early return; otherwise a release would go unnoticed and the next press
    // would be ignored.
    const bool pressed = held && !pauseKeyHeld_;
    pauseKeyHeld_ = held;
    if (!pressed) return;
    // The button is hidden until the countdown ends, so the key cannot pause before then. The
    // return keeps one press from pausing and then resuming at once.
    if (btnPause && btnPause->activeInHierarchy()) {
        clickPause();
        return;
    }
    GUIManager* gui = GUIManager::Instance.get();
    if (gui && gui->pauseGameScript && gui->pauseGameScript->gameObject().activeInHierarchy()) gui->click_UnPause();
}

void GamePlayScreen::Update() {
    PauseKeys();
    // Updated ahead of the returns below, so the bar also follows the health in endless fights and
    // after the outcome. 45 percent fills 0.45 of it.
    if (playerHealthFill && PlayerControl::Instance)
        playerHealthFill->fillAmount = std::clamp(static_cast<float>(PlayerControl::Instance->PlayerHealthPercent()) / 100.0f, 0.0f, 1.0f);
    if (endlessMode) return;
    if (GameState::win || GameState::lose || GameState::pause) return;
    elapsedTime += Time::deltaTime;
    // The cast drops the fraction: 12.9 seconds show as 12.
    ShowCounter(static_cast<int>(elapsedTime));
}

void GamePlayScreen::ShowCoins(int coins) {
    if (txtCoin) txtCoin->SetText(std::to_string(coins));
}

void GamePlayScreen::ShowCounter(int value) {
    if (txtTime) txtTime->SetText(Strings::Get("TextSeparator") + std::to_string(value));
}

// Every banner method ends here, so each banner shown also requests an interstitial.
void GamePlayScreen::ShowBanner(const std::string& text) {
    if (panelWin_Lose) panelWin_Lose->Show(text);
    RequestInterstitial();
}

void GamePlayScreen::ShowWinBanner() { ShowBanner(Strings::Get("WinBannerText")); }
void GamePlayScreen::ShowLoseBanner() { ShowBanner(Strings::Get("LoseBannerText")); }
void GamePlayScreen::ShowPlayerBanner(const std::string& playerDigit) {
    ShowBanner(Strings::Get("PlayerBannerPrefix") + playerDigit + Strings::Get("PlayerBannerSuffix"));
}
void GamePlayScreen::ShowTextBanner(const std::string& text) { ShowBanner(text); }
// Hides only the label, which AnimatedTitle::Show turns on again for the next banner.
void GamePlayScreen::HideBanner() {
    if (panelWin_Lose && panelWin_Lose->txtNumber) panelWin_Lose->txtNumber->gameObject().SetActive(false);
}

void GamePlayScreen::BeginReadyCountdown() {
    if (countdownready) countdownready->gameObject().SetActive(true);
    SetActive(GUIPlay, true);
    if (twoPlayer) SetActive(CanvasPlayerSecond, true);
    StartRoutine(ReadyCountdown());
}

Routine GamePlayScreen::ReadyCountdown() {
    // Three numbers and the go text last one second each, four in all, in real time, so a stopped
    // or slowed game clock does not stretch them.
    for (const char* step : {"3", PrefKeys::DigitTwo, PrefKeys::DigitOne}) {
        if (countdownready) countdownready->Show(step);
        co_await RealTimeWait(1);
    }
    if (countdownready) countdownready->Show(Strings::Get("CountdownGo"));
    co_await RealTimeWait(1);
    if (MusicManager::Instance) MusicManager::Instance->PlayRandomBackground();
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->camstart = false;
    if (countdownready) {
        if (countdownready->txtNumber) countdownready->txtNumber->gameObject().SetActive(false);
        countdownready->gameObject().SetActive(false);
    }
    if (GUIManager::Instance) GUIManager::Instance->ReleaseFight();
    // Shown only after the fight is released, which is also what makes the pause key start to
    // work.
    SetActive(btnPause, true);
    // The countdown runs on while the player is away; the fight it releases waits for them, paused.
    if (Application::isPaused() && GUIManager::Instance) GUIManager::Instance->PauseFight();
}

void GamePlayScreen::SetJoystickCanvas(bool leftCanvasActive) {
    // One canvas is the opposite of the other. Without a left one the call does nothing, and the
    // right one keeps its state.
    if (!canvasJoyLeft) return;
    canvasJoyLeft->SetActive(leftCanvasActive);
    SetActive(canvasJoyRight, !leftCanvasActive);
}

// The limit is inclusive and uses the unrounded clock: for 15, 15.0 passes and 15.2 fails,
// although the counter shows 15 for both.
bool GamePlayScreen::IsWithinTime(int seconds) const { return elapsedTime <= static_cast<float>(seconds); }

void GamePlayScreen::clickPause() {
    if (GUIManager::Instance) GUIManager::Instance->PauseFight();
    RequestInterstitial();
}

}  // namespace fs
