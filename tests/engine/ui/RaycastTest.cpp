/*
 * Checks which UI objects lie under a screen point, in what order, and which of them gets the
 * click. The fixture creates the event system, and the tests build canvases and images whose
 * rectangles are given as x, y, width and height. Most tests then compare the names returned by a
 * raycast, topmost first. Ordering is tested by sibling position, canvas sorting order and camera
 * depth; filtering by canvas groups, target flags, masks, and disabled or inactive objects.
 * Pointer input takes effect when the engine is stepped.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/world/Camera.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;
using testing_support::EngineTest;

namespace {
// Counts the clicks that reach its object, so a test can tell who received a click and not just
// who was hit.
class ClickRecorder : public Behaviour, public IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// Keeps the order of the hits, since the tests compare whole lists and read front() as the topmost
// object.
std::vector<std::string> HitNames(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject->GetName());
    return names;
}
} // namespace

class RaycastTest : public EngineTest {
protected:
    // NamesAt goes through EventSystem::Current(), so the event system has to exist before a test
    // asks for hits.
    RaycastTest() { MakeEventSystem(); }
    std::vector<std::string> NamesAt(Vector2 p) { return HitNames(EventSystem::Current()->RaycastAll(p)); }
};

TEST_F(RaycastTest, TopmostTargetComesFirst) {
    GameObject* low = MakeCanvas("Low", 0);
    GameObject* high = MakeCanvas("High", 5);
    MakeImage("back", low, {0, 0, 400, 400});
    MakeImage("front", low, {100, 100, 100, 100}); // later sibling: on top within its canvas
    // Covers 150 to 250 on both axes, so (160, 160) lies in all three images while (120, 120)
    // misses this one.
    MakeImage("overHigh", high, {150, 150, 100, 100});
    using V = std::vector<std::string>;
    EXPECT_EQ(NamesAt({120, 120}), (V{"front", "back"}));
    EXPECT_EQ(NamesAt({160, 160}), (V{"overHigh", "front", "back"})) << "higher sorting order wins";
    EXPECT_EQ(NamesAt({300, 300}), (V{"back"}));
    EXPECT_TRUE(NamesAt({500, 500}).empty());

    // Hierarchy order inside a canvas: moving "back" last puts it on top.
    low->GetTransform()->Find("back")->SetAsLastSibling();
    EXPECT_EQ(NamesAt({120, 120}), (V{"back", "front"}));

    // Equal sorting orders: the canvas later in the hierarchy is on top.
    high->GetComponent<Canvas>()->SetSortingOrder(0);
    // The High canvas was created after Low and is therefore the later sibling, until the next
    // line moves it to the front of the order.
    EXPECT_EQ(NamesAt({160, 160}).front(), "overHigh");
    high->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(NamesAt({160, 160}).back(), "overHigh");
}

TEST_F(RaycastTest, CanvasGroupsAndTargetFlagsDecideWhatTheClickReaches) {
    GameObject* canvas = MakeCanvas();
    // Created before the panel, so "under" is the earlier sibling and lies below everything in the
    // panel, although both cover the same 300 x 300 area.
    Image* under = MakeImage("under", canvas, {0, 0, 300, 300});
    auto* underClicks = under->GetGameObject()->AddComponent<ClickRecorder>();
    GameObject* panel = MakeRect("panel", canvas, {0, 0, 300, 300});
    Image* over = MakeImage("over", panel, {0, 0, 300, 300});
    auto* overClicks = over->GetGameObject()->AddComponent<ClickRecorder>();
    auto* group = panel->AddComponent<CanvasGroup>();

    struct Case {
        const char* name;
        bool interactable, blocksRaycasts, raycastTarget;
        const char* topHit; // nullptr: nothing hit above "under"
        int overClicks, underClicks;
    } cases[] = {
        {"plain", true, true, true, "over", 1, 0},
        // The group still blocks: the pointer stops on "over" and the click reaches no one below.
        // (Controls in it refuse the click themselves; see ControlsTest.)
        {"not interactable", false, true, true, "over", 1, 0},
        {"not blocking raycasts", true, false, true, "under", 0, 1},
        {"raycast target off", true, true, false, "under", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->SetInteractable(c.interactable);
        group->SetBlocksRaycasts(c.blocksRaycasts);
        over->SetRaycastTarget(c.raycastTarget);
        // The recorders live through the whole loop, so without this reset the clicks of earlier
        // cases would be added to the expected counts.
        overClicks->clicks = underClicks->clicks = 0;
        // "under" is a target in all four cases, so the list has at least one entry and front() is
        // valid.
        EXPECT_EQ(NamesAt({50, 50}).front(), c.topHit);
        Click({50, 50});
        EXPECT_EQ(overClicks->clicks, c.overClicks);
        EXPECT_EQ(underClicks->clicks, c.underClicks);
    }

    // ignoreParentGroups: an inner group that ignores the outer one blocks again.
    group->SetBlocksRaycasts(false);
    // The last case left this flag off. It must be on again, or "over" would be missed for a
    // reason that has nothing to do with groups.
    over->SetRaycastTarget(true);
    // The outer group still lets raycasts through, so the hit on "over" can only come from the
    // inner group cutting itself off from it.
    over->GetGameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    EXPECT_EQ(NamesAt({50, 50}).front(), "over");
}

TEST_F(RaycastTest, InactiveDisabledMaskedAndUnraycastableCanvasesAreSkipped) {
    GameObject* canvas = MakeCanvas();
    Image* a = MakeImage("a", canvas, {0, 0, 100, 100});
    GameObject* clip = MakeRect("clip", canvas, {200, 0, 100, 100});
    clip->AddComponent<RectMask2D>();
    // The position is relative to the mask, so the image spans 200 - 100 = 100 to 400 on the
    // screen while the mask shows only 200 to 300.
    MakeImage("clipped", clip, {-100, 0, 300, 100}); // sticks out of its mask on both sides
    using V = std::vector<std::string>;
    EXPECT_EQ(NamesAt({250, 50}), (V{"clipped"}));
    // At x = 150 the point is inside the image's own rectangle but left of the mask. Image "a"
    // ends at 100, so nothing else can answer.
    EXPECT_TRUE(NamesAt({150, 50}).empty()) << "outside the mask nothing below it is hit";

    a->SetEnabled(false);
    EXPECT_TRUE(NamesAt({50, 50}).empty());
    a->SetEnabled(true);
    // Disabling the component and deactivating its object are separate switches, and either one
    // alone must remove the hit. Each is undone before the next check.
    a->GetGameObject()->SetActive(false);
    EXPECT_TRUE(NamesAt({50, 50}).empty());
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(NamesAt({50, 50}), (V{"a"}));

    // No raycaster: drawn but not clickable. A nested canvas without one is covered by its parent's.
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_TRUE(NamesAt({50, 50}).empty());
    canvas->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    GameObject* nested = MakeCanvas("nested", 3, false, canvas->GetTransform());
    // With the nested canvas filling its parent, the rectangle {0, 0, 100, 100} inside it covers
    // the same pixels as "a".
    nested->GetRectTransform()->StretchToParent();
    nested->GetComponent<Canvas>()->SetOverrideSorting(true);
    MakeImage("inNested", nested, {0, 0, 100, 100});
    EXPECT_EQ(NamesAt({50, 50}), (V{"inNested", "a"}));
}

// The sorting orders are chosen against the expected result: the overlay has the lowest, -1000,
// and the canvas on the front camera has -100 against 100 on the back one. The order seen must
// therefore come from render mode and camera depth.
TEST_F(RaycastTest, OverlayIsAboveCameraCanvasesAndCamerasStackByDepth) {
    auto camera = [](const char* name, float depth) {
        GameObject* g = GameObject::Create(name);
        g->GetTransform()->SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->SetDepth(depth);
        return c;
    };
    Camera* back = camera("BackCam", 0);
    Camera* front = camera("FrontCam", 1);
    auto cameraCanvas = [](const char* name, Camera* cam, int order) {
        GameObject* g = MakeCanvas(name, order);
        auto* c = g->GetComponent<Canvas>();
        c->SetRenderMode(RenderMode::ScreenSpaceCamera);
        c->SetWorldCamera(cam);
        c->SetPlaneDistance(5);
        return g;
    };
    // Camera canvases fill their camera's view; rects are in canvas units = pixels at scale 1.
    MakeImage("onFront", cameraCanvas("FrontCanvas", front, -100), {0, 0, 200, 200});
    MakeImage("onBack", cameraCanvas("BackCanvas", back, 100), {0, 0, 200, 200});
    MakeImage("overlay", MakeCanvas("Overlay", -1000), {0, 0, 200, 200});
    using V = std::vector<std::string>;
    EXPECT_EQ(NamesAt({100, 100}), (V{"overlay", "onFront", "onBack"}));
    front->SetEnabled(false);
    EXPECT_EQ(NamesAt({100, 100}), (V{"overlay", "onBack"})) << "a canvas of a disabled camera isn't there";
}

TEST_F(RaycastTest, IsPointerOverGameObjectFollowsThePrimaryPointer) {
    GameObject* canvas = MakeCanvas();
    MakeImage("button", canvas, {0, 0, 100, 100});
    PointerMove({50, 50});
    // The moved pointer counts only after a frame has been processed, so each move is followed by
    // a Step before the query.
    Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject());
    PointerMove({500, 500});
    Step();
    EXPECT_FALSE(EventSystem::Current()->IsPointerOverGameObject());
    // A touch is the primary pointer while it lasts.
    E().Input().Push(InputEvent::TouchEvent(InputEvent::Type::TouchDown, 7, {20, 20}));
    // The mouse was left at (500, 500), over nothing, so a true result here can only come from the
    // touch at (20, 20).
    Step();
    EXPECT_TRUE(EventSystem::Current()->IsPointerOverGameObject());
}
