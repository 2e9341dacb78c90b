#pragma once
// The control tips overlay, built from the template TutorialResource when a level fight starts
// before the player has asked never to see them again.

namespace fs {

// Registers the TutorialResource template and the tips' read-outs.
void RegisterTutorialTemplate();

}  // namespace fs
