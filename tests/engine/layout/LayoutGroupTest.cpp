/*
 * Builds small trees of rects, runs a layout pass over them and compares the places and sizes that
 * come out with figures worked out by hand. The group on a box reads sizes from its children, adds
 * them up with padding and spacing, then writes each child's rect. Tests set up the group and its
 * children first, because what they check is the result of the next pass. That pass is either
 * forced on the spot through LayoutRebuilder or left to a frame run by Step. Placed gives a
 * child's rect with y counted downwards from the top of its parent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
GameObject* Container(float w, float h) {
    return ui_test::LayoutBox("Container", w, h);
}

// Adds a child whose layout wishes come only from its LayoutElement. A flexible width of -1 counts
// as none: such a child keeps its preferred width even when the group has room to spare, as long
// as force expand is off. Minimum and flexible heights are not touched here, which the content
// size fitter test relies on. The element is returned so that a test can change its wishes later.
LayoutElement* Item(GameObject* parent, float prefW, float prefH, float minW = -1, float flexW = -1) {
    GameObject* g = GameObject::Create("Item", parent->GetTransform(), GameObject::TransformKind::Rect);
    auto* e = g->AddComponent<LayoutElement>();
    e->SetPreferredWidth(prefW);
    e->SetPreferredHeight(prefH);
    e->SetMinWidth(minW);
    e->SetFlexibleWidth(flexW);
    return e;
}

using ui_test::Placed;

using LayoutGroupTest = EngineTest;
} // namespace

// Children share what is left after padding and gaps. At width 160 that is 160 - 10 - 20 = 130,
// ten more than the preferred 120. At 110 it is 80, which lies (80 - 70) / (120 - 70) = 0.2 of the
// way from minimum to preferred, so the first child gets 20 + 0.2 * 20 = 24. At 180 it is 150, and
// the spare 30 splits 1:1:2 into 7.5, 7.5 and 15.
TEST_F(LayoutGroupTest, HorizontalGroupSharesWidthBetweenMinPreferredAndFlexible) {
    struct Case {
        float width;
        bool forceExpand;
        float expected[3][2]; // x, width of each child
    } cases[] = {
        // room beyond the preferred sizes (40 + 60 + 20, gaps 10, padding 10): the free 10 goes
        // to the one flexible child
        {160, false, {{5, 40}, {55, 60}, {125, 30}}},
        // less than preferred: a fifth of the way from the minimums (20, 30, 20) to it
        {110, false, {{5, 24}, {39, 36}, {85, 20}}},
        // force expand: everyone is flexible (at least 1), the third twice: 30 free in quarters
        {180, true, {{5, 47.5f}, {62.5f, 67.5f}, {140, 35}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.width);
        GameObject* box = Container(c.width, 50);
        auto* g = box->AddComponent<HorizontalLayoutGroup>();
        // The order is left, right, top, bottom, so children start at x 5 and y 2.
        g->SetPadding({5, 5, 2, 2});
        g->SetSpacing(10);
        g->SetChildForceExpandWidth(c.forceExpand);
        g->SetChildForceExpandHeight(false);
        // The flexible 2 of the third child is meant for the force expand case, where it must win
        // over the floor of 1 that its siblings get. The next two lines lower it for the other
        // cases, and the one for width 110 has to come last because it overrides the first.
        LayoutElement* items[] = {Item(box, 40, 20, 20), Item(box, 60, 20, 30), Item(box, 20, 20, 20, 2)};
        if (!c.forceExpand) items[2]->SetFlexibleWidth(1);
        if (c.width == 110) items[2]->SetFlexibleWidth(-1);
        // Lays out at once, so no frame has to run between building the box and measuring it.
        LayoutRebuilder::ForceRebuildLayoutImmediate(box->GetRectTransform());
        for (int i = 0; i < 3; ++i) {
            Rect r = Placed(items[i]);
            EXPECT_NEAR(r.x, c.expected[i][0], 1e-3f) << "child " << i;
            EXPECT_NEAR(r.width, c.expected[i][1], 1e-3f) << "child " << i;
            EXPECT_NEAR(r.y, 2.f, 1e-3f);
            // With height expansion off, a child keeps its preferred 20 although the box leaves 46
            // between the paddings.
            EXPECT_NEAR(r.height, 20.f, 1e-3f);
        }
    }
}

// Along the axis the sizes add up, 40 + 5 + 60 = 105, while across it the widest child decides,
// 50. The first child therefore starts at 200 - 105 = 95 and the second at 95 + 40 + 5 = 140.
// Centring gives (100 - 30) / 2 = 35 and (100 - 50) / 2 = 25.
TEST_F(LayoutGroupTest, VerticalGroupAlignsAFixedBlockAndReportsItsTotals) {
    GameObject* box = Container(100, 200);
    auto* g = box->AddComponent<VerticalLayoutGroup>();
    g->SetSpacing(5);
    g->SetChildAlignment(TextAnchor::LowerCenter);
    g->SetChildForceExpandWidth(false);
    g->SetChildForceExpandHeight(false);
    auto* a = Item(box, 30, 40);
    auto* b = Item(box, 50, 60);
    auto* ignored = Item(box, 500, 500);
    // Were this child counted, its 500 would swamp both totals and push the block out of place.
    ignored->SetIgnoreLayout(true);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box->GetRectTransform());
    // Axis 1 is vertical and axis 0 horizontal, here and in the other size queries.
    EXPECT_FLOAT_EQ(g->GetTotalPreferredSize(1), 105.f);
    EXPECT_FLOAT_EQ(g->GetTotalPreferredSize(0), 50.f);
    // The block of 105 sits at the bottom of 200; each child centred across.
    EXPECT_NEAR(Placed(a).y, 95.f, 1e-3f);
    EXPECT_NEAR(Placed(b).y, 140.f, 1e-3f);
    EXPECT_NEAR(Placed(a).x, 35.f, 1e-3f);
    EXPECT_NEAR(Placed(b).x, 25.f, 1e-3f);
    EXPECT_NEAR(Placed(ignored).width, 100.f, 1e-3f); // untouched (its own size delta)
}

// Child 3 is the first one past a full line of three, so its place shows both the direction of
// filling and the corner. Filling by rows puts it in row 1, column 0, at (0, 30). Filling by
// columns puts it in column 1, row 0, because three rows of 20 with gaps of 10 fit in 100. From
// the lower left the rows are mirrored within the two in use, not the three that would fit, so row
// 1 lands at y 0.
TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCorner) {
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        Vector2 fourth; // where child 3 goes
    } cases[] = {
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, {0, 30}},
        {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal, {80, 30}},
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical, {40, 0}},
        {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal, {0, 0}},
    };
    for (auto& c : cases) {
        GameObject* box = Container(125, 100); // three 30-wide columns with gaps of 10 fit
        auto* g = box->AddComponent<GridLayoutGroup>();
        g->SetCellSize({30, 20});
        g->SetSpacing({10, 10});
        g->SetStartCorner(c.corner);
        g->SetStartAxis(c.axis);
        std::vector<LayoutElement*> items;
        // The preferred size of 1 x 1 has no effect, since a grid gives its children the cell
        // size.
        for (int i = 0; i < 5; ++i) items.push_back(Item(box, 1, 1));
        LayoutRebuilder::ForceRebuildLayoutImmediate(box->GetRectTransform());
        Rect r = Placed(items[3]);
        EXPECT_NEAR(r.x, c.fourth.x, 1e-3f) << static_cast<int>(c.corner) << "/" << static_cast<int>(c.axis);
        EXPECT_NEAR(r.y, c.fourth.y, 1e-3f) << static_cast<int>(c.corner) << "/" << static_cast<int>(c.axis);
        EXPECT_NEAR(r.width, 30.f, 1e-3f);
        EXPECT_NEAR(r.height, 20.f, 1e-3f);
    }
}

// Five children in two columns need three rows, however many columns the 500 wide box could hold.
// The width is padding 2 plus 10 + 2 + 10, and the height is padding 8 plus three cells of 10 and
// two gaps of 3, which makes 44.
TEST_F(LayoutGroupTest, GridWithFixedColumnsReportsItsHeight) {
    GameObject* box = Container(500, 500);
    auto* g = box->AddComponent<GridLayoutGroup>();
    g->SetCellSize({10, 10});
    g->SetSpacing({2, 3});
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(2);
    g->SetPadding({1, 1, 4, 4});
    for (int i = 0; i < 5; ++i) Item(box, 1, 1);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box->GetRectTransform());
    EXPECT_FLOAT_EQ(g->GetTotalMinSize(0), 2 + 22.f);
    EXPECT_FLOAT_EQ(g->GetTotalPreferredSize(1), 8 + 3 * 10 + 2 * 3.f);
}

// The fitter sizes the box from the totals of the group beside it: 30 + 4 + 50 = 84 across.
// Vertically it asks for the minimum, so the preferred heights of 20 and 25 don't count.
TEST_F(LayoutGroupTest, ContentSizeFitterTakesThePreferredSizeOfItsGroup) {
    GameObject* box = Container(10, 10);
    auto* g = box->AddComponent<HorizontalLayoutGroup>();
    g->SetSpacing(4);
    auto* fitter = box->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize);
    Item(box, 30, 20);
    Item(box, 50, 25);
    Step();
    EXPECT_FLOAT_EQ(box->GetRectTransform()->Size().x, 84.f);
    EXPECT_FLOAT_EQ(box->GetRectTransform()->Size().y, 0.f); // no minimum heights given
}

TEST_F(LayoutGroupTest, GroupsRebuildWhenChildrenOrTheirSizesChangeAndOnlyThen) {
    GameObject* box = Container(300, 40);
    auto* g = box->AddComponent<HorizontalLayoutGroup>();
    g->SetChildForceExpandWidth(false);
    auto* a = Item(box, 40, 20);
    // The frame after this settles the group with one child, so that adding the second has to
    // trigger a rebuild by itself.
    Step();
    auto* b = Item(box, 40, 20);
    Step();
    EXPECT_NEAR(Placed(b).x, 40.f, 1e-3f);
    a->SetPreferredWidth(70);
    Step();
    EXPECT_NEAR(Placed(b).x, 70.f, 1e-3f);
    // An inactive child takes no room, so the second one moves up to the start.
    a->GetGameObject()->SetActive(false);
    Step();
    EXPECT_NEAR(Placed(b).x, 0.f, 1e-3f);
    // A child moved by hand (a tween, say) stays where it was put while nothing changes.
    b->GetGameObject()->GetRectTransform()->SetAnchoredPosition({123, -7});
    Step(3);
    EXPECT_EQ(b->GetGameObject()->GetRectTransform()->AnchoredPosition(), (Vector2{123, -7}));
}

// The rebuild has to begin at the outer box, because the row's height depends on its items and the
// row's place depends on the outer group. LayoutRoot climbs from an item past the row to that box.
// The row is stretched to 200 across although its items prefer only 60, as width expansion is left
// on in the outer group.
TEST_F(LayoutGroupTest, NestedGroupsSettleFromTheTopmost) {
    GameObject* box = Container(200, 100);
    auto* outer = box->AddComponent<VerticalLayoutGroup>();
    outer->SetChildForceExpandHeight(false);
    GameObject* row = GameObject::Create("Row", box->GetTransform(), GameObject::TransformKind::Rect);
    auto* inner = row->AddComponent<HorizontalLayoutGroup>();
    inner->SetChildForceExpandWidth(false);
    inner->SetChildForceExpandHeight(false); // else the row itself reports a flexible height
    auto* a = Item(row, 30, 25);
    Item(row, 30, 15);
    Step();
    EXPECT_EQ(LayoutRebuilder::LayoutRoot(a->GetGameObject()->GetRectTransform()), box->GetRectTransform());
    EXPECT_NEAR(row->GetRectTransform()->Size().y, 25.f, 1e-3f); // the row is as high as its tallest child
    EXPECT_NEAR(row->GetRectTransform()->Size().x, 200.f, 1e-3f);
}

TEST_F(LayoutGroupTest, GroupsComeFromPrefabJson) {
    // Has to come before Instantiate, which finds component types by the names in the JSON.
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "List", "rect": true, "transform": {"sizeDelta": [100, 100]},
        "components": [{ "type": "HorizontalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 7,
                         "childAlignment": "MiddleCenter", "childForceExpandWidth": false },
                       { "type": "LayoutElement", "preferredWidth": 12, "layoutPriority": 3 }]
    })");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* h = g->GetComponent<HorizontalLayoutGroup>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetPadding(), (RectOffset{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(h->GetSpacing(), 7.f);
    EXPECT_EQ(h->GetChildAlignment(), TextAnchor::MiddleCenter);
    EXPECT_FALSE(h->GetChildForceExpandWidth());
    // The layout element outranks the group's own totals.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(g->GetRectTransform(), 0), 12.f);
}

TEST_F(LayoutGroupTest, ImagesAndLabelsReportTheirOwnSizesToAGroup) {
    GameObject* box = Container(1000, 100);
    auto* g = box->AddComponent<HorizontalLayoutGroup>();
    g->SetChildForceExpandWidth(false);
    g->SetChildControlWidth(true);
    g->SetChildControlHeight(true);
    GameObject* icon = GameObject::Create("Icon", box->GetTransform(), GameObject::TransformKind::Rect);
    auto* image = icon->AddComponent<Image>();
    image->SetSprite(Sprite::FromTexture(std::make_shared<Texture2D>(64, 32)));
    GameObject* label = GameObject::Create("Label", box->GetTransform(), GameObject::TransformKind::Rect);
    auto* text = label->AddComponent<Text>();
    text->SetText("金币 ×100");
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    LayoutRebuilder::ForceRebuildLayoutImmediate(box->GetRectTransform());
    EXPECT_FLOAT_EQ(icon->GetRectTransform()->GetRect().width, 64.f);
    float labelWidth = label->GetRectTransform()->GetRect().width;
    // The exact width depends on the font, so only a lower bound is given. Without it the next
    // check would also pass for a label measured as zero.
    EXPECT_GT(labelWidth, 40.f);
    EXPECT_NEAR(labelWidth, text->GetPreferredWidth(), 1e-3f);
    EXPECT_FLOAT_EQ(g->GetTotalPreferredSize(0), 64.f + labelWidth);
}
