#pragma once
// A fighter's side, colours, physics layer, flash time and automatic-strike settings: data on its root.
#include <string>

#include "platform/core/game_object.hpp"

namespace fs {

class AttackProfile final : public Component {
public:
    Color colorNormal = Color::white();
    Color colorHit = Color::red();
    Color coloHitA = Color::white();
    std::string nameLayer_body;
    float timedelay = 0.1f;
    std::string fix_nameOfLayer;
    bool autoAttack = false;
    float ratioAttack = 100.0f;
};

}  // namespace fs
