/*
 * Checks how a vertical list scrolls by drag, flick, wheel and scrollbar. The fixture hangs
 * content 1000 tall from the top of a viewport 300 tall, so the content's anchored y runs from 0
 * at the top of the list to 1000 - 300 = 700 at its end. Tests feed pointer or wheel events, step
 * the engine and read that y. Screen y grows upwards, so moving the finger up scrolls further down
 * the list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {

// A vertical list: a viewport 400 x 300 at (100, 100) on an overlay canvas (screen pixels),
// its content 1000 tall hanging from the viewport's top edge.
class ScrollRectTest : public testing_support::EngineTest {
protected:
    ScrollRectTest() {
        MakeEventSystem();
        canvas = MakeCanvas();
        GameObject* view = MakeRect("Viewport", canvas, {100, 100, 400, 300});
        view->AddComponent<Image>(); // takes the pointer
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = GameObject::Create("Content", view->GetTransform(), GameObject::TransformKind::Rect);
        content = c->GetRectTransform();
        // Both anchors lie on the viewport's top edge and the pivot on the content's own top. A
        // size delta of {0, 1000} then means the viewport's width and a height of 1000, and an
        // anchored y of 0 lines up the two top edges.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 1000});
        content->SetAnchoredPosition({0, 0});
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        // Without inertia the content stops with the finger, so the drag tests can expect exact
        // positions.
        scroll->SetInertia(false);
        Step();
    }
    float Y() const { return content->AnchoredPosition().y; }
    // Press at y0, move to y1 over `moves` frames, optionally release.
    void Drag(float y0, float y1, int moves = 1, bool release = true) {
        PointerMove({300, y0});
        PointerDown({300, y0});
        Step();
        for (int i = 1; i <= moves; ++i) {
            // Starting at 1 makes the last move land exactly on y1: from 150 to 380 in two moves
            // the pointer visits 265 and 380. The release at y1 then adds no further movement.
            PointerMove({300, y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(moves)});
            Step();
        }
        if (release) {
            PointerUp({300, y1});
            Step();
        }
    }

    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ClampedContentFollowsTheFingerAndStopsAtBothEdges) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Drag(150, 350); // finger up 200: the list moves up with it
    EXPECT_FLOAT_EQ(Y(), 200.f);
    Drag(150, 380, 2); // 230 more would pass the end at 700
    // The drag adds 380 - 150 = 230 to the 200 already scrolled, which is still short of the end
    // at 700.
    EXPECT_FLOAT_EQ(Y(), 400.f + 30.f);
    Drag(120, 390, 3);
    // 430 + 270 comes out exactly at the end of the range.
    EXPECT_FLOAT_EQ(Y(), 700.f);
    Drag(390, 120, 3); // down: back to the top and no further
    EXPECT_FLOAT_EQ(Y(), 430.f);
    Drag(390, 110, 3);
    EXPECT_FLOAT_EQ(Y(), 150.f);
    Drag(390, 110, 3);
    // 150 - 280 would be -130, so this is the drag that the top edge has to cut short.
    EXPECT_NEAR(Y(), 0.f, 1e-3f);
}

TEST_F(ScrollRectTest, ElasticContentStretchesPastItsEdgeLessThanTheFingerAndSpringsBack) {
    scroll->SetMovementType(ScrollRect::MovementType::Elastic);
    // The button stays down because the spring works only after release, and the stretched
    // position has to be read before that.
    Drag(350, 250, 1, false); // pulling the top of the list down by 100
    // The arguments are the 100 pixels pulled past the edge and the viewport height of 300.
    EXPECT_NEAR(Y(), -ScrollRect::RubberDelta(100, 300), 1e-3f);
    EXPECT_LT(Y(), 0.f);
    EXPECT_GT(Y(), -100.f);
    PointerUp({300, 250});
    Step();
    float released = Y();
    Step(3);
    EXPECT_GT(Y(), released); // on its way back
    Step(60);
    EXPECT_NEAR(Y(), 0.f, 0.5f);
    EXPECT_EQ(scroll->GetVelocity().y, 0.f);
}

TEST_F(ScrollRectTest, WithInertiaAFlickKeepsMovingAndSlowsToAStop) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->SetInertia(true);
    Drag(120, 320, 4); // 200 in four frames
    float atRelease = Y();
    EXPECT_GT(scroll->GetVelocity().y, 0.f);
    Step(5);
    float coasting = Y();
    EXPECT_GT(coasting, atRelease);
    Step(300);
    // The velocity must become exactly zero, not just small; otherwise the content would go on
    // creeping and the comparison after ten more frames could fail.
    EXPECT_EQ(scroll->GetVelocity().y, 0.f);
    float settled = Y();
    Step(10);
    EXPECT_FLOAT_EQ(Y(), settled);
    EXPECT_LE(settled, 700.f);
}

TEST_F(ScrollRectTest, TheWheelOverTheViewportScrollsBySensitivity) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    PointerMove({300, 200});
    InputEvent wheel;
    wheel.type = InputEvent::Type::Scroll;
    wheel.scroll = -2; // two steps towards the user: further down the list
    // The event is given no position here, so the earlier PointerMove decides what the wheel acts
    // on.
    E().Input().Push(wheel);
    Step();
    EXPECT_FLOAT_EQ(Y(), 2 * scroll->GetScrollSensitivity());
    wheel.scroll = 5;
    E().Input().Push(wheel);
    // Five steps back against two forward would end at minus three steps, so the top edge must
    // hold the content at 0.
    Step();
    EXPECT_FLOAT_EQ(Y(), 0.f); // clamped at the top
    PointerMove({900, 900});   // off the viewport: nothing happens
    // The list is at its top, so only a step down could move it. A step up would leave y at 0 even
    // if the wheel were wrongly handled.
    wheel.scroll = -1;
    E().Input().Push(wheel);
    Step();
    EXPECT_FLOAT_EQ(Y(), 0.f);
}

TEST_F(ScrollRectTest, TheScrollBarShowsTheVisiblePartAndMovesTheContent) {
    GameObject* track = MakeRect("Bar", canvas, {520, 100, 20, 300});
    auto* bar = track->AddComponent<Scrollbar>();
    bar->SetDirection(Scrollbar::Direction::BottomToTop);
    GameObject* handle = GameObject::Create("Handle", track->GetTransform(), GameObject::TransformKind::Rect);
    // With no size of its own the handle fills exactly the span between its anchors, which the bar
    // sets from its value and size.
    handle->GetRectTransform()->SetSizeDelta({0, 0});
    handle->AddComponent<Image>();
    bar->SetHandleRect(handle->GetRectTransform());
    scroll->SetVerticalScrollbar(bar);
    std::vector<Vector2> moved;
    scroll->OnValueChanged().AddListener([&](Vector2 p) { moved.push_back(p); });
    Step();
    // The visible share is 300 / 1000 = 0.3.
    EXPECT_FLOAT_EQ(bar->GetSize(), 0.3f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.f); // the top of the list shows
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1.f);

    bar->SetValue(0.5f);
    // Value 1 is the top of the list, so y = (1 - value) * 700, which gives 350 for 0.5. It is
    // read without a Step, so the content must move at once.
    EXPECT_FLOAT_EQ(Y(), 350.f);
    scroll->SetVerticalNormalizedPosition(0.f);
    EXPECT_FLOAT_EQ(Y(), 700.f);
    Step();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.f);
    EXPECT_FLOAT_EQ(handle->GetRectTransform()->AnchorMin().y, 0.f);
    EXPECT_FLOAT_EQ(handle->GetRectTransform()->AnchorMax().y, 0.3f);
    ASSERT_FALSE(moved.empty());
    EXPECT_FLOAT_EQ(moved.back().y, 0.f);

    // Dragging the handle from its middle to the top of the track scrolls to the top.
    PointerMove({530, 145});
    PointerDown({530, 145});
    Step();
    PointerMove({530, 400});
    Step();
    PointerUp({530, 400});
    Step();
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.f);
    EXPECT_NEAR(Y(), 0.f, 1e-3f);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewportStaysAtItsPivotEdge) {
    content->SetSizeDelta({0, 200});
    scroll->SetMovementType(ScrollRect::MovementType::Elastic);
    Drag(150, 250, 2);
    Step(60);
    EXPECT_NEAR(Y(), 0.f, 0.5f);
    // With 200 in a viewport of 300 there is nothing to scroll. The position then reads 0, unlike
    // the long list, which reads 1 when resting at its top.
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 0.f);
}

TEST_F(ScrollRectTest, DisablingMidDragStopsTheDrag) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Drag(150, 250, 1, false);
    EXPECT_TRUE(scroll->IsDragging());
    scroll->SetEnabled(false);
    EXPECT_FALSE(scroll->IsDragging());
    PointerMove({300, 350});
    Step();
    // The 100 scrolled before disabling stays, and the further 100 of pointer movement must not be
    // added.
    EXPECT_FLOAT_EQ(Y(), 100.f);
    PointerUp({300, 350});
    Step();
}

} // namespace
