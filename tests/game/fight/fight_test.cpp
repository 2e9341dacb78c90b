// The fight scene's controller, camera and screens, driven frame by frame on the manual clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/content.hpp"
#include "game/camera/camera_script.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/fighters/movement_script.hpp"
#include "platform/physics/rigidbody_2d.hpp"
#include "game/menus/coin_manager.hpp"
#include "game/screens/fade_script.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "game/screens/animated_title.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/camera.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/headless_game.hpp"
#include "platform/store/preferences.hpp"
#include "platform/ui/graphic.hpp"

using namespace fs;

namespace {
// The real content, headless, in a fresh data folder, at a chosen frame rate; the Arena by default.
struct Fight : HeadlessGame {
    // A session that fails to start is reported with its own error text, but the test body still
    // runs on, since this is an expectation and not an assertion.
    explicit Fight(int fps = 60) : HeadlessGame(GameContent(), FLAILSTICK_CONTENT_DIR, fps) {
        EXPECT_TRUE(session()) << error();
    }
    // Loading is a step of its own so that a test can first write the preferences and selection
    // state that the scene reads when it starts.
    void Load(const char* scene = "Arena") { HeadlessGame::Load(scene); }
};
}  // namespace

// At eight frames a second each frame is 0.125 s, a quarter of the fade. Alpha therefore goes 255
// * 0.75 = 191.25, then 127.5, then 63.75, each cut down to a whole number.
TEST(FadeScript, AHalfSecondFadeInAtEightFramesASecond) {
    Fight f(8);
    f.Load();
    f.Frames(4);  // past the scene's own opening fade-in, which would restart ours
    FadeScript& fade = *GUIManager::Instance->fadeScript;
    fade.FadeIn(0.5f);
    std::vector<int> alphas;
    for (int i = 0; i < 4; ++i) {
        f.Frames(1);
        alphas.push_back(fade.currentColor.a);
    }
    EXPECT_EQ(alphas[0], 191);
    EXPECT_EQ(alphas[1], 127);
    EXPECT_EQ(alphas[2], 63);
    EXPECT_EQ(alphas[3], 63) << "the last frame writes nothing more";
    // The fade counts as finished, and clicks pass again, although the colour still holds alpha
    // 63: the end is decided by time and not by alpha reaching zero.
    EXPECT_FALSE(fade.fadingIn);
    EXPECT_FALSE(fade.blockClick->activeSelf());
    // A quarter second is two frames at this rate, so the four frames that follow run well past
    // the end of the fade.
    fade.FadeOut(0.25f);
    f.Frames(4);
    EXPECT_TRUE(fade.blockClick->activeSelf()) << "a covered screen keeps blocking";
}

TEST(FightFlow, CountdownReleasesTheFightAfterFourRealSeconds) {
    Fight f;
    f.Load();
    // Time alone must not start the fight: until BeginFight the scene stays paused at time scale
    // 0. The countdown therefore cannot be measured in scaled time.
    f.Seconds(1.0);
    EXPECT_TRUE(GameState::pause);
    EXPECT_EQ(Time::timeScale, 0.0f);
    GUIManager::Instance->BeginFight();
    // 3.9 s and then 0.2 s more put one check on each side of the four-second mark.
    f.Seconds(3.9);
    EXPECT_TRUE(GameState::pause) << "still counting";
    EXPECT_FALSE(GamePlayScreen::Instance->btnPause->activeSelf());
    f.Seconds(0.2);
    EXPECT_FALSE(GameState::pause);
    // The running speed is the one SlowMotionScript holds, so compare with that field and not with
    // 1.
    EXPECT_EQ(Time::timeScale, SlowMotionScript::Instance->timeScale);
    EXPECT_TRUE(GamePlayScreen::Instance->btnPause->activeSelf());
    EXPECT_FALSE(SlowMotionScript::Instance->camstart);

    // 12.7 s of fight time shows 12; pausing stops the clock.
    GamePlayScreen& hud = *GamePlayScreen::Instance;
    // One frame's step is taken off because the next frame adds it back, which lands the clock on
    // 12.7. The text must then cut the fraction off: rounding would show 13.
    hud.elapsedTime = 12.7f - Time::deltaTime;
    f.Frames(1);
    EXPECT_EQ(hud.txtTime->text, Strings::Get("TextSeparator") + "12");
    f.Seconds(2.0);  // the opening zoom has settled by now
    GUIManager::Instance->PauseFight();
    float frozen = hud.elapsedTime;
    f.Seconds(1.0);
    EXPECT_EQ(hud.elapsedTime, frozen);
    EXPECT_FLOAT_EQ(Camera::main()->orthographicSize, 14.0f);
    // The two seconds run since 12.7 have carried the clock past 14. The checks below show that
    // the limit itself still counts as within time: 15.0 passes and 15.01 does not.
    EXPECT_FALSE(hud.IsWithinTime(14));
    hud.elapsedTime = 15.0f;
    EXPECT_TRUE(hud.IsWithinTime(15));
    hud.elapsedTime = 15.01f;
    EXPECT_FALSE(hud.IsWithinTime(15));
}

