/*
 * The latest component to awake takes over Instance from any earlier one.
 */
#include "game/fighters/revive_state.hpp"

namespace fs {

void ReviveState::Awake() {
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

}  // namespace fs
