/*
 * Writes a coin count into its text, and lets other code reach the counter through Instance.
 */
#pragma once
// The menu's coin counter.
#include "platform/core/game_object.hpp"

namespace fs {

class Text;

class TextCoinManager final : public Component {
public:
    static inline Ref<TextCoinManager> Instance;
    Ref<Text> txtCoin;

    void ShowCoins(int n);
    void OnEnable() override;
    void Start() override;
};

}  // namespace fs
