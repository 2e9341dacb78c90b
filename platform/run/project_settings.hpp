#pragma once
// The project settings file (content/data/settings.json): tags, layers, physics, input bindings,
// ads mode and the remote configuration address. Loading registers the tags and layers at once;
// the rest is handed to the systems that own it.
#include <string>
#include <utility>
#include <vector>

namespace fs {

struct KeyBinding {
    std::string axis;
    std::string key;  // an SDL key name: "A", "Left", "Keypad 4"
    float value = 1.0f;
    std::string layout;  // the key layout it belongs to (Input::SetKeyLayout); empty: every layout
};

struct GamepadBinding {
    std::string axis;
    int pad = 0;
    std::string stick;  // "leftx", "lefty", "rightx", "righty" (SDL game controller axis names)
    std::string button; // or a button ("start", "a", ...): the axis reads scale while it is held
    float scale = 1.0f;
};

struct ProjectSettings {
    float gravityX = 0.0f;
    float gravityY = -9.81f;
    std::vector<std::pair<int, int>> ignoredLayerPairs;
    std::vector<KeyBinding> keys;
    std::vector<GamepadBinding> gamepad;
    std::string adsMode = "simulated";
    std::string remoteConfigUrl;
};

// Parses and validates; registers tags and layers on success. On error returns false with one line
// naming the file, the entry and the field.
bool LoadProjectSettings(const std::string& path, ProjectSettings& out, std::string& error);
bool ParseProjectSettings(const std::string& text, const std::string& fileName, ProjectSettings& out, std::string& error);

}  // namespace fs
