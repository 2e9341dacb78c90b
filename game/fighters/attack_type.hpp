#pragma once
// The kind of a damaging object, whose name is shown in the hit text.
#include <string_view>

#include "platform/core/game_object.hpp"

namespace fs {

enum class TYPE_ATTACK { KICK, PUNCH, STICK, SWORD, DAGGER, BATON, GLOVES, NUNCHAKU, SPIKES, PISTOL, BULLET, MAC10, AXE, BUTT };

inline std::string_view AttackTypeName(TYPE_ATTACK t) {
    static constexpr std::string_view names[] = {"KICK",     "PUNCH",  "STICK",  "SWORD",  "DAGGER", "BATON", "GLOVES",
                                                 "NUNCHAKU", "SPIKES", "PISTOL", "BULLET", "MAC10",  "AXE",   "BUTT"};
    auto i = static_cast<unsigned>(t);
    return i < std::size(names) ? names[i] : std::string_view{};
}

class AttackTypeTag final : public Component {
public:
    TYPE_ATTACK typeAttack = TYPE_ATTACK::PUNCH;
};

}  // namespace fs
