/*
 * Registers the fight's values and actions with the Inspector under dotted names, so that a
 * scripted run can read and drive a fight from outside. The state records, the GUI manager and the
 * enemies manager add their own entries first; those for the HUD, slow motion and camera follow
 * here. The value entries spelled out below work out their result at the moment of reading and
 * give no value while an object they need is absent. The action entries show a banner, call a
 * method or set an outcome flag.
 */
#include "game/state/fight_readouts.hpp"

#include "game/camera/camera_script.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/screens/animated_title.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/strings.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/core/inspector.hpp"
#include "platform/render/camera.hpp"

namespace fs {


void RegisterFightReadouts() {
    RegisterGameStateReadouts();
    GUIManager::RegisterReadouts();
    EnemiesManager::RegisterReadouts();
    // The lambda takes the field from the object it is handed, so no value is captured at
    // registration.
    Inspector::Field("GamePlayScreen.elapsedTime", Inspector::Member<GamePlayScreen>([](GamePlayScreen& s) { return s.elapsedTime; }));
    Inspector::Field("GamePlayScreen.twoPlayer", Inspector::Member<GamePlayScreen>([](GamePlayScreen& s) { return s.twoPlayer; }));
    Inspector::Field("SlowMotionScript.slowActive", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.slowActive; }));
    Inspector::Field("SlowMotionScript.deathHold", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.deathHold; }));
    Inspector::Field("SlowMotionScript.camstart", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.camstart; }));
    Inspector::Field("SlowMotionScript.timeScale", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.timeScale; }));
    Inspector::Field("CameraScript.smoothing", Inspector::Member<CameraScript>([](CameraScript& s) { return s.smoothing; }));
    Inspector::Field("Camera.orthographicSize", []() -> std::optional<InspectValue> {
        // The main camera is looked up on each read, since a scene load can replace it; without
        // one the entry has no value.
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        return InspectValue(static_cast<double>(cam->orthographicSize));
    });
    Inspector::Call("SlowMotionScript.HitSlowMotion", Inspector::Op<SlowMotionScript>(&SlowMotionScript::HitSlowMotion));
    Inspector::Call("SlowMotionScript.DeathSlowMotion", Inspector::Op<SlowMotionScript>(&SlowMotionScript::DeathSlowMotion));
    Inspector::Call("SlowMotionScript.ShowEndSize", Inspector::Op<SlowMotionScript>(&SlowMotionScript::ShowEndSize));
    Inspector::Call("GamePlayScreen.clickPause", Inspector::Op<GamePlayScreen>(&GamePlayScreen::clickPause));
    Inspector::Call("GamePlayScreen.ShowWinBanner", Inspector::Op<GamePlayScreen>(&GamePlayScreen::ShowWinBanner));
    Inspector::Call("GamePlayScreen.ShowLoseBanner", Inspector::Op<GamePlayScreen>(&GamePlayScreen::ShowLoseBanner));
    // The banner of a mode's last level won: the mode's title and the completion suffix.
    Inspector::Call("GamePlayScreen.ShowCompletionBanner", [] {
        // False tells the caller that there is no HUD and nothing was shown.
        if (!GamePlayScreen::Instance) return false;
        GamePlayScreen::Instance->ShowTextBanner(SelectionState::PlayedModeTitle() + Strings::Get("CompletionSuffix"));
        return true;
    });
    // Whether the banner's text, as last drawn, keeps clear of the stars at its ends.
    Inspector::Field("GamePlayScreen.bannerClearOfStars", []() -> std::optional<InspectValue> {
        GamePlayScreen* hud = GamePlayScreen::Instance.get();
        // A missing HUD, panel or text ends in a null box, and so in "no value" rather than a
        // misleading false.
        Text* caption = hud && hud->panelWin_Lose ? hud->panelWin_Lose->txtNumber.get() : nullptr;
        RectTransform* box = caption ? caption->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!box) return std::nullopt;
        // 125 units stay free at each end: a box 800 wide leaves 550, and a text drawn exactly 550
        // wide still passes.
        return Inspector::ToValue(caption->drawnWidth() <= box->sizeDelta.x - 2.0f * 125.0f);
    });
    // How many lines the banner's text took when it was last drawn.
    Inspector::Field("GamePlayScreen.bannerLines", []() -> std::optional<InspectValue> {
        GamePlayScreen* hud = GamePlayScreen::Instance.get();
        if (!hud || !hud->panelWin_Lose || !hud->panelWin_Lose->txtNumber) return std::nullopt;
        return Inspector::ToValue(hud->panelWin_Lose->txtNumber->lineCount());
    });
    // The outcome flags, as the enemies manager and the player's death set them.
    Inspector::Call("GameState.SetWin", [] {
        // The first outcome stands: a win asked for after a loss is ignored, yet the call still
        // returns true. Only the flag changes here; EndWon is not called.
        if (!GameState::lose) GameState::win = true;
        return true;
    });
    Inspector::Call("GameState.SetLose", [] {
        // The mirrored test keeps these two calls from ever setting both flags.
        if (!GameState::win) GameState::lose = true;
        return true;
    });
}

}  // namespace fs
