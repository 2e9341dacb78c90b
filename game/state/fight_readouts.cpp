#include "game/state/fight_readouts.hpp"

#include "game/camera/camera_script.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/core/inspector.hpp"
#include "platform/render/camera.hpp"

namespace fs {


void RegisterFightReadouts() {
    RegisterGameStateReadouts();
    GUIManager::RegisterReadouts();
    EnemiesManager::RegisterReadouts();
    Inspector::Field("GamePlayScreen.elapsedTime", Inspector::Member<GamePlayScreen>([](GamePlayScreen& s) { return s.elapsedTime; }));
    Inspector::Field("GamePlayScreen.twoPlayer", Inspector::Member<GamePlayScreen>([](GamePlayScreen& s) { return s.twoPlayer; }));
    Inspector::Field("SlowMotionScript.slowActive", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.slowActive; }));
    Inspector::Field("SlowMotionScript.deathHold", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.deathHold; }));
    Inspector::Field("SlowMotionScript.camstart", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.camstart; }));
    Inspector::Field("SlowMotionScript.timeScale", Inspector::Member<SlowMotionScript>([](SlowMotionScript& s) { return s.timeScale; }));
    Inspector::Field("CameraScript.smoothing", Inspector::Member<CameraScript>([](CameraScript& s) { return s.smoothing; }));
    Inspector::Field("Camera.orthographicSize", []() -> std::optional<InspectValue> {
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
    // The outcome flags, as the enemies manager and the player's death set them.
    Inspector::Call("GameState.SetWin", [] {
        if (!GameState::lose) GameState::win = true;
        return true;
    });
    Inspector::Call("GameState.SetLose", [] {
        if (!GameState::win) GameState::lose = true;
        return true;
    });
}

}  // namespace fs
