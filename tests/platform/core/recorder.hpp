/*
 * Appends "label:Call" lines to one journal, so their order is the order of calls across the
 * components sharing it. A line is written before the test's hook runs, so whatever the hook
 * causes comes after it. The journal must outlive its components, which may still write while
 * being destroyed.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.hpp"

namespace fs::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    void Clear() { lines.clear(); }
    bool Has(const std::string& s) const {
        for (const auto& l : lines)
            if (l == s) return true;
        return false;
    }
    // Compares whole lines, label included, so "a:Start" does not count "aa:Start".
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines) n += l == s;
        return n;
    }
};

class Recorder : public Component {
public:
    Recorder(Journal& j, std::string label) : journal(j), label_(std::move(label)) {}
    Journal& journal;
    std::function<void()> onUpdate;
    std::function<void()> onStart;
    std::function<void()> onAwake;
    // Off unless a test asks, so the other expected lists need no fixed steps.
    bool logFixed = false;

    void Awake() override { Log("Awake"); if (onAwake) onAwake(); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); if (onStart) onStart(); }
    void Update() override { Log("Update"); if (onUpdate) onUpdate(); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override {
        if (logFixed) Log("FixedUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { journal.Add(label_ + ":" + what); }
    std::string label_;
};

}  // namespace fs::test
