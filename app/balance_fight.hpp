#pragma once
// One fight of the balance report, played in the calling process: a fresh headless session on the
// manual clock, the level loaded, FIGHT pressed, the player steered by a policy until the fight is
// won, lost or runs out of time, then the whole session torn down. The report plays each fight in a
// process of its own, so nothing one fight leaves in the game's process-wide state reaches another.
#include <cstdint>
#include <string>

#include "app/balance_table.hpp"
#include "platform/run/game_session.hpp"

namespace fs::balance {

struct FightRequest {
    std::string scene;
    std::uint64_t seed = 1;
    PolicyRun policy;
    std::string contentDir;  // as for --content; empty: the default
};

// False with a one-line reason when the fight could not be played at all.
bool PlayFight(const FightRequest& request, const ContentHooks& content, FightResult& result, std::string& error);

}  // namespace fs::balance
