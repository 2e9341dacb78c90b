// The two-player panels: which panel shows when, what the end panel says, and the second player's
// stick hidden while a panel is up.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/solo_mode_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/run/headless_driver.hpp"
#include "platform/ui/graphic.hpp"

using namespace fs;

namespace {
// Puts a SoloModeManager on a headless runtime with stand-alone objects for the two panels, the
// title and the second stick, then runs one frame before a test looks. The tests drive the manager
// through its public calls and read the result from each object's active flag and from the title's
// text. The raw pointers own nothing: the runtime in `d` holds the objects, so they are good only
// while this struct lives.
struct Panels {
    HeadlessDriver d;
    SoloModeManager* solo = nullptr;
    GameObject *pause = nullptr, *end = nullptr, *stick = nullptr;
    Text* title = nullptr;
    Panels() {
        std::string error;
        EXPECT_TRUE(Strings::Load(std::string(FLAILSTICK_CONTENT_DIR) + "/data/strings.json", error)) << error;
        d.runtime().BeginBuild();
        pause = &GameObject::Create("SoloModePauseGame");
        end = &GameObject::Create("SoloModeEndgame");
        stick = &GameObject::Create("CanvasPlayer2");
        title = &GameObject::Create("txtTitle", &end->transform()).AddComponent<Text>();
        solo = &GameObject::Create("SoloModeManager").AddComponent<SoloModeManager>();
        // The references are set before EndBuild and the first frame, so the manager has them by
        // the time it runs.
        solo->SoloModePauseGame = pause;
        solo->SoloModeEndgame = end;
        solo->CanvasPlayer2 = stick;
        solo->txtTitle = title;
        d.runtime().EndBuild();
        d.StepFrames(1);
    }
};
}  // namespace

TEST(SoloMode, PanelsStartHiddenAndPausingHidesTheSecondStickUntilResumed) {
    Panels p;
    EXPECT_FALSE(p.pause->activeSelf());
    EXPECT_FALSE(p.end->activeSelf());
    EXPECT_TRUE(p.stick->activeSelf());
    p.solo->clickPause();
    EXPECT_TRUE(p.pause->activeSelf());
    EXPECT_FALSE(p.end->activeSelf());
    EXPECT_FALSE(p.stick->activeSelf());
    p.solo->click_Resume();
    EXPECT_FALSE(p.pause->activeSelf());
    EXPECT_TRUE(p.stick->activeSelf());
}

TEST(SoloMode, TheEndPanelNamesThePlayerWhoFellAndTheOtherWins) {
    struct Case {
        const char* fallen;
        const char* winner;
    };
    // A new Panels for each case, so that Winner() starts empty again.
    for (const Case& c : {Case{PrefKeys::DigitOne, PrefKeys::DigitTwo}, Case{PrefKeys::DigitTwo, PrefKeys::DigitOne}}) {
        Panels p;
        EXPECT_EQ(p.solo->Winner(), "") << "nobody wins while both stand";
        // Pausing first makes ShowResult swap one panel for the other, with the stick already
        // hidden and due to stay so.
        p.solo->clickPause();
        p.solo->ShowResult(c.fallen);
        EXPECT_TRUE(p.end->activeSelf());
        EXPECT_FALSE(p.pause->activeSelf());
        EXPECT_FALSE(p.stick->activeSelf());
        EXPECT_EQ(p.title->text, "PLAYER " + std::string(c.fallen) + " IS DOWN!");
        EXPECT_EQ(p.solo->Winner(), c.winner);
    }
}
