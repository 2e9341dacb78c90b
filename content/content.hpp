#pragma once
// Everything the game is made of: scenes, templates and their data, registered with the engine.
#include "platform/run/game_session.hpp"

namespace fs {
ContentHooks GameContent();
}
