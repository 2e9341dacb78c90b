/*
 * Loads the coin total before showing it, and claims Instance only while no other counter holds
 * it.
 */
#include "game/menus/text_coin_manager.hpp"

#include <string>

#include "game/menus/coin_manager.hpp"
#include "platform/ui/graphic.hpp"

namespace fs {

void TextCoinManager::OnEnable() {
    if (!Instance) Instance = this;
}

void TextCoinManager::Start() {
    CoinManager::LoadCoins();
    ShowCoins(CoinManager::coins);
}

void TextCoinManager::ShowCoins(int n) {
    if (txtCoin) txtCoin->SetText(std::to_string(n));
}

}  // namespace fs
