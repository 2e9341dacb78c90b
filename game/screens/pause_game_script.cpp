/*
 * Start reads the mode once, covers the booster area if it is endless, and hides the screen.
 * SetBoosterBlocks then switches the three item blocks, but ignores calls in endless fights, where
 * Start has turned them off.
 */
#include "game/screens/pause_game_script.hpp"

#include "game/state/gui_manager.hpp"

namespace fs {

void PauseGameScript::Awake() { Instance = this; }

void PauseGameScript::Start() {
    GUIManager* gui = GameObject::FindObjectOfType<GUIManager>(true);
    endlessMode = gui && gui->EndlessMode;
    if (panelBlockModeEndless) panelBlockModeEndless->SetActive(endlessMode);
    if (endlessMode)
        for (auto& block : blockItem)
            if (block) block->SetActive(false);
    gameObject().SetActive(false);
}

void PauseGameScript::SetBoosterBlocks(bool health, bool strength, bool kill) {
    if (endlessMode) return;
    const bool flags[3] = {health, strength, kill};
    for (size_t i = 0; i < 3; ++i)
        if (blockItem[i]) blockItem[i]->SetActive(flags[i]);
}

}  // namespace fs
