/*
 * Keeps the camera on the average position of the player and the tracked fighters, in one of two
 * modes: gliding by a fraction of the gap each frame, or locked exactly to the centre. A change in
 * the fighters calls StartGlide, and LockCheck ends the glide once LateUpdate has reported the
 * camera on target. New target lists wait in pending slots until the end of the frame. Each
 * unpaused frame also tells SlowMotionScript whether the farthest fighter is in view, which drives
 * the zoom.
 */
#include "game/camera/camera_script.hpp"

#include "game/camera/old_tv.hpp"
#include "game/camera/slow_motion_script.hpp"
#include "game/enemies/enemies_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/state/gui_manager.hpp"
#include "platform/render/camera.hpp"

namespace fs {

namespace {
float Distance(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
bool BoxerMode() { return GUIManager::Instance && GUIManager::Instance->modeBoxer; }
}  // namespace

void CameraScript::Start() {
    if (!Instance) Instance = this;
    if (GameObject* p = GameObject::FindWithTag("Player"))
        if (Transform* core = p->transform().Find("PlayerCore")) player = &core->gameObject();
    targets.clear();
    if (enemiesManager) {
        const char* centreName = BoxerMode() ? "BoxerCore" : "EnemyCore";
        for (const Ref<GameObject>& enemy : enemiesManager->enemies) {
            // A missing enemy or centre part still adds an empty entry, which LateUpdate treats
            // like a fighter that died.
            Transform* c = enemy ? enemy->transform().Find(centreName) : nullptr;
            targets.emplace_back(c ? &c->gameObject() : nullptr);
        }
    }
    smoothing = true;
    lockCheckRunning = false;
    oldTvPlayed = false;
    // Room for the fighters walking in later (one batch at a time, rarely two in a frame).
    if (pending_.empty()) pending_.resize(2);
    for (PendingTargets& p : pending_) p.list.reserve(4);
    targets.reserve(4);
}

void CameraScript::ReplaceTargets(int count, std::span<const Ref<GameObject>> list) {
    StartGlide();
    size_t slot = 0;
    while (slot < pending_.size() && pending_[slot].waiting) ++slot;
    // Requests made in the same frame each take their own slot, so one cannot overwrite another's
    // list before it is applied. The slot's capacity is kept for reuse.
    if (slot == pending_.size()) pending_.emplace_back();
    PendingTargets& pending = pending_[slot];
    pending.list.clear();
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) pending.list.push_back(list[static_cast<size_t>(i)]);
    pending.waiting = true;
    StartRoutine(ReplaceAtEndOfFrame(slot));
}

Routine CameraScript::ReplaceAtEndOfFrame(size_t slot) {
    co_await EndOfFrame();
    // The slot is passed as an index and looked up after the wait, because pending_ may have grown
    // meanwhile and moved its elements.
    PendingTargets& pending = pending_[slot];
    targets.assign(pending.list.begin(), pending.list.end());
    pending.list.clear();  // no fighter is held by a list already taken
    pending.waiting = false;
}

void CameraScript::RemoveTarget(const GameObject* identity) {
    for (Ref<GameObject>& t : targets)
        if (t && t.get() == identity) t = nullptr;
}

void CameraScript::StartGlide() {
    // During a glide the running LockCheck is left alone. Clearing lockCheckRunning here would let
    // LateUpdate start a second one beside it.
    if (smoothing) return;
    smoothing = true;
    lockCheckRunning = false;
}

bool CameraScript::IsInView(Vector3 point) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    Vector3 v = cam->WorldToViewportPoint(point);
    return v.x > 0 && v.x < 0.7f && v.y > 0 && v.y < 0.7f;
}

void CameraScript::LateUpdate() {
    if (GameState::pause) return;
    Transform& cam = transform();
    Vector3 here = cam.position();
    farthestDistance = 0;
    float sumX = 0, sumY = 0;
    int n = 0;
    for (const Ref<GameObject>& t : targets) {
        if (t) {
            Vector3 p = t->transform().position();
            float d = Distance(here, p);
            if (d > farthestDistance) {
                farthestDistance = d;
                farthestPoint = p;
            }
            sumX += p.x;
            sumY += p.y;
            ++n;
        } else {
            // Emptied entries stay in the list, so a lock is turned back into a glide on the next
            // frame for as long as one remains.
            StartGlide();
        }
    }
    // Without a player the camera's own position takes the player's place in the average, so n is
    // at least one and the division is defined.
    Vector3 playerPos = player ? player->transform().position() : here;
    n += 1;
    // Enemies at x = 4 and x = 8 with the player at x = 0 give 12 / 3 = 4. The fixed z of -10
    // keeps the camera in front of the scene plane.
    centre = {(sumX + playerPos.x) / static_cast<float>(n), (sumY + playerPos.y) / static_cast<float>(n), -10.0f};
    if (Distance(here, playerPos) > Distance(here, farthestPoint)) farthestPoint = playerPos;

    if (smoothing) {
        // Each frame covers 5% of what is left: a gap of 10 becomes 9.5, then 9.025. The step is
        // per frame and does not scale with time.
        cam.SetPosition(here + (centre - here) * 0.05f);
        if (!lockCheckRunning) {
            lockCheckRunning = true;
            StartRoutine(LockCheck());
            if (!oldTvPlayed) {
                if (OldTV) OldTV->Play();
                oldTvPlayed = true;
            }
        }
    } else {
        cam.SetPosition(centre);
    }
    // Measured after the move, so it is true in every locked frame.
    onTarget = Distance(cam.position(), centre) <= 0.05f;
    if (SlowMotionScript::Instance) SlowMotionScript::Instance->lookedPlayer = IsInView(farthestPoint);
}

Routine CameraScript::LockCheck() {
    for (;;) {
        // Real time is used so that slow motion does not hold back the lock.
        co_await RealTimeWait(0.5);
        if (onTarget) {
            smoothing = false;
            co_return;
        }
    }
}

}  // namespace fs
