/*
 * Divides SDL's performance counter by its frequency, read once at construction, to give seconds.
 */
#include "platform/run/sdl_clock.hpp"

#include <SDL.h>

namespace fs {

SdlClock::SdlClock() : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

double SdlClock::Now() { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency_; }

}  // namespace fs
