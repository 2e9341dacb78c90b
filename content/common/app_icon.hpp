#pragma once
// The game's icon: the player's blue stick figure landing a flying kick, on a dark rounded tile. Drawn
// from the sprite shapes, for the window, the desktop's menus and a phone's launcher.
#include <string>
#include <vector>

#include "platform/render/icon_painter.hpp"

namespace fs {

std::vector<IconLayer> AppIcon();

// Writes the icon set a platform expects into `dir`: "desktop" as hicolor/NxN/apps/flailstick.png,
// "android" as mipmap-*/ic_launcher.png. False with one line naming what could not be written.
bool WriteAppIcons(const std::string& kind, const std::string& dir, std::string& error);

}  // namespace fs
