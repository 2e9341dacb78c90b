#pragma once
// The developer's gallery: one screen showing every piece of the presentation layer (shapes, icons,
// particles, texts, buttons, a slider, a scrolling list, two joysticks, animations), so a change to
// the look can be judged at a glance: `flailstick --scene UiGallery`.
#include "platform/core/math.hpp"

namespace fs {

// Adds the "UiGallery" scene to the build list.
void RegisterUiGallery();

namespace gallery {
// The gallery's background, for tests that check the picture.
inline constexpr Color kBackground{0.15f, 0.17f, 0.29f, 1.0f};
}  // namespace gallery

}  // namespace fs
