#pragma once
// Scripted, deterministic, headless runs of the game: `flailstick scenario FILE.json`. Prints one JSON
// line per step; exit status 0 when every expectation held, 1 when one failed, 2 for a malformed file.
#include <iosfwd>
#include <string>

#include "platform/run/game_session.hpp"
#include "platform/run/launch_options.hpp"

namespace fs {

int RunScenarioFile(const std::string& path, const LaunchOptions& options, const ContentHooks& content, std::ostream& out,
                    std::ostream& err);
int RunScenarioText(const std::string& text, const std::string& name, const LaunchOptions& options,
                    const ContentHooks& content, std::ostream& out, std::ostream& err);
// Reads the file's text as a run would, without running it: 0 when it is well formed, 2 with one line
// on `err` naming the step and the field when it is not.
int CheckScenarioText(const std::string& text, const std::string& name, std::ostream& err);

}  // namespace fs
