#pragma once
// PNG pictures through SDL2_image: screenshots, recorded frames and the app's icons.
#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace fs {

// Writes the surface as a PNG to `out`, which is closed afterwards whatever happens. False, with
// SDL2_image's reason in `error`, when it cannot.
bool WritePng(SDL_Surface* surface, SDL_RWops* out, std::string& error);

}  // namespace fs
