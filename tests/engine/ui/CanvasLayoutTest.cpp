/*
 * Checks where UI rectangles land on the screen and how a canvas picks its scale. Rectangles are
 * placed through anchors, pivots, offsets or edge insets, and their world corners are compared
 * with screen pixels. The scaler tests set a reference resolution and a match value and look at
 * the resulting factor, both directly and through the canvas it drives. Some changes show at once,
 * while a new screen size needs a frame to pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;
using testing_support::EngineTest;

namespace {
// Compares the rectangle with its expected bottom-left and top-right corners. The corners arrive
// as bottom-left, top-left, top-right, bottom-right, so indices 0 and 2 carry the full extent and
// one coordinate each of 1 and 3 confirms the order.
void ExpectCorners(RectTransform* rt, Vector2 min, Vector2 max) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, min.x, 1e-3f);
    EXPECT_NEAR(c[0].y, min.y, 1e-3f);
    EXPECT_NEAR(c[2].x, max.x, 1e-3f);
    EXPECT_NEAR(c[2].y, max.y, 1e-3f);
    EXPECT_NEAR(c[1].x, min.x, 1e-3f) << "top-left follows bottom-left's x";
    EXPECT_NEAR(c[3].y, min.y, 1e-3f) << "bottom-right follows bottom-left's y";
}
} // namespace

class CanvasLayoutTest : public EngineTest {};

TEST_F(CanvasLayoutTest, RectTransformAnchorsPivotAndStretch) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {100, 100, 400, 200}); // screen (100,100)-(500,300)
    // The size is the span between the anchors plus sizeDelta, and the pivot is the point inside
    // the rectangle that gets positioned. With both anchors at the panel's top-right (500,300) and
    // an offset of (-10,-5), the pivot sits at (490,295), and a 40x20 box reaches back to
    // (450,275). With margins, the width is 400 - 20 = 380, centred on x 300, which gives 110 to
    // 490.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector2 min, max; // expected screen corners
    } cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 190}, {320, 210}},
        {"pivot at the top-right corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {40, 20}, {260, 180}, {300, 200}},
        {"anchored top-right with offset", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {40, 20}, {450, 275}, {490, 295}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 120}, {490, 280}},
        {"stretched horizontally", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {0, 30}, {100, 210}, {500, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create(c.name, panel->GetTransform(), GameObject::TransformKind::Rect);
        RectTransform* rt = g->GetRectTransform();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        ExpectCorners(rt, c.min, c.max);
    }

    // Offsets and edge insets are other views of the same rectangle.
    GameObject* g = GameObject::Create("edges", panel->GetTransform(), GameObject::TransformKind::Rect);
    RectTransform* rt = g->GetRectTransform();
    rt->StretchToParent();
    // Offsets are measured from the matching parent corner: (100,100) plus (10,20) below, and
    // (500,300) plus (-30,-40) on the next line.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectCorners(rt, {110, 120}, {470, 260});
    // The right side lands 5 inside the panel's edge at 500 and the left side 50 before it. The
    // vertical extent isn't touched.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 50);
    ExpectCorners(rt, {445, 120}, {495, 260});

    // A parent that resizes carries its stretched children with it.
    panel->GetRectTransform()->SetSizeDelta({600, 200});
    ExpectCorners(rt, {645, 120}, {695, 260});
}

TEST_F(CanvasLayoutTest, RootCanvasCoversTheScreenAtItsScaleFactor) {
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({960, 540});
    // A match of 0 looks at the width alone: 1920 / 960 gives the factor 2.
    scaler->SetMatchWidthOrHeight(0.f);
    Canvas* c = canvas->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(c->GetScaleFactor(), 2.f);
    EXPECT_FLOAT_EQ(canvas->GetRectTransform()->Size().x, 960.f) << "canvas units are screen pixels / scale";
    EXPECT_FLOAT_EQ(canvas->GetRectTransform()->Size().y, 540.f);
    ExpectCorners(canvas->GetRectTransform(), {0, 0}, {1920, 1080});

    // A 100x50 box pinned to the top-right, 10 units in: twice that in screen pixels.
    GameObject* box = GameObject::Create("Box", canvas->GetTransform(), GameObject::TransformKind::Rect);
    RectTransform* rt = box->GetRectTransform();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetPivot({1, 1});
    rt->SetAnchoredPosition({-10, -10});
    rt->SetSizeDelta({100, 50});
    // At scale 2 the margin is 20 pixels and the box 200x100, so it spans 1700 to 1900 across and
    // 960 to 1060 up.
    ExpectCorners(rt, {1920 - 220, 1080 - 120}, {1920 - 20, 1080 - 20});

    // The screen changes size: the canvas follows at the next frame, and so does the box.
    E().Screen() = {1280, 720, 160};
    Step();
    EXPECT_NEAR(c->GetScaleFactor(), 1280.f / 960.f, 1e-5f);
    ExpectCorners(canvas->GetRectTransform(), {0, 0}, {1280, 720});
    float s = 1280.f / 960.f;
    // The near edges are one margin away and the far ones a margin plus the size: 10 + 100 and 10
    // + 50 units, each times the new factor.
    ExpectCorners(rt, {1280 - 110 * s, 720 - 60 * s}, {1280 - 10 * s, 720 - 10 * s});
}

TEST_F(CanvasLayoutTest, ScalerBlendsWidthAndHeightOnALogScale) {
    // The factor blends the logarithms of the two ratios. At 3840x1080 against 1920x1080 the
    // ratios are 2 and 1, their base-2 logarithms 1 and 0, and half way between is 2^0.5. Ratios
    // that are each other's inverse, as on the portrait screen, cancel out to 1 at a match of 0.5.
    struct Case {
        int w, h;
        Vector2 reference;
        float match;
        float expected;
    } cases[] = {
        {1920, 1080, {1920, 1080}, 0.5f, 1.f},
        {3840, 1080, {1920, 1080}, 0.f, 2.f},             // follows the width
        {3840, 1080, {1920, 1080}, 1.f, 1.f},             // follows the height
        {3840, 1080, {1920, 1080}, 0.5f, std::sqrt(2.f)}, // geometric mean, not 1.5
        {1080, 1920, {1920, 1080}, 0.f, 1080.f / 1920.f}, // portrait phone, landscape design
        {1080, 1920, {1920, 1080}, 1.f, 1920.f / 1080.f},
        {1080, 1920, {1920, 1080}, 0.5f, 1.f},
        {720, 1280, {1080, 1920}, 0.25f, 720.f / 1080.f}, // same aspect: any match agrees
    };
    GameObject* canvas = MakeCanvas();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        scaler->SetReferenceResolution(c.reference);
        scaler->SetMatchWidthOrHeight(c.match);
        // The size is passed in, so the test's screen needn't change and no frame has to run.
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.w, c.h), c.expected, 1e-5f);
    }
    scaler->SetMatchWidthOrHeight(7.f);
    EXPECT_EQ(scaler->GetMatchWidthOrHeight(), 1.f) << "match is clamped to 0..1";

    // Constant pixel size ignores the screen; disabling the scaler falls back to the canvas's own factor.
    scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(1.5f);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->GetScaleFactor(), 1.5f);
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->GetScaleFactor(), 1.f);
}

TEST_F(CanvasLayoutTest, NestedCanvasFollowsItsParentAndReportsTheRoot) {
    GameObject* root = MakeCanvas("Root");
    // The factor is set on the root alone; the nested canvas must report the same 2 rather than
    // apply one of its own.
    root->GetComponent<Canvas>()->SetScaleFactor(2.f);
    GameObject* form = MakeCanvas("Form", 0, true, root->GetTransform());
    form->GetRectTransform()->StretchToParent();
    Canvas* nested = form->GetComponent<Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->GetRootCanvas(), root->GetComponent<Canvas>());
    EXPECT_FLOAT_EQ(nested->GetScaleFactor(), 2.f);
    Step();
    ExpectCorners(form->GetRectTransform(), {0, 0}, {1920, 1080}); // laid out like any rect
    EXPECT_EQ(nested->GetSortingCanvas(), root->GetComponent<Canvas>());
    // By default a nested canvas sorts as part of its root. The override makes it its own sorting
    // canvas.
    nested->SetOverrideSorting(true);
    EXPECT_EQ(nested->GetSortingCanvas(), nested);
}
