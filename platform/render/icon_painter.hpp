#pragma once
// Pictures made of the game's own sprites away from any renderer: the window's icon and the icons a
// desktop or a phone shows for the app. Each layer is one sprite shape, tinted, placed in a box given
// in fractions of the picture (0..1, y up) and turned about the box's centre; sliced shapes (capsules,
// rounded boxes) stretch as they do on screen, their round ends kept round.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/affine.hpp"
#include "platform/render/sprite.hpp"

struct SDL_Surface;

namespace fs {

struct IconLayer {
    SpriteShape shape = SpriteShape::Circle;
    Rect box;               // fractions of the picture, y up
    float rotation = 0.0f;  // degrees, counter-clockwise
    Color color = Color::white();
};

// RGBA8 rows, the top row first, `size` × `size` pixels, transparent where no layer covers.
std::vector<std::uint8_t> PaintIcon(const std::vector<IconLayer>& layers, int size);

// The picture as an SDL surface (the caller frees it); null with SDL's reason on failure.
SDL_Surface* IconSurface(const std::vector<IconLayer>& layers, int size);

// Writes the picture as a PNG, making the folders on the way. False with one line naming the file.
bool SaveIconPng(const std::vector<IconLayer>& layers, int size, const std::string& path, std::string& error);

}  // namespace fs
