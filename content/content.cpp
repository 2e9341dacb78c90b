#include "content/content.hpp"

namespace fs {

ContentHooks GameContent() {
    ContentHooks hooks;
    hooks.registerContent = [](const std::string& /*contentDir*/, std::string& /*error*/) {
        return true;
    };
    return hooks;
}

}  // namespace fs