TEST(SlowMotion, HitsKeepItOnUntilAFifthOfASecondAfterTheLast) {
    Fight f;
    f.Load();
    f.Frames(2);
    GUIManager::Instance->BeginFight();
    f.Seconds(4.1);
    SlowMotionScript& slow = *SlowMotionScript::Instance;
    // Five hits come 0.1 s apart, and the state is checked after each. An earlier hit's ending
    // must not switch off the slow motion that a later hit has prolonged.
    for (int i = 0; i < 5; ++i) {
        slow.HitSlowMotion();
        f.Seconds(0.1);
        EXPECT_TRUE(slow.slowActive) << "hit " << i;
    }
    EXPECT_FLOAT_EQ(Time::timeScale, slow.timeSacleOnHit);
    // With the 0.1 s already run in the last round of the loop, this is 0.55 s after the last hit.
    f.Seconds(0.45);
    EXPECT_FALSE(slow.slowActive);
    // The flag may drop before the time scale is put back, so one more frame is allowed before the
    // normal speed is expected.
    f.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale, slow.timeScale);

    // A death holds slow motion for 0.8 s of real time.
    slow.HitSlowMotion();
    // The death comes on top of a hit that is still active, and the hit's shorter wait must not
    // end the longer hold. The checks at 0.7 s and 0.9 s stand on either side of 0.8 s.
    slow.DeathSlowMotion();
    f.Seconds(0.7);
    EXPECT_TRUE(slow.slowActive);
    f.Seconds(0.2);
    EXPECT_FALSE(slow.slowActive);
}

TEST(CameraScript, ViewportTestIsStrictlyInsideTheLowerLeftSevenTenths) {
    Fight f;
    f.Load();
    Camera& cam = *Camera::main();
    struct Case {
        float vx, vy;
        bool inside;
    };
    // The y values 0.69 and 0.71 enclose the upper limit of 0.7, and x = -0.01 shows that a point
    // just off the left edge is refused too.
    for (const Case& c : {Case{0.05f, 0.05f, true}, Case{0.75f, 0.5f, false}, Case{0.5f, 0.69f, true}, Case{0.5f, 0.71f, false},
                          Case{-0.01f, 0.5f, false}}) {
        // Going from viewport to world through the camera itself keeps the cases valid wherever
        // the camera stands and however far it is zoomed.
        Vector3 world = cam.ViewportToWorldPoint({c.vx, c.vy, 0});
        EXPECT_EQ(CameraScript::IsInView(world), c.inside) << c.vx << "," << c.vy;
    }
}

TEST(GUIManagerExits, LastLevelWinUnlocksTheNextModeKeepsItsStarsAndPays) {
    Fight f;
    // Level 10 of 10 makes this the mode's last level, which the endMode assertion below confirms.
    // The selection has to be in place before the scene loads.
    SelectionState::modeKey = "Street";
    SelectionState::levelText = "10";
    SelectionState::levelCount = 10;
    SelectionState::nextModeKey = "Dojo";
    // Two stars already stand on the next mode's first level, and unlocking must not overwrite
    // them. Reading them back below as "Dojo1" also pins down how the record's key is built.
    Preferences::SetInt(PrefKeys::LevelRecord("Dojo", 1), 2);
    CoinManager::coins = 100;
    f.Load();
    f.Frames(2);
    ASSERT_TRUE(GUIManager::Instance->endMode);
    GUIManager::Instance->EndWon();
    EXPECT_EQ(Preferences::GetInt("Dojo1"), 2);
    EXPECT_EQ(Preferences::GetInt(PrefKeys::ModeUnlocked("Dojo")), 1);
    // The win pays 50: 100 + 50 = 150, both in memory and in the stored preference.
    EXPECT_EQ(CoinManager::coins, 150);
    EXPECT_EQ(Preferences::GetInt("Coins"), 150);
    // Winning has to save by itself, so nothing may be left waiting for a later save.
    EXPECT_FALSE(Preferences::hasUnsavedChanges());
    EXPECT_EQ(Time::timeScale, 0.0f);
    GUIManager::Instance->EndWon();
    EXPECT_EQ(CoinManager::coins, 200) << "paid on every win of a last level";
}

