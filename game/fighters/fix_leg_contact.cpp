/*
 * Watches the distance between two limb end points and pushes both limbs when it falls below the
 * separation. Install has to run first, since it places the markers that give the push directions
 * and sets the flag Update waits for. After a push, a cool-down blocks the next one.
 */
#include "game/fighters/fix_leg_contact.hpp"

#include "game/fighters/body_script.hpp"
#include "game/fighters/fighter_names.hpp"
#include "platform/core/scene.hpp"

namespace fs {

namespace names = fighter_names;

namespace {
BodyScript* SiblingPart(const Component& of, const char* name) {
    Transform* parent = of.transform().parent();
    Transform* t = parent ? parent->Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<BodyScript>() : nullptr;
}

// The marker sits at the position of one end point but is a child of the other, so from then on it
// moves and turns with that other limb.
GameObject* Marker(const char* name, GameObject* at, GameObject* parent) {
    if (!at || !parent) return nullptr;
    GameObject* m = Templates::Instantiate(names::LimbMarker, &parent->transform());
    if (!m) return nullptr;
    m->SetName(name);
    m->transform().SetParent(&parent->transform(), true);
    m->transform().SetPosition(at->transform().position());
    return m;
}
}  // namespace

void FixLegContact::Install() {
    markerMain = Marker(names::LimbMarker, pointDual.get(), pointMain.get());
    markerDual = Marker(names::LimbMarkerDual, pointMain.get(), pointDual.get());
    if (swapMain) swapMain_2 = SiblingPart(*swapMain, names::LimbMainLower);
    if (swapDual) swapDual_2 = SiblingPart(*swapDual, names::LimbDualLower);
    checking = true;
}

void FixLegContact::Update() {
    if (!checking || !swapMain || !swapMain->enabled() || !pointMain || !pointDual) return;
    const Vector2 main = pointMain->transform().position();
    const Vector2 dual = pointDual->transform().position();
    if (Vector2::Distance(main, dual) >= separation) return;
    if (cooldown) return;
    if (markerMain) {
        // The direction runs from the marker to the end point. The lower part gets the same
        // direction at 0.6 of the strength.
        const Vector2 a = main - Vector2(markerMain->transform().position());
        swapMain->PushPartAlong(a, 1.0f);
        if (swapMain_2) swapMain_2->PushPartAlong(a, 0.6f);
    }
    if (markerDual) {
        const Vector2 b = dual - Vector2(markerDual->transform().position());
        if (swapDual) swapDual->PushPartAlong(b, 1.0f);
        if (swapDual_2) swapDual_2->PushPartAlong(b, 0.6f);
    }
    // Set before the timer starts, so the next frames cannot push again. Limbs still too close
    // after half a second are pushed once more.
    cooldown = true;
    StartRoutine(CooldownTimer());
}

Routine FixLegContact::CooldownTimer() {
    co_await RealTimeWait(0.5);
    cooldown = false;
}

}  // namespace fs
