/*
 * Checks that adding a group helper by name turns a UI object into a sorted layer stretched over
 * its parent. The registry attaches the helper to the object, and SetDepth then sets the sorting
 * order of that object's canvas. A canvas or raycaster already present is used again, and a
 * refused name leaves no canvas behind.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/FrameworkError.h"
#include "startup/helpers/CustomUIGroupHelper.h"
#include "startup/helpers/HelperRegistry.h"
#include "support/TestSupport.h"

using startup::CustomUIGroupHelper;
using startup::HelperRegistry;

namespace {

class UIGroupHelperTest : public testing_support::EngineTest {};

TEST_F(UIGroupHelperTest, GroupOfDepth100SortsAt100OverTheWholeParent) {
    // Groups live under the root canvas; a canvas with none above it would be driven onto the screen.
    engine::GameObject* root = engine::GameObject::Create("UI", nullptr, engine::GameObject::TransformKind::Rect);
    root->AddComponent<engine::Canvas>();
    engine::GameObject* group =
        engine::GameObject::Create("UIForm", root->GetTransform(), engine::GameObject::TransformKind::Rect);
    // Starts centred and 10 by 10, so that the stretched rectangle found later must be the
    // helper's work.
    group->GetRectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    group->GetRectTransform()->SetSizeDelta({10, 10});

    framework::IUIGroupHelper* helper = HelperRegistry::AddUIGroupHelper(*group, "CustomUIGroupHelper");
    ASSERT_NE(helper, nullptr);
    // The depth is set before the first step, so the checks below also show that the step does not
    // lose it.
    helper->SetDepth(100);
    Step();

    auto* canvas = group->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // The cast is valid because the helper was asked for under this very name.
    EXPECT_EQ(static_cast<CustomUIGroupHelper*>(helper)->GetCachedCanvas(), canvas);
    EXPECT_TRUE(canvas->GetOverrideSorting());
    EXPECT_EQ(canvas->GetSortingOrder(), 100);
    EXPECT_NE(group->GetComponent<engine::GraphicRaycaster>(), nullptr);
    const engine::RectTransform* rect = group->GetRectTransform();
    EXPECT_EQ(rect->AnchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), engine::Vector2(1, 1));
    EXPECT_EQ(rect->AnchoredPosition(), engine::Vector2(0, 0));
    // With anchors at 0 and 1, a size delta of zero means exactly the parent's size.
    EXPECT_EQ(rect->SizeDelta(), engine::Vector2(0, 0));

    // A later depth reaches the canvas at once, without another step, and may be negative.
    helper->SetDepth(-5);
    EXPECT_EQ(canvas->GetSortingOrder(), -5);
}

TEST_F(UIGroupHelperTest, ExistingCanvasAndRaycasterAreKept) {
    engine::GameObject* group = engine::GameObject::Create("Tips", nullptr, engine::GameObject::TransformKind::Rect);
    auto* canvas = group->AddComponent<engine::Canvas>();
    group->AddComponent<engine::GraphicRaycaster>();
    HelperRegistry::AddUIGroupHelper(*group, "CustomUIGroupHelper")->SetDepth(3);
    EXPECT_EQ(group->GetComponents<engine::Canvas>().size(), 1u);
    EXPECT_EQ(group->GetComponents<engine::GraphicRaycaster>().size(), 1u);
    // Checked through the pointer taken before the helper was added, so the depth went to the
    // original canvas.
    EXPECT_EQ(canvas->GetSortingOrder(), 3);
}

TEST_F(UIGroupHelperTest, UnknownHelperNameIsRefused) {
    engine::GameObject* group = engine::GameObject::Create("Dialog", nullptr, engine::GameObject::TransformKind::Rect);
    // The name is registered, but for another kind of helper, and that is refused like an unknown
    // one.
    EXPECT_THROW(HelperRegistry::AddUIGroupHelper(*group, "CustomJsonHelper"), framework::FrameworkError);
    EXPECT_EQ(group->GetComponent<engine::Canvas>(), nullptr);
}

} // namespace
