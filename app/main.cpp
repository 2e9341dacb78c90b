// flailstick: the game, its scripted headless runs, and the balance report.
// SDL_main.h renames main where the platform starts the program itself (Android's activity calls
// SDL_main in libmain.so); elsewhere it changes nothing.
#include <SDL_main.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/balance_report.hpp"
#include "content/common/app_icon.hpp"
#include "content/content.hpp"
#include "platform/run/game_session.hpp"
#include "platform/run/launch_options.hpp"
#include "platform/run/scenario_runner.hpp"

// Every action but Run and Replay finishes inside the switch and returns its own exit status: 2
// for a command line that could not be parsed, 1 when the icons could not be written, and whatever
// the scenario or balance run returns.
int main(int argc, char* argv[]) {
    // Leaves out argv[0], the program's name.
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::ParsedCommandLine cmd = fs::ParseCommandLine(args);
    switch (cmd.action) {
        case fs::LaunchAction::Error:
            std::fprintf(stderr, "flailstick: %s\n", cmd.error.c_str());
            return 2;
        case fs::LaunchAction::Help:
            std::fputs(fs::UsageText(), stdout);
            return 0;
        case fs::LaunchAction::Version:
            std::printf("%s\n", fs::VersionText());
            return 0;
        case fs::LaunchAction::Scenario:
            return fs::RunScenarioFile(cmd.scenarioFile, cmd.options, fs::GameContent(), std::cout, std::cerr);
        case fs::LaunchAction::Balance:
            return fs::RunBalanceReport(cmd.balance, cmd.options, fs::GameContent(), std::cout, std::cerr);
        // The braces give error a scope of its own; without them the later case labels would jump
        // past its initialisation, which C++ does not allow.
        case fs::LaunchAction::Icons: {
            std::string error;
            if (!fs::WriteAppIcons(cmd.iconsKind, cmd.iconsDir, error)) {
                std::fprintf(stderr, "flailstick: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        case fs::LaunchAction::Run:
        case fs::LaunchAction::Replay:
            break;
    }
    // Both remaining actions start the game through the same call, so what sets a replay apart has
    // to travel in cmd.options.
    return fs::RunGame(cmd.options, fs::GameContent());
}
