#pragma once
// A runtime with input and the UI (no renderer): the screen falls back to 1920×1080, so one canvas
// unit is one screen pixel and points in tests read as canvas positions from the bottom-left.
#include <gtest/gtest.h>

#include "platform/input/input.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_factory.hpp"
#include "tests/platform/core/test_runtime.hpp"

namespace fs::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        Screen::SetFallbackSize(1920, 1080);
        t.rt->AddSystem<InputSystem>();
        t.rt->AddSystem<UiSystem>();
    }

    // A root canvas built inside a build, so Awake/OnEnable run in creation order as scenes do.
    Transform& MakeCanvas(int sortingOrder = 0) {
        t.rt->BeginBuild();
        GameObject& go = ui::CreateCanvas("Canvas" + std::to_string(sortingOrder), sortingOrder);
        t.rt->EndBuild();
        return go.transform();
    }
    template <typename F>
    void Build(F&& f) {
        t.rt->BeginBuild();
        f();
        t.rt->EndBuild();
    }

    void Down(Vector2 p, int id = 1) { Input::InjectTouch(id, TouchPhase::Began, p); t.Step(); }
    void Move(Vector2 p, int id = 1) { Input::InjectTouch(id, TouchPhase::Moved, p); t.Step(); }
    void Up(Vector2 p, int id = 1) { Input::InjectTouch(id, TouchPhase::Ended, p); t.Step(); }
    void Tap(Vector2 p, int id = 1) {
        Down(p, id);
        Up(p, id);
    }

    TestRuntime t;
};

}  // namespace fs::test
