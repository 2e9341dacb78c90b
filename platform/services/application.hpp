#pragma once
// What the game asks of the device: open a web page, quit, vibrate.
#include <cstddef>
#include <functional>
#include <string>

namespace fs {

class Application {
public:
    // The longest address OpenURL accepts.
    static constexpr std::size_t kMaxUrlLength = 2048;

    // Opens an http or https address in the browser: at most kMaxUrlLength characters, each printable
    // ASCII other than space (an address with other bytes must come percent-encoded). Anything else is
    // refused with one log line, the address escaped in it, and false. Headless runs record the address
    // instead of opening it.
    static bool OpenURL(const std::string& url);
    // Asks the main loop to end after this frame.
    static void Quit();
    // Whether the game is out of the player's sight or hands now (window without the focus or
    // minimised, app in the background): the last OnApplicationPause said true.
    static bool isPaused();

    // Replaces what actually opens an accepted address (tests and headless runs); null restores SDL.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    static const std::string& lastOpenedUrl();
    static bool IsOpenableUrl(const std::string& url);
};

class Vibration {
public:
    // A short buzz: SDL haptics when the device has them, else gamepad rumble, else nothing.
    static void Vibrate(int milliseconds = 80, float strength = 0.8f);
    // Requests so far, whether or not a device buzzed (for tests and scenario checks).
    static int requestCount();
};

}  // namespace fs
