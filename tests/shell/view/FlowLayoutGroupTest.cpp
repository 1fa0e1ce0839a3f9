/*
 * Checks shell::FlowLayoutGroup by building a small container of children, setting the group up,
 * running the layout and comparing the result with numbers worked out by hand. Build makes the
 * box, the group and one LayoutElement per size, and Placed reads back where a child ended up.
 * Spacing, padding and axis are set after Build, so a rebuild or a frame step must follow before a
 * rectangle or a reported size is read. LayoutTable covers placement; the tests after it cover the
 * reported sizes, the alignment predicates, a change of axis and loading from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"
#include "shell/view/FlowLayoutGroup.h"
#include "shell/view/ViewComponents.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using shell::FlowLayoutGroup;
using testing_support::EngineTest;

namespace {
struct Size {
    float w, h;
};

// Holds plain pointers into the scene, which are of no use once the box has been destroyed. The
// items keep child order, so items[i] can be compared with Case::expected[i].
struct Built {
    GameObject* box;
    FlowLayoutGroup* flow;
    std::vector<LayoutElement*> items;
};

// A container of w x h under a root rectangle, holding children of the given preferred sizes.
Built Build(float w, float h, const std::vector<Size>& children) {
    GameObject* box = ui_test::LayoutBox("Flow", w, h);
    auto* flow = box->AddComponent<FlowLayoutGroup>();
    Built b{box, flow, {}};
    for (const Size& s : children) {
        GameObject* c = GameObject::Create("Child", box->GetTransform(), GameObject::TransformKind::Rect);
        auto* e = c->AddComponent<LayoutElement>();
        // Only preferred sizes are set. The elements state no minimum width, which is why a later
        // test finds nothing but padding in the group's horizontal minimum.
        e->SetPreferredWidth(s.w);
        e->SetPreferredHeight(s.h);
        b.items.push_back(e);
    }
    return b;
}

using ui_test::Placed;

// One row of the layout table. Expected rectangles are measured from the box's top left corner
// with y growing downwards, so {0, 25, 40, 20} lies below {0, 0, 40, 20}. A setup that leaves
// SpacingY alone relies on its being 0 by default.
struct Case {
    std::string name;
    float w, h;
    std::vector<Size> children;
    std::function<void(FlowLayoutGroup&)> setup;
    std::vector<Rect> expected; // per child, in child order
};

using FlowLayoutGroupTest = EngineTest;
} // namespace

TEST_F(FlowLayoutGroupTest, LayoutTable) {
    const std::vector<Size> three40 = {{40, 20}, {40, 20}, {40, 20}};
    const std::vector<Case> cases = {
        {"rows wrap when the next child would pass the width",
         100,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // Two children take 40 + 10 + 40 = 90 of the 100; a third would need 140, so it opens
             // a second row at y = 20 + 5 = 25.
             f.SpacingX = 10;
             f.SpacingY = 5;
         },
         {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 25, 40, 20}}},
        {"an oversized child gets a row of its own at the working width",
         100,
         100,
         {{150, 20}, {30, 20}},
         [](FlowLayoutGroup& f) { f.SpacingX = 10; },
         {{0, 0, 100, 20}, {0, 20, 30, 20}}},
        {"an oversized child in the last row loses one gap",
         100,
         100,
         {{150, 20}},
         [](FlowLayoutGroup& f) { f.SpacingX = 10; },
         {{0, 0, 90, 20}}},
        {"... unless force expand widens it back",
         100,
         100,
         {{150, 20}},
         [](FlowLayoutGroup& f) {
             // The row is first cut to 100 - 10 = 90, as in the case before; force expand then
             // hands the missing 10 back to the only child.
             f.SpacingX = 10;
             f.ChildForceExpandWidth = true;
         },
         {{0, 0, 100, 20}}},
        {"lower alignment stacks rows from the bottom, last child of a row leftmost",
         100,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // Wrapping is still decided from the first child on, so children 0 and 1 share the
             // bottom row at y = 100 - 20 = 80. Within it child 1 sits at x = 0 and child 0 at 50.
             // The next row goes above, at 80 - 5 - 20 = 55.
             f.SpacingX = 10;
             f.SpacingY = 5;
             f.SetChildAlignment(TextAnchor::LowerLeft);
         },
         {{50, 80, 40, 20}, {0, 80, 40, 20}, {0, 55, 40, 20}}},
        {"lower alignment with invert order takes children from the last",
         100,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // Children are now taken as 2, 1, 0. The bottom row gets 2 and 1, and the one taken
             // last, child 1, is leftmost; child 0 is left over for the row above.
             f.SpacingX = 10;
             f.SpacingY = 5;
             f.invertOrder = true;
             f.SetChildAlignment(TextAnchor::LowerLeft);
         },
         {{0, 55, 40, 20}, {0, 80, 40, 20}, {50, 80, 40, 20}}},
        {"invert order alone changes nothing for upper rows",
         100,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // The same numbers as the first case: invertOrder takes effect only together with a
             // lower alignment.
             f.SpacingX = 10;
             f.SpacingY = 5;
             f.invertOrder = true;
         },
         {{0, 0, 40, 20}, {50, 0, 40, 20}, {0, 25, 40, 20}}},
        {"a centred row",
         100,
         100,
         {{30, 20}, {30, 20}},
         [](FlowLayoutGroup& f) {
             // The row is 30 + 10 + 30 = 70 wide, so it starts at (100 - 70) / 2 = 15 and the
             // second child at 15 + 30 + 10 = 55.
             f.SpacingX = 10;
             f.SetChildAlignment(TextAnchor::UpperCenter);
         },
         {{15, 0, 30, 20}, {55, 0, 30, 20}}},
        {"a right-aligned row ends at the right edge",
         100,
         100,
         {{30, 20}, {30, 20}},
         [](FlowLayoutGroup& f) {
             // The 70 wide row starts at 100 - 70 = 30. Here the children keep their left to right
             // order, unlike in right-aligned columns.
             f.SpacingX = 10;
             f.SetChildAlignment(TextAnchor::UpperRight);
         },
         {{30, 0, 30, 20}, {70, 0, 30, 20}}},
        {"expand spacing in a centred row spans it edge to edge",
         100,
         100,
         {{20, 20}, {20, 20}, {20, 20}},
         [](FlowLayoutGroup& f) {
             // The children take 60 of the 100, and the remaining 40 is split over two gaps of 20,
             // so SpacingX grows from 10 to 20 and no margin is left for centring.
             f.SpacingX = 10;
             f.ExpandHorizontalSpacing = true;
             f.SetChildAlignment(TextAnchor::UpperCenter);
         },
         {{0, 0, 20, 20}, {40, 0, 20, 20}, {80, 0, 20, 20}}},
        {"expand spacing with one child keeps it centred",
         100,
         100,
         {{20, 20}},
         [](FlowLayoutGroup& f) {
             // A single child has no gap to widen, so dividing the free width by the number of
             // gaps would divide by zero. The child just gets (100 - 20) / 2 = 40.
             f.SpacingX = 10;
             f.ExpandHorizontalSpacing = true;
             f.SetChildAlignment(TextAnchor::UpperCenter);
         },
         {{40, 0, 20, 20}}},
        {"force expand width shares a full row's free width",
         100,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // The first row uses 90, and the free 10 gives 5 to each child: 45 wide, with the
             // second at 45 + 10 = 55. The last row is expanded too, so its lone child grows from
             // 40 to 100.
             f.SpacingX = 10;
             f.ChildForceExpandWidth = true;
         },
         {{0, 0, 45, 20}, {55, 0, 45, 20}, {0, 20, 100, 20}}},
        {"force expand height makes a row's children as high as the row",
         100,
         100,
         {{30, 20}, {30, 30}},
         [](FlowLayoutGroup& f) { f.ChildForceExpandHeight = true; },
         {{0, 0, 30, 30}, {30, 0, 30, 30}}},
        {"middle alignment centres the rows' block, and each child in its row",
         100,
         100,
         {{40, 20}, {40, 30}},
         [](FlowLayoutGroup& f) {
             // The row is as high as its tallest child, 30, and starts at (100 - 30) / 2 = 35. The
             // 20 high child is then centred inside the row, 5 further down, at 40.
             f.SpacingX = 10;
             f.SetChildAlignment(TextAnchor::MiddleLeft);
         },
         {{0, 40, 40, 20}, {50, 35, 40, 30}}},
        {"padding moves the rows in",
         110,
         100,
         three40,
         [](FlowLayoutGroup& f) {
             // Padding reads left, right, top, bottom. The sides leave 110 - 10 = 100 to work
             // with, so wrapping is the same as without padding, only moved by 5 and 3.
             f.SpacingX = 10;
             f.SetPadding({5, 5, 3, 0});
         },
         {{5, 3, 40, 20}, {55, 3, 40, 20}, {5, 23, 40, 20}}},
        {"columns wrap down then across",
         200,
         100,
         {{30, 40}, {30, 40}, {30, 40}},
         [](FlowLayoutGroup& f) {
             // The axis has to be set as well as the spacings, whose roles swap: SpacingY now
             // separates children (40 + 10 + 40 = 90 fits in 100) and SpacingX separates columns,
             // so the second one starts at 30 + 5 = 35.
             f.startAxis(FlowLayoutGroup::Axis::Vertical);
             f.SpacingX = 5;
             f.SpacingY = 10;
         },
         {{0, 0, 30, 40}, {0, 50, 30, 40}, {35, 0, 30, 40}}},
        {"right-aligned columns stack from the right, last child of a column on top",
         200,
         100,
         {{30, 40}, {30, 40}, {30, 40}},
         [](FlowLayoutGroup& f) {
             // The first column touches the right edge at 200 - 30 = 170 and the next is at 170 -
             // 5 - 30 = 135. Inside the first, child 1 comes out at y = 0 and child 0 at 50,
             // mirroring what lower alignment does to rows.
             f.startAxis(FlowLayoutGroup::Axis::Vertical);
             f.SpacingX = 5;
             f.SpacingY = 10;
             f.SetChildAlignment(TextAnchor::UpperRight);
         },
         {{170, 50, 30, 40}, {170, 0, 30, 40}, {135, 0, 30, 40}}},
        {"centred columns use the width of all columns",
         200,
         100,
         {{30, 40}, {30, 40}, {30, 40}},
         [](FlowLayoutGroup& f) {
             // Both columns together are 30 + 5 + 30 = 65 wide, so the block starts at (200 - 65)
             // / 2 = 67.5. The second column keeps that offset although it holds only one child.
             f.startAxis(FlowLayoutGroup::Axis::Vertical);
             f.SpacingX = 5;
             f.SpacingY = 10;
             f.SetChildAlignment(TextAnchor::UpperCenter);
         },
         {{67.5f, 0, 30, 40}, {67.5f, 50, 30, 40}, {102.5f, 0, 30, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b = Build(c.w, c.h, c.children);
        // Setup has to come before the rebuild, because the rectangles read below are the outcome
        // of that one pass.
        c.setup(*b.flow);
        LayoutRebuilder::ForceRebuildLayoutImmediate(b.box->GetRectTransform());
        // A fatal check, since the loop below indexes expected by the position in items.
        ASSERT_EQ(b.items.size(), c.expected.size());
        for (size_t i = 0; i < b.items.size(); ++i) {
            Rect r = Placed(b.items[i]);
            const Rect& e = c.expected[i];
            EXPECT_NEAR(r.x, e.x, 1e-3f) << "child " << i;
            EXPECT_NEAR(r.y, e.y, 1e-3f) << "child " << i;
            EXPECT_NEAR(r.width, e.width, 1e-3f) << "child " << i;
            EXPECT_NEAR(r.height, e.height, 1e-3f) << "child " << i;
            EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
        }
        // Destroys the root rectangle above the box, and the box and children with it. Destroying
        // only the box would leave one root behind per case.
        GameObject::DestroyImmediate(b.box->GetTransform()->GetParent()->GetGameObject());
    }
}

TEST_F(FlowLayoutGroupTest, VerticalInputPassReportsAllRowsAndStoresIt) {
    // The side paddings leave 95, so two children (90) share a row and the third gets its own; the
    // expected height rests on that split.
    Built b = Build(100, 300, {{40, 20}, {40, 20}, {40, 30}});
    b.flow->SpacingX = 10;
    b.flow->SpacingY = 5;
    b.flow->SetPadding({2, 3, 3, 7});
    LayoutRebuilder::ForceRebuildLayoutImmediate(b.box->GetRectTransform());
    // top 3 + row 20 + gap 5 + row 30 + bottom 7
    EXPECT_FLOAT_EQ(b.flow->GetTotalMinSize(1), 65.f);
    EXPECT_FLOAT_EQ(b.flow->GetTotalPreferredSize(1), 65.f);
    EXPECT_FLOAT_EQ(b.flow->LayoutHeight(), 65.f);
    // Horizontal: the widest minimum (none given: 0) plus the side paddings.
    EXPECT_FLOAT_EQ(b.flow->GetTotalMinSize(0), 5.f);
    // The same 65 has to come out when the rectangle is asked through LayoutUtility, not just from
    // the group itself.
    EXPECT_EQ(LayoutUtility::GetPreferredSize(b.box->GetRectTransform(), 1), 65.f);
}

TEST_F(FlowLayoutGroupTest, WithoutChildrenTheInputIsTheCrossAxisPaddings) {
    Built rows = Build(100, 100, {});
    rows.flow->SetPadding({1, 2, 4, 8});
    LayoutRebuilder::ForceRebuildLayoutImmediate(rows.box->GetRectTransform());
    // With no rows there is no gap to add or take off, so only top 4 + bottom 8 remain; sideways
    // it is 1 + 2 = 3.
    EXPECT_FLOAT_EQ(rows.flow->GetTotalMinSize(1), 12.f);
    EXPECT_FLOAT_EQ(rows.flow->GetTotalMinSize(0), 3.f);

    // A second box for the vertical axis, where rows and columns swap roles but the same paddings
    // must come out.
    Built cols = Build(100, 100, {});
    cols.flow->startAxis(FlowLayoutGroup::Axis::Vertical);
    cols.flow->SetPadding({1, 2, 4, 8});
    LayoutRebuilder::ForceRebuildLayoutImmediate(cols.box->GetRectTransform());
    EXPECT_FLOAT_EQ(cols.flow->GetTotalMinSize(0), 3.f);
    EXPECT_FLOAT_EQ(cols.flow->LayoutWidth(), 3.f);
    EXPECT_FLOAT_EQ(cols.flow->GetTotalMinSize(1), 12.f);
}

TEST_F(FlowLayoutGroupTest, ColumnsInputSeesTheChildrenOnTheFirstRebuild) {
    Built b = Build(200, 100, {{30, 40}, {30, 40}, {30, 40}});
    b.flow->startAxis(FlowLayoutGroup::Axis::Vertical);
    b.flow->SpacingX = 5;
    b.flow->SpacingY = 10;
    LayoutRebuilder::ForceRebuildLayoutImmediate(b.box->GetRectTransform());
    // Two columns, 30 + 5 + 30. The width depends on how the children wrap down the height of 100,
    // and it must be right after this single rebuild.
    EXPECT_FLOAT_EQ(b.flow->LayoutWidth(), 65.f);
    EXPECT_FLOAT_EQ(b.flow->GetTotalPreferredSize(0), 65.f);
}

TEST_F(FlowLayoutGroupTest, AlignmentTests) {
    struct A {
        TextAnchor a;
        bool center, right, middle, lower;
    } table[] = {
        {TextAnchor::UpperLeft, false, false, false, false},  {TextAnchor::UpperCenter, true, false, false, false},
        {TextAnchor::UpperRight, false, true, false, false},  {TextAnchor::MiddleLeft, false, false, true, false},
        {TextAnchor::MiddleCenter, true, false, true, false}, {TextAnchor::MiddleRight, false, true, true, false},
        {TextAnchor::LowerLeft, false, false, false, true},   {TextAnchor::LowerCenter, true, false, false, true},
        {TextAnchor::LowerRight, false, true, false, true},
    };
    // One empty group serves the whole table. The predicates follow the alignment at once, so no
    // rebuild is needed between entries.
    Built b = Build(10, 10, {});
    for (auto& t : table) {
        b.flow->SetChildAlignment(t.a);
        EXPECT_EQ(b.flow->IsCenterAlign(), t.center) << static_cast<int>(t.a);
        EXPECT_EQ(b.flow->IsRightAlign(), t.right) << static_cast<int>(t.a);
        EXPECT_EQ(b.flow->IsMiddleAlign(), t.middle) << static_cast<int>(t.a);
        EXPECT_EQ(b.flow->IsLowerAlign(), t.lower) << static_cast<int>(t.a);
    }
}

TEST_F(FlowLayoutGroupTest, ChangingTheStartAxisRelaysOutAtTheEndOfTheFrame) {
    Built b = Build(200, 100, {{30, 40}, {30, 40}, {30, 40}});
    b.flow->SpacingX = 5;
    b.flow->SpacingY = 10;
    // No rebuild is forced in this test: stepping a frame has to run the layout.
    Step();
    EXPECT_NEAR(Placed(b.items[1]).x, 35.f, 1e-3f); // rows: beside the first
    // The setter alone must mark the group for a new layout. If it only stored the axis, the next
    // step would leave child 1 at x = 35.
    b.flow->startAxis(FlowLayoutGroup::Axis::Vertical);
    Step();
    EXPECT_NEAR(Placed(b.items[1]).x, 0.f, 1e-3f); // columns: below the first
    EXPECT_NEAR(Placed(b.items[1]).y, 50.f, 1e-3f);
}

TEST_F(FlowLayoutGroupTest, ComesFromPrefabJson) {
    // Registration comes first, so that the loader can find the component under the type name used
    // in the JSON.
    RegisterEngineComponents();
    shell::RegisterViewComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "Tags", "rect": true,
        "components": [{ "type": "FlowLayoutGroup", "SpacingX": 6, "SpacingY": 4, "ExpandHorizontalSpacing": true,
                         "ChildForceExpandWidth": true, "ChildForceExpandHeight": true, "invertOrder": true,
                         "m_StartAxis": "Vertical", "childAlignment": 8, "padding": [1, 2, 3, 4] }]
    })");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    auto* f = g->GetComponent<FlowLayoutGroup>();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->SpacingX, 6.f);
    EXPECT_FLOAT_EQ(f->SpacingY, 4.f);
    EXPECT_TRUE(f->ExpandHorizontalSpacing && f->ChildForceExpandWidth && f->ChildForceExpandHeight && f->invertOrder);
    // The JSON gives the axis by name but the alignment as the number 8, so both forms have to be
    // read.
    EXPECT_EQ(f->startAxis(), FlowLayoutGroup::Axis::Vertical);
    EXPECT_EQ(f->GetChildAlignment(), TextAnchor::LowerRight);
    EXPECT_EQ(f->GetPadding(), (RectOffset{1, 2, 3, 4}));
}
