/*
 * Sets up a small scene whose state can be read and driven by name through the Inspector.
 * LabCounter loads its count from the preferences in Awake, then Start launches two one-second
 * routines, one on game time and one on real time, while Update counts frames. RegisterReadouts
 * exposes those values along with operations that raise the count, stop game time and save the
 * preferences.
 */
#include "content/lab/lab_scene.hpp"

#include "platform/core/device_time.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

namespace {
constexpr const char* kCountKey = "LabCount";

class LabCounter : public Component {
public:
    static inline Ref<LabCounter> Instance;
    int count = 0;
    bool ready = false;        // set by a routine after one second of game time
    bool realReady = false;    // set by a routine after one second of real time
    int updates = 0;

    void Awake() override {
        Instance = this;
        count = Preferences::GetInt(kCountKey, 0);
    }
    void Start() override {
        StartRoutine(After());
        StartRoutine(AfterReal());
    }
    void Update() override { ++updates; }

    // Sets the preference on every step; writing the preferences out is the separate
    // "LabCounter.Save" operation.
    void Increment() {
        ++count;
        Preferences::SetInt(kCountKey, count);
    }

private:
    Routine After() {
        co_await WaitForSeconds(1.0);
        ready = true;
    }
    Routine AfterReal() {
        co_await RealTimeWait(1.0);
        realReady = true;
    }
};

void RegisterReadouts() {
    Inspector::Field("LabCounter.count", Inspector::Member<LabCounter>([](LabCounter& c) { return c.count; }));
    Inspector::Field("LabCounter.ready", Inspector::Member<LabCounter>([](LabCounter& c) { return c.ready; }));
    Inspector::Field("LabCounter.realReady", Inspector::Member<LabCounter>([](LabCounter& c) { return c.realReady; }));
    Inspector::Field("LabCounter.updates", Inspector::Member<LabCounter>([](LabCounter& c) { return c.updates; }));
    Inspector::Field("Device.date", [] { return std::optional<InspectValue>(DeviceTime::NowIso()); });
    Inspector::Call("LabCounter.Increment", Inspector::Op<LabCounter>(&LabCounter::Increment));
    // With the scale at 0 game time stands still. Called during the first second, it keeps ready
    // false while realReady still turns true.
    Inspector::Call("LabCounter.Freeze", [] {
        Time::timeScale = 0.0f;
        return true;
    });
    Inspector::Call("LabCounter.Save", [] { return Preferences::Save(); });
}
}  // namespace

void RegisterScenarioLab() {
    RegisterReadouts();
    SceneManager::Register("ScenarioLab", [](Scene&) {
        auto& root = GameObject::Create("Lab");
        GameObject::Create("Counter", &root.transform()).AddComponent<LabCounter>();
        auto& crates = GameObject::Create("Crates", &root.transform());
        // The tag is registered before the loop that passes its name to SetTag. The returned
        // number is not needed here.
        int crateTag = Tags::Register("LabCrate");
        (void)crateTag;
        for (int i = 0; i < 3; ++i) GameObject::Create("Crate", &crates.transform()).SetTag("LabCrate");
        auto& hidden = GameObject::Create("Hidden", &root.transform());
        hidden.SetActive(false);
    });
}

}  // namespace fs