TEST(GUIManagerExits, NextLevelReadsTheRecordOfTheLevelItEnters) {
    struct Case {
        int held;
        bool cleared;
        int after;
    };
    // A held 3 counts as cleared and is kept. A 4 marks a level that is open but not yet won, so
    // it is kept and not cleared. A 0, no record yet, becomes 4 on entry.
    for (const Case& c : {Case{3, true, 3}, Case{4, false, 4}, Case{0, false, 4}}) {
        // Each case gets its own game and data folder, so a record written by one cannot reach the
        // next.
        Fight f;
        SelectionState::modeKey = "Street";
        SelectionState::levelText = "3";
        SelectionState::levelCount = 5;
        Preferences::SetInt("Street4", c.held);
        f.Load();
        f.Frames(2);
        GUIManager::Instance->click_NextLevel();
        f.Seconds(0.6);
        EXPECT_EQ(SelectionState::levelText, "4");
        EXPECT_EQ(SelectionState::levelCleared, c.cleared) << c.held;
        EXPECT_EQ(Preferences::GetInt("Street4"), c.after);
    }
}

TEST(GUIManagerExits, ToLevelsUnlocksTheNextLevelOnlyAfterAWin) {
    for (bool won : {false, true}) {
        Fight f;
        SelectionState::modeKey = "Street";
        SelectionState::levelText = "1";
        SelectionState::levelCount = 5;
        f.Load();
        f.Frames(2);
        // The flag is set directly, without going through EndWon, so that it alone decides whether
        // the next level is unlocked.
        GameState::win = won;
        GUIManager::Instance->click_ToLevels();
        // Up to the moment the level list is asked for (it resets the flag as it opens).
        for (int i = 0; i < 120 && !SceneManager::loadPending(); ++i) f.Frames(1);
        // The loop also stops after 120 frames, two seconds at this rate. Without this check a
        // load that was never asked for would go unnoticed.
        ASSERT_TRUE(SceneManager::loadPending());
        // Level 2 gets the open-but-not-won mark 4 after a win; otherwise it has no record and
        // reads as 0.
        EXPECT_EQ(Preferences::GetInt("Street2"), won ? 4 : 0);
        EXPECT_EQ(Preferences::GetInt(PrefKeys::ReturnToLevels), 1);
        EXPECT_FALSE(Preferences::hasUnsavedChanges());
    }
}

TEST(GUIManagerExits, RestartIsConsumedByOneFightStart) {
    Fight f;
    Preferences::SetInt(PrefKeys::NeverShowTips, 1);  // the missions come first, not the control tips
    f.Load();
    f.Frames(2);
    GUIManager::Instance->click_Restart();
    // The click only raises the request. The fight start that runs in the next frame uses it up
    // and skips the missions.
    EXPECT_TRUE(SelectionState::restartRequested);
    f.Frames(1);
    EXPECT_FALSE(SelectionState::restartRequested);
    EXPECT_FALSE(GUIManager::Instance->MissionPanel->activeSelf());
    f.Seconds(0.6);
    EXPECT_TRUE(GamePlayScreen::Instance->countdownready->gameObject().activeSelf()) << "began after 0.5 s";
    f.Load();
    f.Frames(1);
    EXPECT_TRUE(GUIManager::Instance->MissionPanel->activeSelf()) << "a later normal entry shows the missions";
}

TEST(GUIManagerOptions, TheJoystickSideIsSavedAndTheSameSideWritesNothing) {
    Fight f;
    Preferences::SetInt(PrefKeys::NeverShowTips, 1);  // the control tips would store the side on opening
    f.Load();
    f.Frames(2);
    GUIManager& gui = *GUIManager::Instance;
    ASSERT_FALSE(gui.joystickIsLeft);
    EXPECT_TRUE(GamePlayScreen::Instance->canvasJoyLeft->activeSelf() == gui.joystickIsLeft);
    // The right side is already in use, so this call must leave no key behind at all, not even one
    // holding the default.
    gui.changeJoyToRight();
    EXPECT_FALSE(Preferences::HasKey(PrefKeys::JoystickLeft));
    gui.changeJoyToLeft();
    EXPECT_EQ(Preferences::GetInt(PrefKeys::JoystickLeft), 1);
    EXPECT_TRUE(GamePlayScreen::Instance->canvasJoyLeft->activeSelf());
    EXPECT_FALSE(GamePlayScreen::Instance->canvasJoyRight->activeSelf());
    // The button on show is the one for the side not in use.
    EXPECT_TRUE(gui.btnJoyRight->activeSelf());
    EXPECT_FALSE(gui.btnJoyLeft->activeSelf());
}

