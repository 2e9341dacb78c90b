#include "platform/render/png_encoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#ifdef FLAILSTICK_IMAGE_LIBRARY
#include "platform/core/late_library.hpp"
#endif

namespace fs {

namespace {
using Encoder = decltype(&IMG_SavePNG_RW);

// SDL2_image's encoder, or null with the reason in `error`. Where SDL2_image is a library of its
// own (FLAILSTICK_IMAGE_LIBRARY names it) it is opened by the first picture written: a run that
// writes none never loads it, nor the image codecs it pulls in.
Encoder TheEncoder(std::string& error) {
#ifdef FLAILSTICK_IMAGE_LIBRARY
    static std::string why;
    static const Encoder encoder = [] {
        static LateLibrary library(FLAILSTICK_IMAGE_LIBRARY);
        Encoder e = nullptr;
        return library.Open(&why) && library.Bind(e, "IMG_SavePNG_RW", &why) ? e : nullptr;
    }();
    if (!encoder) error = why;
    return encoder;
#else
    (void)error;
    return &IMG_SavePNG_RW;
#endif
}
}  // namespace

bool WritePng(SDL_Surface* surface, SDL_RWops* out, std::string& error) {
    if (!out) {
        error = SDL_GetError();
        return false;
    }
    const Encoder encode = TheEncoder(error);
    if (!encode) {
        SDL_RWclose(out);
        return false;
    }
    if (encode(surface, out, 1) == 0) return true;
    error = IMG_GetError();
    return false;
}

}  // namespace fs
