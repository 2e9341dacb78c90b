/*
 * Calls GUIManager's BeginFight if a manager exists, then deactivates its own object and requests
 * an interstitial.
 */
#include "game/screens/mission_start_button.hpp"

#include "game/services/ads_manager.hpp"
#include "game/state/gui_manager.hpp"

namespace fs {

void MissionStartButton::clickStart() {
    if (GUIManager::Instance) GUIManager::Instance->BeginFight();
    gameObject().SetActive(false);
    RequestInterstitial();
}

}  // namespace fs
