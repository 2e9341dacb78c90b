/*
 * Sends presses, moves and releases at screen points and checks which UI element receives them.
 * Tests build overlapping or neighbouring elements, drive them through Tap, Down, Move and Up, and
 * then read a log that the listeners filled. Buttons write their name into the fixture's log,
 * while drag events go into a list local to their test. The cases cover stacking order, disabled
 * elements, cancelled clicks, drags and groups that let presses through.
 */
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/drag_events.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "tests/platform/ui/ui_fixture.hpp"

namespace fs {
namespace {

using test::UiTest;
using ui::kBottomLeft;

class EventRouting : public UiTest {
protected:
    // A 200×200 button whose bottom-left corner is at `at`, counting its clicks into `log`.
    Button& MakeButton(Transform& parent, const std::string& name, Vector2 at, Vector2 anchor = kBottomLeft) {
        // The name serves as label and as log entry, so a test can tell from the log which of
        // several buttons was clicked.
        Button& b = ui::CreateButton(parent, name, name, ui::palette::kGood, anchor, at, {200, 200});
        // The listener takes the name by value, because the parameter is only a reference that may
        // be gone when the click comes. The log is reached through the fixture.
        b.onClick.AddListener([this, name] { log.push_back(name); });
        return b;
    }
    std::vector<std::string> log;
};

TEST_F(EventRouting, TheTopmostTargetTakesTheClick) {
    struct Case {
        const char* what;
        int firstOrder, secondOrder;  // canvas sorting orders; -1 puts both buttons on one canvas
        bool secondIsChild;
        const char* expected;
    };
    // In each case A covers 100..300 and B 150..350 on both axes. As a child B sits at (50, 50)
    // inside A, which gives the same place. The tap at (220, 220) therefore hits both, and only
    // the stacking decides.
    const Case cases[] = {
        {"later sibling is on top", -1, -1, false, "B"},
        {"a child is over its parent", -1, -1, true, "B"},
        {"a higher canvas order wins over creation order", 5, 0, false, "A"},
        {"a higher canvas order wins when created later", 0, 5, false, "B"},
    };
    for (const Case& c : cases) {
        log.clear();
        Build([&] {
            Transform& first = ui::CreateCanvas("First", c.firstOrder < 0 ? 0 : c.firstOrder).transform();
            Transform& second = c.firstOrder < 0 ? first : ui::CreateCanvas("Second", c.secondOrder).transform();
            Button& a = MakeButton(first, "A", {100, 100});
            MakeButton(c.secondIsChild ? a.transform() : second, "B", c.secondIsChild ? Vector2{50, 50} : Vector2{150, 150});
        });
        Tap({220, 220});
        EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.what;
        // Walks a copy of the root list, so that destroying objects cannot disturb the iteration.
        // The next case then starts without the old buttons under the tap.
        for (GameObject* root : std::vector<GameObject*>(SceneManager::GetActiveScene().roots())) Destroy(*root);
        t.Step();
    }
}

TEST_F(EventRouting, DisabledButtonsDoNotClickAndStillCoverWhatIsBelow) {
    Button* top = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        MakeButton(canvas, "Below", {100, 100});
        top = &MakeButton(canvas, "Top", {100, 100});
        top->interactable = false;
    });
    Tap({150, 150});
    // Both buttons cover the same square. An empty log shows that the disabled one on top neither
    // clicked nor passed the press down to Below.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(top->isPressed());

    top->interactable = true;
    Tap({150, 150});
    EXPECT_EQ(log, std::vector<std::string>{"Top"});

    // A non-interactable group disables every button inside it.
    top->gameObject().AddComponent<CanvasGroup>().interactable = false;
    // Top's own flag is still true here, so only the group on its object can stop the click. The
    // log keeps its single entry, which means Below was not reached either.
    Tap({150, 150});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventRouting, AClickNeedsPressAndReleaseOnTheSameButton) {
    Button* a = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        a = &MakeButton(canvas, "A", {0, 0});
        MakeButton(canvas, "B", {400, 0});
    });
    // A covers x 0..200 and B 400..600. The press starts on A and ends on B, so neither may click,
    // and A must still drop its pressed state.
    Down({100, 100});
    EXPECT_TRUE(a->isPressed());
    Up({500, 100});  // released over B
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(a->isPressed());

    Down({100, 100});
    Move({150, 120});  // wanders a little but stays on A
    Up({120, 110});
    EXPECT_EQ(log, std::vector<std::string>{"A"});

    // Nothing hit: a press on empty canvas goes nowhere.
    Tap({1000, 1000});
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventRouting, DragEventsFollowOnePointerFromBeginToEnd) {
    DragEvents* drag = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        Image& area = ui::CreateImage(canvas, "Area", nullptr, Color::white(), kBottomLeft, {0, 0}, {600, 600});
        drag = &area.gameObject().AddComponent<DragEvents>();
    });
    std::vector<std::string> events;
    drag->onBeginDrag.AddListener([&](const PointerEventData& e) { events.push_back("begin " + std::to_string(int(e.position.x))); });
    drag->onDrag.AddListener([&](const PointerEventData& e) { events.push_back("drag " + std::to_string(int(e.delta.x))); });
    drag->onEndDrag.AddListener([&](const PointerEventData& e) { events.push_back("end " + std::to_string(int(e.position.x))); });

    Down({100, 100});
    Move({104, 100});  // inside the drag threshold: not a drag yet
    EXPECT_TRUE(events.empty());
    Move({140, 100});
    Move({200, 100});
    Up({210, 100});
    // A drag begins at the position that crossed the threshold, 140, not at the press. Its first
    // delta is counted from the previous move, 140 - 104 = 36, rather than from the press, which
    // would give 40. The release reports its own position and adds no drag for the last 10 pixels.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 140", "drag 36", "drag 60", "end 210"}));
}

TEST_F(EventRouting, DraggingAListUnderAButtonCancelsItsClick) {
    Button* row = nullptr;
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        ScrollRect& list = ui::CreateScrollView(canvas, "List", kBottomLeft, {0, 0}, {400, 400}, 1200);
        list.inertia = false;  // the row stays where the drag left it
        row = &MakeButton(list.content->transform(), "Row", {0, -100}, ui::kTopLeft);
    });
    // The row spans y 100..300 of the screen: the content hangs from the list's top at y 400.
    Down({100, 200});
    Move({100, 240});
    Move({100, 280});
    Up({100, 280});
    // The press landed on the row, but moving 80 pixels turned it into a drag of the list, so the
    // release must not count as a click.
    EXPECT_TRUE(log.empty());
    // The row has moved with the content, so its centre is asked for afresh. A plain tap must
    // click again after the cancelled one.
    Tap(row->GetComponent<RectTransform>()->screenCenter());
    EXPECT_EQ(log, std::vector<std::string>{"Row"});
}

TEST_F(EventRouting, GroupsThatDoNotBlockRaycastsLetPressesThrough) {
    Build([&] {
        Transform& canvas = ui::CreateCanvas("Canvas").transform();
        MakeButton(canvas, "Below", {100, 100});
        // Cover is created later at the same place and would take the tap, as the later sibling
        // does in the stacking test. Only blocksRaycasts lets Below receive it.
        Button& cover = MakeButton(canvas, "Cover", {100, 100});
        cover.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
    });
    Tap({150, 150});
    EXPECT_EQ(log, std::vector<std::string>{"Below"});
}

}  // namespace
}  // namespace fs
