#pragma once
// How a body part meets the weapons without knowing them: the held weapon's body, and the grip on a
// gripping limb. The weapon components implement these.
#include "platform/core/math.hpp"

namespace fs {

class HeldWeapon {
public:
    virtual ~HeldWeapon() = default;
    virtual bool IsUsed() const = 0;
    virtual bool IsBlocked() const = 0;
    virtual bool OfPlayer() const = 0;
    virtual void Knock(Vector2 direction) = 0;
    virtual void RegisterHit() = 0;
};

class WeaponGrip {
public:
    virtual ~WeaponGrip() = default;
    virtual bool IsHolding() const = 0;
    virtual void DropWeapon() = 0;
};

}  // namespace fs
