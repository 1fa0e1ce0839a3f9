/*
 * Drives buttons, toggles and sliders with simulated pointer input and checks their state, colours
 * and notifications. A test builds the controls under a shared canvas, queues pointer moves,
 * presses and releases, and runs a frame with Step so that the event system handles them.
 * Listeners record into local variables, which show what was notified and in what order. The last
 * test clones a small tree and checks that the copies refer to their own parts.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;
using testing_support::EngineTest;

class ControlsTest : public EngineTest {
protected:
    // The event system and canvas are made here so that each test starts with pointer input
    // working and a parent for its controls.
    ControlsTest() {
        MakeEventSystem();
        canvas = MakeCanvas();
    }
    GameObject* canvas;
    // Inside the 100x100 button at the origin that the button tests create; the other point misses
    // it.
    const Vector2 inside{50, 50};
    const Vector2 outside{500, 500};
};

// Walks the truth table in Button.h row by row.
TEST_F(ControlsTest, ButtonTruthTable) {
    Image* image = MakeImage("Button", canvas, {0, 0, 100, 100});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    const ColorBlock colors = button->GetColors();
    // The button writes the state colour times the multiplier into its image, so the tint reveals
    // which state it is in.
    auto tintIs = [&](Color c) { return image->GetTint() == c * colors.colorMultiplier; };

    // What must hold after the row's action. The click count is a running total over the rows, not
    // the number for that row.
    struct Row {
        const char* what;
        std::function<void()> act;
        bool pressed;
        Color tint;
        int clicks;
    };
    // The pointer is moved before it goes down, and one frame handles both.
    auto press = [&](Vector2 p) {
        PointerMove(p);
        PointerDown(p);
        Step();
    };
    auto release = [&](Vector2 p) {
        PointerUp(p);
        Step();
    };
    auto move = [&](Vector2 p) {
        PointerMove(p);
        Step();
    };
    // The rows share one button and depend on their order: the second releases the press of the
    // first, and a row that disables the button leaves that to be undone by the next. A click
    // needs the press and the release on the button, though the pointer may leave and return in
    // between.
    const Row rows[] = {
        {"press inside", [&] { press(inside); }, true, colors.pressedColor, 0},
        {"release inside", [&] { release(inside); }, false, colors.normalColor, 1},
        {"press inside, release outside",
         [&] {
             press(inside);
             release(outside);
         },
         false, colors.normalColor, 1},
        {"press, move out and back, release inside",
         [&] {
             press(inside);
             move(outside);
             move(inside);
             release(inside);
         },
         false, colors.normalColor, 2},
        {"press outside, release inside",
         [&] {
             press(outside);
             move(inside);
             release(inside);
         },
         false, colors.normalColor, 2},
        {"press and release while not interactable",
         [&] {
             button->SetInteractable(false);
             press(inside);
             release(inside);
         },
         false, colors.disabledColor, 2},
        {"made non-interactable mid-press, back before the release",
         [&] {
             button->SetInteractable(true);
             press(inside);
             button->SetInteractable(false);
             // Losing interactability drops the press at once, before a frame runs. Turning it
             // back on doesn't restore the press, so the release that follows adds no click.
             EXPECT_FALSE(button->IsPressed());
             button->SetInteractable(true);
             release(inside);
         },
         false, colors.normalColor, 2},
        {"hidden mid-press, shown before the release",
         [&] {
             press(inside);
             button->GetGameObject()->SetActive(false);
             // Deactivating the object cancels the press in the same way.
             EXPECT_FALSE(button->IsPressed());
             button->GetGameObject()->SetActive(true);
             release(inside);
         },
         false, colors.normalColor, 2},
        {"a canvas group turns interaction off mid-press",
         [&] {
             // The group sits on the parent canvas, so this checks that a change higher up reaches
             // the button. GetOrAddComponent avoids adding a second group if there is one.
             auto* group = canvas->GetOrAddComponent<CanvasGroup>();
             press(inside);
             group->SetInteractable(false);
             // Checked inside the action because the row's own tint is compared after the group
             // has been turned back on.
             EXPECT_TRUE(tintIs(colors.disabledColor));
             group->SetInteractable(true);
             release(inside);
         },
         false, colors.normalColor, 2},
        {"and a plain click still works after all that", [&] { Click(inside); }, false, colors.normalColor, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(button->IsPressed(), row.pressed);
        EXPECT_TRUE(tintIs(row.tint));
        EXPECT_EQ(clicks, row.clicks);
    }
}

TEST_F(ControlsTest, ListenersCanBeRemovedEvenWhileTheEventRuns) {
    auto* button = MakeImage("Button", canvas, {0, 0, 100, 100})->GetGameObject()->AddComponent<Button>();
    std::vector<int> calls;
    // Declared before the first listener, which captures it by reference; it gets its real value
    // when the second listener is added, before any click.
    int second = 0;
    button->OnClick().AddListener([&] {
        calls.push_back(1);
        button->OnClick().RemoveListener(second); // runs before the second listener's turn
    });
    second = button->OnClick().AddListener([&] { calls.push_back(2); });
    int third = button->OnClick().AddListener([&] { calls.push_back(3); });
    Click(inside);
    // The second listener is skipped in the very run that removed it, and the third still gets its
    // turn.
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_FALSE(button->OnClick().RemoveListener(second)) << "already gone";
    EXPECT_TRUE(button->OnClick().RemoveListener(third));
    button->OnClick().RemoveAllListeners();
    Click(inside);
    // Still the two calls from the first click: no listener was left for the second one.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    auto* groupObj = MakeRect("Group", canvas, {0, 0, 300, 100});
    auto* group = groupObj->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Image* bg = MakeImage(("T" + std::to_string(i)).c_str(), groupObj, {i * 100.f, 0, 100, 100});
        Image* check = MakeImage("Check", bg->GetGameObject(), {25, 25, 50, 50});
        // The check mark lies over the middle of its toggle, so it is kept out of pointer hits and
        // clicks there go to the background.
        check->SetRaycastTarget(false);
        auto* t = bg->GetGameObject()->AddComponent<Toggle>();
        t->SetGraphic(check);
        t->SetGroup(group);
        // Logs the toggle's number with + for on and - for off. The number is captured by value
        // because the loop variable is gone when the listener runs.
        t->OnValueChanged().AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    Step(); // the group starts and turns its first toggle on
    EXPECT_TRUE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[0]->GetGraphic()->IsEnabled());
    EXPECT_FALSE(toggles[1]->GetGraphic()->IsEnabled());
    // Drops what the setup logged, so that what follows shows just the effect of the click.
    log.clear();

    // x 150 falls on the second toggle, which covers 100 to 200.
    Click({150, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"})) << "the others go off first";
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_FALSE(toggles[0]->IsOn());

    log.clear();
    Click({150, 50}); // the last one on can't be switched off
    // The rule holds for code as well as for clicks, and a refused change notifies no one.
    toggles[1]->SetIsOn(false);
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_TRUE(log.empty());

    // With this allowed, a click on the active toggle turns it off and leaves the group with none
    // on.
    group->SetAllowSwitchOff(true);
    Click({150, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());

    log.clear();
    // Skips the listeners but still updates the check mark.
    toggles[2]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(toggles[2]->GetGraphic()->IsEnabled());
    toggles[2]->SetInteractable(false);
    Click({250, 50});
    EXPECT_TRUE(toggles[2]->IsOn()) << "a non-interactable toggle ignores clicks";
}

TEST_F(ControlsTest, SliderClampsAndFollowsThePointer) {
    // Track 400 wide at x 100..500; fill and handle areas span the track.
    GameObject* root = MakeRect("Slider", canvas, {100, 100, 400, 40});
    auto* slider = root->AddComponent<Slider>();
    GameObject* fillArea = MakeRect("Fill Area", root, {0, 0, 400, 40});
    GameObject* fill = GameObject::Create("Fill", fillArea->GetTransform(), GameObject::TransformKind::Rect);
    // The slider sets the fill's anchors, so with no extra size the fill is exactly as wide as the
    // span between them.
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    fill->AddComponent<Image>();
    GameObject* handleArea = MakeRect("Handle Area", root, {0, 0, 400, 40});
    GameObject* handle = GameObject::Create("Handle", handleArea->GetTransform(), GameObject::TransformKind::Rect);
    handle->GetRectTransform()->SetSizeDelta({20, 0});
    handle->AddComponent<Image>();
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetHandleRect(handle->GetRectTransform());
    // The track is created last, so it is moved ahead of the fill and handle areas in the sibling
    // order.
    MakeImage("Track", root, {0, 0, 400, 40})->GetRectTransform()->SetAsFirstSibling();
    std::vector<float> changes;
    slider->OnValueChanged().AddListener([&](float v) { changes.push_back(v); });

    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    // Out-of-range values are clamped before they are stored and reported: 25 arrives as 10 and -3
    // as 0.
    slider->SetValue(25);
    EXPECT_EQ(slider->GetValue(), 10.f);
    slider->SetValue(-3);
    EXPECT_EQ(slider->GetValue(), 0.f);
    slider->SetValue(0);
    EXPECT_EQ(changes, (std::vector<float>{10.f, 0.f})) << "setting the same value notifies no one";
    // From here values are rounded to whole numbers, so 2.6 becomes 3 and adds the third entry to
    // the list.
    slider->SetWholeNumbers(true);
    slider->SetValue(2.6f);
    EXPECT_EQ(slider->GetValue(), 3.f);
    slider->SetValueWithoutNotify(5);
    EXPECT_EQ(changes.size(), 3u);
    // 5 on a range of 0 to 10 is 0.5, applied both to the fill's right anchor and to the handle.
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->AnchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(handle->GetRectTransform()->AnchorMin().x, 0.5f);
    Vector3 c[4];
    handle->GetRectTransform()->GetWorldCorners(c);
    // Half of the 400-wide track from its start at 100 is x 300.
    EXPECT_FLOAT_EQ((c[0].x + c[2].x) * 0.5f, 300.f) << "handle centred at half the track";

    // Press on the track jumps there; dragging follows; past the end clamps.
    slider->SetWholeNumbers(false);
    changes.clear();
    // The handle covers x 290 to 310, so this press lands on the track beside it. (200 - 100) /
    // 400 is 0.25, or 2.5 on the range.
    PointerMove({200, 120});
    PointerDown({200, 120});
    Step();
    EXPECT_NEAR(slider->GetValue(), 2.5f, 1e-4f);
    PointerMove({400, 130});
    Step();
    EXPECT_NEAR(slider->GetValue(), 7.5f, 1e-4f);
    // The move and the release are queued for the same frame, and the last position must still be
    // applied before the drag ends. x 900 lies past the track's end at 500, so the value stops at
    // 10.
    PointerMove({900, 130});
    PointerUp({900, 130});
    Step();
    EXPECT_EQ(slider->GetValue(), 10.f) << "the release frame's movement counts";
    // One notification each for 2.5, 7.5 and 10.
    EXPECT_EQ(changes.size(), 3u);

    // A press on the handle keeps the grab offset: no jump, then relative movement.
    slider->SetValue(5); // handle centre at x 300
    // 5 pixels right of the handle's centre. That offset is kept for the whole drag.
    PointerMove({305, 120});
    PointerDown({305, 120});
    Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 5.f);
    // Less the offset of 5 the handle's centre goes to 340, and (340 - 100) / 400 is 0.6, or a
    // value of 6.
    PointerMove({345, 120});
    Step();
    EXPECT_NEAR(slider->GetValue(), 6.f, 1e-4f);
    PointerUp({345, 120});
    Step();

    slider->SetInteractable(false);
    // If it were handled, this press at x 150 would set the value to 1.25.
    Click({150, 120});
    EXPECT_NEAR(slider->GetValue(), 6.f, 1e-4f) << "a non-interactable slider ignores the pointer";
}

TEST_F(ControlsTest, ClonedControlsPointAtTheirOwnPartsAndStartWithoutListeners) {
    GameObject* root = MakeRect("Template", canvas, {0, 0, 400, 40});
    auto* slider = root->AddComponent<Slider>();
    // The inner call makes the area first and the fill goes inside it, which gives the path
    // "Area/Fill" looked up in the copy below.
    GameObject* fill = MakeRect("Fill", MakeRect("Area", root, {0, 0, 400, 40}), {0, 0, 0, 0});
    slider->SetFillRect(fill->GetRectTransform());
    Image* image = MakeImage("Button", root, {0, 0, 50, 40});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });

    GameObject* copy = GameObject::Instantiate(*root, canvas->GetTransform());
    auto* copySlider = copy->GetComponent<Slider>();
    auto* copyButton = copy->GetTransform()->Find("Button")->GetGameObject()->GetComponent<Button>();
    // The reference must lead to the fill inside the copy, not to the template's, or both sliders
    // would move the same rectangle.
    EXPECT_EQ(copySlider->GetFillRect(), copy->GetTransform()->Find("Area/Fill"));
    // The button's graphic is likewise the image on its own object.
    EXPECT_EQ(copyButton->GetTargetGraphic(), copyButton->GetComponent<Graphic>());
    EXPECT_EQ(copyButton->OnClick().ListenerCount(), 0) << "listeners capture the original's owner";
    // Changing the copy's value would show up in the template's fill if the two still shared it.
    copySlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill->GetRectTransform()->AnchorMax().x, 0.f) << "the template's fill stays put";
    EXPECT_EQ(clicks, 0);
}
