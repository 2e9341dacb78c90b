#pragma once
// Pieces the menu scene and the level list share inside the levels' content.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class FadeScript;

// The level list screen: header, level buttons and the Continue panel, under root.
void BuildLevelList(Transform& root, FadeScript& fade);
// The Continue panel that re-enters the last level played, under root.
void BuildContinuePanel(Transform& root, FadeScript& fade);
// A coin counter (the menu's TextCoinManager) at that anchor of parent.
void MenuCoinBox(Transform& parent, Vector2 anchor, Vector2 pos);
// A mode's map picture from its recipe, filling frame.
void PaintMap(GameObject& frame, const std::string& recipe);
// The button that opens the coin pack panel.
void CoinPackButton(Transform& parent, Vector2 anchor, Vector2 pos);
// The notice that covers everything while the screen is upright, asking to turn the device.
void BuildRotateNotice();
// The main menu, build index 0.
void BuildMenuScene();

}  // namespace fs
