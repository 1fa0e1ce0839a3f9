/*
 * Instantiates the view document and drives BuiltinViewComponent directly: progress goes in, and
 * slider value, label text and visibility are read back from the nodes; a dialog goes in, and
 * clicks are sent with OnClick().Invoke(). The constructor registers the types before it loads the
 * document that names them. One test goes the longer way, through canvas, raycaster and event
 * system, to show that a pointer click reaches the callback too.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "engine/assets/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "startup/host/StartupTypes.h"
#include "startup/view/BuiltinViewComponent.h"

using startup::BuiltinViewComponent;

namespace {

class BuiltinViewTest : public boot_test::BootTest {
protected:
    BuiltinViewTest() {
        // The document names BuiltinViewComponent as a string, so the type must be registered
        // before Instantiate looks it up.
        startup::RegisterStartupTypes();
        engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
        root = engine::PrefabLoader::Instantiate(nlohmann::json::parse(boot_test::kViewDocument), nullptr);
        view = root->GetComponent<BuiltinViewComponent>();
        yes = Find<engine::Button>("Tips/Yes");
        no = Find<engine::Button>("Tips/No");
    }
    // The path is relative to the view's root and must name an existing node, since the lookup
    // result is used directly.
    template <class T> T* Find(const char* path) {
        return root->GetTransform()->Find(path)->GetGameObject()->template GetComponent<T>();
    }
    // Asks for the state in the hierarchy, so a button counts as hidden while its dialog is.
    bool Shown(const char* path) { return root->GetTransform()->Find(path)->GetGameObject()->ActiveInHierarchy(); }
    std::string TextOf(const char* path) { return Find<engine::Text>(path)->GetText(); }

    // Hides the base fixture's root. BuildRoot and Add would use the base's, which stays null in
    // these tests.
    engine::GameObject* root = nullptr;
    BuiltinViewComponent* view = nullptr;
    engine::Button* yes = nullptr;
    engine::Button* no = nullptr;
};

TEST_F(BuiltinViewTest, BarShowsAtZeroWhenTheSceneStarts) {
    EXPECT_FALSE(Shown("Loading"));
    // The document has Loading switched off; the view turns it on in its first frame.
    Step();
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_EQ(TextOf("Loading/Label"), "加载中...0%");
}

TEST_F(BuiltinViewTest, LabelShowsTheSlidersValueAsAWholePercentage) {
    struct Row {
        float progress;
        float slider;
        const char* label;
    };
    // The label rounds to the nearest whole number and a half goes up: 0.125 is exact in binary,
    // gives 12.5 and shows 13. Progress outside 0 to 1 is clamped, so 1.7 gives 100% and -0.2
    // gives 0%.
    const Row rows[] = {
        {0.45f, 0.45f, "加载中...45%"},  {0.456f, 0.456f, "加载中...46%"},  {1.f, 1.f, "加载中...100%"},
        {1.7f, 1.f, "加载中...100%"},    {-0.2f, 0.f, "加载中...0%"},       {0.125f, 0.125f, "加载中...13%"},
        {0.004f, 0.004f, "加载中...0%"}, {0.995f, 0.995f, "加载中...100%"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.progress);
        view->ShowLoadingProgress(row.progress);
        EXPECT_TRUE(Shown("Loading"));
        EXPECT_EQ(Find<engine::Slider>("Loading/Slider")->GetValue(), row.slider);
        EXPECT_EQ(TextOf("Loading/Label"), row.label);
        // The static function gets the raw progress, so it has to clamp by itself.
        EXPECT_EQ(BuiltinViewComponent::LoadingProgressText(row.progress), row.label);
    }
    view->HideLoadingProgress();
    EXPECT_FALSE(Shown("Loading"));
}

TEST_F(BuiltinViewTest, DialogShowsOnlyTheButtonsThatHaveACallback) {
    struct Row {
        bool yesCallback, noCallback;
        bool yesShown, noShown;
    };
    const Row rows[] = {
        {true, false, true, false},
        {false, true, false, true},
        {true, true, true, true},
        {false, false, true, false}, // the way out
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("yes ") + (row.yesCallback ? "set" : "none") + ", no " +
                     (row.noCallback ? "set" : "none"));
        // Where a row has no callback, nullptr becomes an empty Callback. The dialog hides the
        // button of an empty callback, except for yes when both are empty.
        view->ShowDialog("Oops!", "Server unreachable or network unstable.", "Retry", "Enter",
                         row.yesCallback ? BuiltinViewComponent::Callback([] {}) : nullptr,
                         row.noCallback ? BuiltinViewComponent::Callback([] {}) : nullptr);
        EXPECT_TRUE(Shown("Tips"));
        EXPECT_EQ(Shown("Tips/Yes"), row.yesShown);
        EXPECT_EQ(Shown("Tips/No"), row.noShown);
        // When both buttons show, just yes is clicked; no gets its click in the second row.
        if (row.yesShown) {
            EXPECT_EQ(TextOf("Tips/Yes/Text"), "Retry");
            yes->OnClick().Invoke();
        } else {
            EXPECT_EQ(TextOf("Tips/No/Text"), "Enter");
            no->OnClick().Invoke();
        }
        EXPECT_FALSE(Shown("Tips")); // every button closes the dialog
    }
}

TEST_F(BuiltinViewTest, TitleShowsInUpperCaseAndTheContentAsItIs) {
    view->ShowDialog(
        "New Version!", "Update to 1.2.0 for new cats.", "UPDATE", "LATER", [] {}, [] {});
    EXPECT_EQ(TextOf("Tips/Title"), "NEW VERSION!");
    EXPECT_EQ(TextOf("Tips/Content"), "Update to 1.2.0 for new cats.");
}

TEST_F(BuiltinViewTest, OneClickRunsOneCallbackOfTheLatestDialogThenHides) {
    std::vector<std::string> ran;
    view->ShowDialog(
        "A", "first", "ok", "no", [&] { ran.push_back("first yes"); }, [&] { ran.push_back("first no"); });
    view->ShowDialog(
        "B", "second", "ok", "no", [&] { ran.push_back("second yes"); }, [&] { ran.push_back("second no"); });
    // ShowDialog replaces the listeners. If it added to them, one click would also run "first
    // yes".
    EXPECT_EQ(yes->OnClick().ListenerCount(), 1);
    EXPECT_EQ(no->OnClick().ListenerCount(), 1);
    yes->OnClick().Invoke();
    EXPECT_EQ(ran, std::vector<std::string>{"second yes"});
    EXPECT_FALSE(Shown("Tips"));
}

TEST_F(BuiltinViewTest, CallbackThatShowsTheNextDialogKeepsItOpen) {
    bool retried = false;
    // The handler opens a second dialog while the click on the first is still being handled.
    // Hiding the dialog after the callback would close the new one, and clearing the listeners
    // then would leave the second click without effect.
    view->ShowDialog("Oops!", "offline", "Retry", "", [&] {
        view->ShowDialog(
            "Oops!", "still offline", "Retry", "", [&] { retried = true; }, nullptr);
    });
    yes->OnClick().Invoke();
    EXPECT_TRUE(Shown("Tips"));
    EXPECT_EQ(TextOf("Tips/Content"), "still offline");
    yes->OnClick().Invoke(); // the new dialog's handler, once
    EXPECT_TRUE(retried);
    EXPECT_FALSE(Shown("Tips"));
}

TEST_F(BuiltinViewTest, RealClickThroughTheEventSystemRunsTheCallback) {
    // The dialog on a screen canvas, clicked where the yes button lies.
    auto* canvasObject = engine::GameObject::Create("Canvas", nullptr, engine::GameObject::TransformKind::Rect);
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    root->GetTransform()->SetParent(canvasObject->GetTransform(), false);
    root->GetRectTransform()->StretchToParent();
    engine::GameObject* yesObject = yes->GetGameObject();
    yesObject->AddComponent<engine::Image>(); // what the pointer hits
    engine::RectTransform* r = yesObject->GetRectTransform();
    // Anchors and pivot at the lower left give a button of 200 by 80 whose corner lies 100 right
    // of and 100 above its parent's lower left corner.
    r->SetAnchors({0, 0}, {0, 0});
    r->SetPivot({0, 0});
    r->SetAnchoredPosition({100, 100});
    r->SetSizeDelta({200, 80});
    int clicks = 0;
    view->ShowDialog("t", "c", "ok", "", [&] { ++clicks; });
    Step();
    engine::Vector3 corners[4];
    r->GetWorldCorners(corners); // an overlay canvas: world units are screen pixels
    // Corner 0 is the lower left and corner 2 the upper right, so their mean is the button's
    // centre, 100 right and 40 up from corner 0.
    Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Shown("Tips"));
}

} // namespace
