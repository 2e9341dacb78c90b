/*
 * Runs the pause and result panels of a fight between two players on one device. clickPause and
 * ShowResult bring up their panel and remove the second player's canvas; the click_ handlers pass
 * the player's choice to the fight controller. ShowResult also records who fell, and Winner
 * derives the other player from that.
 */
#include "game/screens/solo_mode_manager.hpp"

#include "game/fighters/movement_script.hpp"
#include "game/fighters/player_control.hpp"
#include "game/screens/game_play_screen.hpp"
#include "game/state/gui_manager.hpp"
#include "game/state/pref_keys.hpp"
#include "game/state/strings.hpp"
#include "platform/core/inspector.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// The wired controller comes first, then the global one. Both can be null, so callers test the
// result.
GUIManager* Controller(const Ref<GUIManager>& mine) { return mine ? mine.get() : GUIManager::Instance.get(); }
}  // namespace

void SoloModeManager::Start() {
    if (!Instance) Instance = this;
    Show(SoloModeEndgame, false);
    Show(SoloModePauseGame, false);
    // Two players share the screen: the first player's stick takes the left half, the second's the right.
    if (GamePlayScreen::Instance) GamePlayScreen::Instance->SetJoystickCanvas(true);
    // On a shared keyboard the arrows go to the second player; WASD stays with the first.
    Input::SetKeyLayout("twoPlayers");
}

// The key layout is shared input state that outlives this component; left alone, later fights
// would keep the two-player keys. Instance is cleared only if it still refers to this object.
void SoloModeManager::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    Input::SetKeyLayout(Input::kDefaultKeyLayout);
}

// Only swaps the panels; it does not itself stop the fight.
void SoloModeManager::clickPause() {
    Show(SoloModePauseGame, true);
    Show(SoloModeEndgame, false);
    Show(CanvasPlayer2, false);
}

void SoloModeManager::ShowResult(const std::string& playerDigit) {
    // The digit names the player who lost, not the winner.
    fallen = playerDigit;
    if (txtTitle) txtTitle->SetText(Strings::Get("SoloEndTitlePrefix") + playerDigit + Strings::Get("PlayerBannerSuffix"));
    Show(SoloModeEndgame, true);
    Show(SoloModePauseGame, false);
    Show(CanvasPlayer2, false);
    if (GamePlayScreen::Instance) Show(GamePlayScreen::Instance->GUIPlay, false);
}

void SoloModeManager::click_Resume() {
    Show(SoloModePauseGame, false);
    if (GUIManager* g = Controller(guiMan)) g->click_UnPause();
    // Gives back the canvas that clickPause took away, even when no controller was found.
    Show(CanvasPlayer2, true);
}

void SoloModeManager::click_Menu() {
    Show(SoloModeEndgame, false);
    if (GUIManager* g = Controller(guiMan)) g->GoHome();
}

void SoloModeManager::click_Reset() {
    Show(SoloModeEndgame, false);
    if (GUIManager* g = Controller(guiMan)) g->click_Restart();
}

void SoloModeManager::click_Retry() { click_Reset(); }

// With "1" fallen the winner is "2", and the reverse. Before any result fallen is empty, and so is
// the answer.
std::string SoloModeManager::Winner() const {
    if (fallen == PrefKeys::DigitOne) return PrefKeys::DigitTwo;
    if (fallen == PrefKeys::DigitTwo) return PrefKeys::DigitOne;
    return {};
}

void RegisterSoloReadouts() {
    Inspector::Field("SoloModeManager.winner", Inspector::Member<SoloModeManager>([](SoloModeManager& m) { return m.Winner(); }));
    Inspector::Field("SoloModeManager.fallen", Inspector::Member<SoloModeManager>([](SoloModeManager& m) { return m.fallen; }));
    // The second player's stick as the fighter receives it.
    for (bool horizontal : {true, false})
        Inspector::Field(horizontal ? "PlayerTwoControl.h" : "PlayerTwoControl.v", [horizontal]() -> std::optional<InspectValue> {
            // The lambda runs long after the loop has ended, so it holds its own copy of
            // horizontal and looks the control up at each read.
            PlayerTwoControl* c = PlayerTwoControl::Instance.get();
            // No value, rather than 0, lets a run tell a missing fighter from a stick at rest.
            if (!c || !c->movement) return std::nullopt;
            return Inspector::ToValue(horizontal ? c->movement->h : c->movement->v);
        });
    // Scenario runs call the same methods under their full names, such as
    // SoloModeManager.clickPause, so a new handler needs an entry here to be reachable that way.
    const std::pair<const char*, void (SoloModeManager::*)()> handlers[] = {{"clickPause", &SoloModeManager::clickPause},
                                                                             {"click_Resume", &SoloModeManager::click_Resume},
                                                                             {"click_Menu", &SoloModeManager::click_Menu},
                                                                             {"click_Reset", &SoloModeManager::click_Reset},
                                                                             {"click_Retry", &SoloModeManager::click_Retry}};
    for (const auto& [name, op] : handlers) Inspector::Call(std::string("SoloModeManager.") + name, Inspector::Op<SoloModeManager>(op));
}

}  // namespace fs
