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

namespace {
template <typename T, typename Pick>
Inspector::Getter Member(Pick pick) {
    return [pick]() -> std::optional<InspectValue> {
        if (!T::Instance) return std::nullopt;
        return Inspector::ToValue(pick(*T::Instance));
    };
}
template <typename T>
Inspector::Handler Op(void (T::*op)()) {
    return [op]() {
        if (!T::Instance) return false;
        ((*T::Instance).*op)();
        return true;
    };
}
}  // namespace

void RegisterFightReadouts() {
    RegisterGameStateReadouts();
    GUIManager::RegisterReadouts();
    EnemiesManager::RegisterReadouts();
    Inspector::Field("GamePlayScreen.elapsedTime", Member<GamePlayScreen>([](GamePlayScreen& s) { return s.elapsedTime; }));
    Inspector::Field("GamePlayScreen.twoPlayer", Member<GamePlayScreen>([](GamePlayScreen& s) { return s.twoPlayer; }));
    Inspector::Field("SlowMotionScript.slowActive", Member<SlowMotionScript>([](SlowMotionScript& s) { return s.slowActive; }));
    Inspector::Field("SlowMotionScript.deathHold", Member<SlowMotionScript>([](SlowMotionScript& s) { return s.deathHold; }));
    Inspector::Field("SlowMotionScript.camstart", Member<SlowMotionScript>([](SlowMotionScript& s) { return s.camstart; }));
    Inspector::Field("SlowMotionScript.timeScale", Member<SlowMotionScript>([](SlowMotionScript& s) { return s.timeScale; }));
    Inspector::Field("CameraScript.smoothing", Member<CameraScript>([](CameraScript& s) { return s.smoothing; }));
    Inspector::Field("Camera.orthographicSize", []() -> std::optional<InspectValue> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        return InspectValue(static_cast<double>(cam->orthographicSize));
    });
    Inspector::Call("SlowMotionScript.HitSlowMotion", Op<SlowMotionScript>(&SlowMotionScript::HitSlowMotion));
    Inspector::Call("SlowMotionScript.DeathSlowMotion", Op<SlowMotionScript>(&SlowMotionScript::DeathSlowMotion));
    Inspector::Call("SlowMotionScript.ShowEndSize", Op<SlowMotionScript>(&SlowMotionScript::ShowEndSize));
    Inspector::Call("GamePlayScreen.clickPause", Op<GamePlayScreen>(&GamePlayScreen::clickPause));
    Inspector::Call("GamePlayScreen.ShowWinBanner", Op<GamePlayScreen>(&GamePlayScreen::ShowWinBanner));
    Inspector::Call("GamePlayScreen.ShowLoseBanner", Op<GamePlayScreen>(&GamePlayScreen::ShowLoseBanner));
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
