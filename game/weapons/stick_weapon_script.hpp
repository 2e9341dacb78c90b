#pragma once
// A hand-held weapon: a free physics object that a hand joins with a fixed joint. It owns what
// happens to the weapon itself: attaching and releasing, the layer rules that keep it off its own
// holder, the joint that snaps when the weapon is wrenched, the rebound off the arena's boundary,
// the recoil of two weapons clashing, the short damage block after a hit, and the lunge at a
// nearby opponent (WeaponSensor). The damage is worked out by the body part it strikes.
#include <string>
#include <vector>

#include "game/fighters/strike_reach.hpp"
#include "platform/core/game_object.hpp"

namespace fs {

class BodyScript;
class Collider2D;
class FixedJoint2D;
class MovementScript;
class PickUpWeapon;
class Rigidbody2D;
class SpriteRenderer;

class StickWeaponScript final : public Component {
public:
    // Scene data.
    Color32 colorNormal{255, 255, 255, 255};
    Color32 colorBlock{20, 18, 30, 255};
    bool isDagger = false;
    bool isBaton = false;
    bool isNunchake = false;
    bool isNunchakeChil = false;
    Ref<StickWeaponScript> stickParent;  // second nunchaku segment: the first
    Ref<StickWeaponScript> stickChil;    // first nunchaku segment: the second

    // Filled at creation.
    std::vector<Ref<SpriteRenderer>> sprs;
    Ref<FixedJoint2D> fixedJoint2D;
    Ref<Rigidbody2D> rigidBody;
    int wp_maskOfPlayer = -1;
    int wp_maskOfEnemy = -1;
    int MaskLimit = -1;
    float frequencyFj = 16.0f;
    float breakForce = 3000.0f;
    float stickPower = 2000.0f;
    Ref<GameObject> hitZone;  // the child HitZone, if any

    // State.
    bool used = false;
    bool ofPlayer = false;
    bool blockdame = false;
    bool attacked = false;
    Ref<MovementScript> holderMovement;
    std::string holderLayerName;
    Ref<PickUpWeapon> grip;
    Ref<BodyScript> holderHand;
    int hitCount = 0;
    int hitCountSeen = 0;
    bool reboundCooldown = false;
    bool recoilCooldown = false;

    void Attach(Rigidbody2D* handBody, Vector2 position, const std::string& holderLayer, bool ofPlayerSide,
                MovementScript* movement, PickUpWeapon* holderGrip, BodyScript* hand, bool isLeft);
    void Release();
    void Knock(Vector2 direction);
    void RegisterHit();
    void PushAt(Vector2 direction, Vector2 point);
    void RecoilStrong(Vector2 direction);
    void RecoilLight(Vector2 direction);
    // Pulls the weapon away from the hand with a force for one step, as a wrench in a fight would.
    void Wrench(float force);

    // The first segment of the weapon this segment belongs to (itself unless a nunchaku's second).
    StickWeaponScript& Root() { return isNunchakeChil && stickParent ? *stickParent : *this; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(const Collision2D& collision) override { Contact(collision, true); }
    void OnCollisionStay2D(const Collision2D& collision) override { Contact(collision, false); }

    // The weapon segment an object belongs to: the segment itself, or the segment whose hit zone it
    // is (a weapon's edge stands proud of its body, so the edge is often what meets things first).
    static StickWeaponScript* Of(GameObject& object);

    // The segments switched on now, in the order they were: a look-up every frame walks no scene.
    static const std::vector<StickWeaponScript*>& Active() { return active_; }

    // Joints wrenched off since the program started.
    static inline long long snaps = 0;

    // How many weapons hold a layer pair switched off right now (both orders count as one pair).
    static int HoldersOfPair(int layerA, int layerB);

private:
    static inline std::vector<StickWeaponScript*> active_;

    void Contact(const Collision2D& collision, bool begins);
    void HoldLayerPairs();
    void FreeLayerPairs();
    int WeaponLayer() const { return ofPlayer ? wp_maskOfPlayer : wp_maskOfEnemy; }
    Routine AttackedTimer();
    Routine ReboundTimer();
    Routine RecoilTimer();
    Routine BlockTimer();

    // The layer pairs this weapon switched off when attached, to be switched back when it lets go.
    int heldLayerA_ = -1, heldLayerB_ = -1, heldLimit_ = -1;
};

// The trigger on a weapon that makes it lunge at an opponent's body part coming near; it touches
// the zones kept out of the world as well as those in it.
class WeaponSensor final : public ZoneToucher {
public:
    Ref<StickWeaponScript> weapon;
    std::string targetTag;

    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace fs
