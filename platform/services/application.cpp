/*
 * Opens web addresses, ends the run and buzzes the device through static calls. An address passes
 * one check, is recorded as the last one, and then goes to the installed opener or, without one,
 * to SDL. Quitting and the paused state go through the current Runtime; without one, Quit does
 * nothing and isPaused is false. Vibrate counts each request before it looks for a device, then
 * tries haptics and falls back to the first gamepad.
 */
#include "platform/services/application.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/input/input.hpp"
#include "platform/services/presentation.hpp"

namespace fs {

namespace {
// A static inside the function is built on first use, so the opener can be set even by code that
// runs before main.
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}
std::string& LastUrl() {
    static std::string url;
    return url;
}
int g_vibrations = 0;

// For the log: printable ASCII as is, anything else (control characters, other bytes) as \xNN, and
// no more than a screenful of it.
std::string EscapedForLog(const std::string& text) {
    // The limit counts input bytes, not output: 200 control characters give 800 characters of log,
    // since each takes four, as a newline does in \x0a.
    constexpr std::size_t kShown = 200;
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Escaping the backslash itself keeps a literal \x0a in the text distinct from an escaped
        // newline.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (text.size() > kShown) out += "...";
    return out;
}

// Why url cannot be opened; empty when it can.
std::string UrlProblem(const std::string& url) {
    if (url.size() > Application::kMaxUrlLength)
        return "is longer than " + std::to_string(Application::kMaxUrlLength) + " characters";
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return "holds a space, a control character or a byte outside printable ASCII";
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool http = head.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = head.rfind("https://", 0) == 0 && url.size() > 8;
    if (!http && !https) return "does not start with http:// or https:// and a host";
    return {};
}
}  // namespace

bool Application::IsOpenableUrl(const std::string& url) { return UrlProblem(url).empty(); }


bool Application::OpenURL(const std::string& url) {
    if (const std::string problem = UrlProblem(url); !problem.empty()) {
        Log::Error("open URL refused: \"", EscapedForLog(url), "\" is not an http or https address (it ", problem, ")");
        return false;
    }
    // Recorded before the attempt, so it also holds an address that then failed to open; a refused
    // one never gets here.
    LastUrl() = url;
    if (Opener()) return Opener()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("open URL ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

bool Application::isPaused() {
    const AppLifecycle* life = Runtime::Exists() ? Runtime::System<AppLifecycle>() : nullptr;
    return life && life->paused();
}

void Application::Quit() {
    if (Runtime::Exists()) Runtime::Current().RequestQuit();
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

const std::string& Application::lastOpenedUrl() { return LastUrl(); }

void Vibration::Vibrate(int milliseconds, float strength) {
    ++g_vibrations;
    if (!SDL_WasInit(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER)) return;
    milliseconds = std::max(1, milliseconds);
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
        // The handle is kept between calls so that device 0 is opened and prepared once; one that
        // cannot rumble is closed again and the gamepad gets its turn.
        static SDL_Haptic* haptic = nullptr;
        if (haptic && !SDL_HapticOpened(0)) haptic = nullptr;  // closed when the subsystem stopped
        if (!haptic) {
            haptic = SDL_HapticOpen(0);
            if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
                SDL_HapticClose(haptic);
                haptic = nullptr;
            }
        }
        if (haptic && SDL_HapticRumblePlay(haptic, strength, static_cast<Uint32>(milliseconds)) == 0) return;
    }
    if (auto* input = Runtime::System<InputSystem>()) {
        if (SDL_GameController* pad = input->gamepad(0)) {
            // Strength 0.8 gives 52428 of 65535, sent to both motors.
            auto level = static_cast<Uint16>(strength * 0xffff);
            SDL_GameControllerRumble(pad, level, level, static_cast<Uint32>(milliseconds));
        }
    }
}

int Vibration::requestCount() { return g_vibrations; }

}  // namespace fs
