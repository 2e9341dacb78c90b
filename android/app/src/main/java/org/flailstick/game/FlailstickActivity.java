package org.flailstick.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's own, told which native libraries to load. SDL starts the game by calling
 * SDL_main in libmain.so, the game's CMake target on Android.
 */
public class FlailstickActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }
}
