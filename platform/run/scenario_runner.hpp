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

}  // namespace fs
