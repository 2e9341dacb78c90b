#pragma once
// `flailstick balance`: plays every level of every mode headless under several steering policies
// and prints how winnable each level is, then judges the results against the game's difficulty
// goals. Fights run in parallel, each in a forked process of its own; the output depends only on
// the content and the seeds, never on the number of jobs or the order in which fights finish.
#include <iosfwd>

#include "platform/run/game_session.hpp"
#include "platform/run/launch_options.hpp"

namespace fs {

// Exit status: 0 for the full report whatever it found; with --short, 1 when an idle player wins a
// fight or the bot wins under half of its fights; 2 when the report could not be made.
int RunBalanceReport(const BalanceOptions& balance, const LaunchOptions& options, const ContentHooks& content,
                     std::ostream& out, std::ostream& err);

}  // namespace fs
