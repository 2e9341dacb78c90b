#pragma once
// Read-outs and handlers of the fighters and their effects for scripted runs.
#include <string>

namespace fs {

void RegisterFighterReadouts();
// "Fighters.Damage.NAME" (one point of damage) and "Fighters.Kill.NAME" for the fighter root NAME.
void RegisterFighterHandlers(const std::string& rootName);

}  // namespace fs
