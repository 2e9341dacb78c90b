#pragma once
namespace fs {
// Publishes what scripted runs may read and call in a fight scene (state records, controller,
// camera, HUD). Safe to call on every start-up.
void RegisterFightReadouts();
}  // namespace fs