TEST(SlowMotion, AZoomRequestTakesAQuarterSecondToApplyAndASwitchRestartsIt) {
    Fight f;
    f.Load();
    f.Frames(2);
    GUIManager::Instance->BeginFight();
    f.Seconds(6.0);  // countdown over, opening zoom settled
    SlowMotionScript& slow = *SlowMotionScript::Instance;
    slow.lookedPlayer = true;
    f.Frames(1);
    ASSERT_TRUE(slow.zoomInRequested);
    // 0.3 s is just over the quarter second a request needs before it applies.
    f.Seconds(0.3);
    EXPECT_TRUE(slow.zoomInActive);

    // The farthest fighter leaves the picture: zoom-out is asked for, and for a quarter second
    // neither zoom applies; then the view widens with scaled time.
    slow.lookedPlayer = false;
    CameraScript::Instance->SetEnabled(false);  // keep the camera from re-deciding lookedPlayer
    f.Frames(1);
    EXPECT_TRUE(slow.zoomOutRequested);
    EXPECT_FALSE(slow.zoomInActive);
    EXPECT_FALSE(slow.zoomOutActive);
    float before = slow.size();
    // Together with the frame above this is about 0.22 s since the request, still short of a
    // quarter second, so the size must not have moved. The next 0.1 s takes it past.
    f.Seconds(0.2);
    EXPECT_FLOAT_EQ(slow.size(), before);
    f.Seconds(0.1);
    EXPECT_TRUE(slow.zoomOutActive);
    f.Seconds(0.5);
    EXPECT_GT(slow.size(), before);
    EXPECT_LE(slow.size(), slow.ortgSizeMax);
}

namespace fs {
namespace {

// The arena lies around the centre line y = 0, where the fighters' gravity turns over: a fighter
// let go in the upper half falls to the ceiling, one in the lower half to the floor.
TEST(Arena, FightersFallToTheSurfaceOfTheHalfTheyAreIn) {
    Fight f;
    f.Load();
    f.Frames(2);
    GUIManager::Instance->BeginFight();
    f.Seconds(5.0);  // the countdown is over
    GameObject* floor = GameObject::Find("Arena/Floor");
    GameObject* ceiling = GameObject::Find("Arena/Ceiling");
    ASSERT_TRUE(floor && ceiling);
    EXPECT_LT(floor->transform().position().y, 0.0f);
    EXPECT_NEAR(floor->transform().position().y, -ceiling->transform().position().y, 1e-3f) << "the line is halfway";

    // Lift one dummy wholly into the upper half, and leave the other where it stands.
    GameObject* high = GameObject::Find("Dummy1");
    GameObject* low = GameObject::Find("Dummy2");
    ASSERT_TRUE(high && low);
    std::vector<Rigidbody2D*> bodies;
    high->GetComponentsInChildren(bodies, true);
    // Every body is raised by the same 9 units, so the parts keep their places relative to each
    // other and the joints are not stretched. Speeds are cleared so that the later movement comes
    // from gravity.
    for (Rigidbody2D* b : bodies) {
        b->SetPosition({b->position().x, b->position().y + 9.0f});
        b->SetVelocity({});
    }
    MovementScript* highMove = high->GetComponent<MovementScript>();
    MovementScript* lowMove = low->GetComponent<MovementScript>();
    const float highStart = highMove->CentrePosition().y;
    // If the lift did not bring the centre above y = 0, the checks below would prove nothing, so
    // the test stops here.
    ASSERT_GT(highStart, 0.0f);
    f.Seconds(2.5);
    EXPECT_TRUE(highMove->gravityInverted);
    EXPECT_FALSE(lowMove->gravityInverted);
    EXPECT_GT(highMove->CentrePosition().y, highStart + 1.0f) << "fell up towards the ceiling";
    EXPECT_LT(lowMove->CentrePosition().y, 0.0f);
}

}  // namespace
}  // namespace fs
