#include "content/content.hpp"

#include "content/lab/lab_scene.hpp"

namespace fs {

ContentHooks GameContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& /*contentDir*/, std::string& /*error*/) {
        // Developer scenes come after the game's, so build index 0 stays the game's first scene.
        RegisterScenarioLab();
        return true;
    };
    return hooks;
}

}  // namespace fs
