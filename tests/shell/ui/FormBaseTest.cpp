/*
 * Checks the life of a UI form from opening to closing: its sort order, which form counts as the
 * top one, Escape and close buttons, animations, parameter bag, texts and pooled rows. Tests write
 * small prefabs as text where the form's setup matters, open them by view, step frames of a
 * sixtieth of a second and look at the form. Parameter tables cover the sort orders, the top form
 * and the animation rules. A form may close within the call or some frames later, so many checks
 * depend on whether a Step comes between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationComponent.h"
#include "shell/ui/UIItemObject.h"
#include "support/FormsTestSupport.h"

using namespace shell;
using forms_test::FormsTest;

namespace {

// A form asset with a 0.5 s open animation (its scale from 0.5 to 1) and, optionally, a close
// animation of 0.2 s (its scale to 0), and a close button in the middle of the screen.
std::string AnimatedForm(const std::string& name, bool closeAnimation, bool reverse = true) {
    // The field brings its own leading comma. Without it the Close child still exists, but the
    // form does not refer to it, so the reverse flag decides how the form closes.
    std::string close = closeAnimation ? R"(,"m_CloseAnimation":{"ref":"Close","component":"TweenSequence"})" : "";
    return R"({"name":")" + name + R"(","rect":true,"components":[
      {"type":"UIFormBase","m_OpenAnimation":{"ref":"","component":"TweenSequence"})" +
           close + R"(,"m_ReverseOpenAnimAsClose":)" + (reverse ? "true" : "false") + R"(,
       "closeButtons":[{"ref":"Button","component":"Button"}]},
      {"type":"TweenSequence","m_Ease":"Linear","m_Sequence":[{"AnimationType":"Scale","Target":{"ref":""},
        "UseFromValue":true,"FromValue":[0.5,0.5,0.5,0],"ToValue":[1,1,1,0],"DurationOrSpeed":0.5,"Ease":"Linear"}]}],
     "children":[
      {"name":"Button","rect":true,"transform":{"sizeDelta":[200,100]},
       "components":[{"type":"Image","color":"#FF8800FF"},{"type":"Button"}]},
      {"name":"Close","components":[{"type":"TweenSequence","m_Sequence":[{"AnimationType":"Scale",
        "Target":{"ref":""},"ToValue":[0,0,0,0],"DurationOrSpeed":0.2}]}]}]})";
}

// --- sort orders ---------------------------------------------------------------------------
struct SortCase {
    const char* what;
    UIViews view;
    // Unset leaves the order to the table; a value here is taken as it is, with nothing added.
    std::optional<int32_t> bagOrder;
    std::optional<bool> bagEscape;
    int32_t expectedOrder;
    bool expectedEscape;
};

class SortOrderTest : public FormsTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, TheOpeningTakesTheRowOrderPlusTheGroupDepthUnlessTheBagSaysOtherwise) {
    const SortCase& c = GetParam();
    // With neither value set no bag is passed at all, which covers the opening where the helper
    // has to supply one.
    UIParams* bag = (c.bagOrder || c.bagEscape) ? UIParams::Create(c.bagEscape, c.bagOrder) : nullptr;
    int id = Open(c.view, bag);
    ASSERT_NE(Form(id), nullptr) << c.what;
    EXPECT_EQ(Form(id)->SortOrder(), c.expectedOrder) << c.what;
    // The order must reach the canvas too, and the canvas must override sorting, or the number
    // would not affect what is drawn on top.
    EXPECT_EQ(Form(id)->UICanvas()->GetSortingOrder(), c.expectedOrder) << c.what;
    EXPECT_TRUE(Form(id)->UICanvas()->GetOverrideSorting()) << c.what;
    EXPECT_EQ(Form(id)->IsOnEscape(), c.expectedEscape) << c.what;
}

// Order and Escape are settled separately: the bag with only an order keeps the table's Escape,
// and the one with only Escape still gets its computed order of 230.
INSTANTIATE_TEST_SUITE_P(
    Table, SortOrderTest,
    ::testing::Values(SortCase{"top bar: 10 + UIForm 100, no Escape", UIViews::Topbar, {}, {}, 110, false},
                      SortCase{"settings: 10 + Dialog 200, Escape", UIViews::SettingDialog, {}, {}, 210, true},
                      SortCase{"the bag's own order stays", UIViews::SettingDialog, 5, {}, 5, true},
                      SortCase{"the bag's Escape stays", UIViews::CommonDialog, {}, false, 230, false},
                      SortCase{"toast: 10 + Tips 300", UIViews::ToastTips, {}, {}, 310, false}));

struct SubCase {
    std::optional<int32_t> parentOrder; // unset: the parent's bag has none
    // -1 asks for the next place above the parent; another value is added to the parent's order,
    // plus one.
    int subOrder;
    int32_t expected;
};

class SubFormOrderTest : public FormsTest, public ::testing::WithParamInterface<std::vector<SubCase>> {};

TEST_P(SubFormOrderTest, ASubFormLiesAboveItsParentByItsOrderPlusOne) {
    const std::vector<SubCase>& steps = GetParam();
    int parentId = Open(UIViews::MenuUIForm, UIParams::Create(false, 100));
    UIFormBase* parent = Form(parentId);
    ASSERT_NE(parent, nullptr);
    // Each step needs a view of its own, so a case can have at most three steps.
    const UIViews views[] = {UIViews::Topbar, UIViews::GameUIForm, UIViews::UpgradeUIForm};
    for (size_t i = 0; i < steps.size(); ++i) {
        // The order is set on the open parent just before the sub-form opens, so it is read at
        // that moment and not when the parent opened.
        parent->Params()->SortOrder = steps[i].parentOrder;
        int sub = parent->OpenSubUIForm(views[i], steps[i].subOrder);
        Step(2);
        ASSERT_NE(Form(sub), nullptr);
        EXPECT_EQ(Form(sub)->SortOrder(), steps[i].expected) << "step " << i;
        EXPECT_TRUE(Form(sub)->Params()->IsSubUIForm);
    }
    // The parent keeps every sub-form opened in the steps, including those that share an order.
    EXPECT_EQ(parent->SubUIForms().size(), steps.size());
}

// An explicit order may tie with an earlier sub-form: 100 + 1 + 1 is 102, the same as the second
// one.
INSTANTIATE_TEST_SUITE_P(Table, SubFormOrderTest,
                         ::testing::Values(
                             // 100: the first sub-form at -1 is 101, the next 102; at order 1, 102.
                             std::vector<SubCase>{{100, -1, 101}, {100, -1, 102}, {100, 1, 102}},
                             // A parent without an order: the table decides (top bar 110).
                             std::vector<SubCase>{{std::nullopt, -1, 110}}));

TEST_F(FormsTest, SubFormsCloseWithTheirParentLastFirstAndAtOnce) {
    // With a close animation in the prefab, a sub-form that vanishes within the call proves that
    // the animation was skipped.
    assets.Write("Prefabs/UI/Topbar.prefab", AnimatedForm("Topbar", true));
    int parentId = Open(UIViews::MenuUIForm);
    UIFormBase* parent = Form(parentId);
    int a = parent->OpenSubUIForm(UIViews::Topbar, 1);
    Step(2);
    // No Step follows, so this one is still loading when the parent closes.
    int loading = parent->OpenSubUIForm(UIViews::GameUIForm); // closed before it has loaded
    ASSERT_TRUE(ui->IsLoadingUIForm(loading));
    ui->CloseUIForm(parentId);
    EXPECT_FALSE(ui->HasUIForm(a)); // no close animation for a sub-form
    EXPECT_FALSE(ui->IsLoadingUIForm(loading));
    // Gives the abandoned load time to come back; it must not open a form then.
    Step(4);
    EXPECT_FALSE(ui->HasUIForm(loading)); // never opens without its parent
    EXPECT_TRUE(parent->SubUIForms().empty());
}

// --- GetTopUIFormId ----------------------------------------------------------------------------
struct Opening {
    UIViews view;
    // Goes into the bag. For a sub-form it is also set on the canvas after all openings are done.
    int32_t order;
    int parent = -1; // index of an earlier opening that opens this one as its sub-form
};
// Openings run in list order, which matters for ties and for parent, since that index must already
// have an id.
struct TopCase {
    const char* what;
    std::vector<Opening> openings;
    int top; // index of the top opening; -1 for none
};

class TopFormTest : public FormsTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(TopFormTest, TheTopFormIsTheHighestDialogElseTheHighestForm) {
    const TopCase& c = GetParam();
    std::vector<int> ids;
    for (const Opening& o : c.openings) {
        UIParams* bag = UIParams::Create(true, o.order);
        if (o.parent >= 0) {
            // The order -1 lets the sub-form go through the usual placing, with the case's bag
            // passed along.
            ids.push_back(Form(ids[static_cast<size_t>(o.parent)])->OpenSubUIForm(o.view, -1, bag));
        } else {
            ids.push_back(UIExtension::OpenUIForm(ui, o.view, bag));
        }
        // Lets the form load before the next one opens, so a later sub-form finds its parent and
        // the order of opening is certain.
        Step(2);
    }
    // A sub-form sits just above its parent; lift it above everything to show it still never counts.
    for (size_t i = 0; i < c.openings.size(); ++i)
        if (c.openings[i].parent >= 0) Form(ids[i])->UICanvas()->SetSortingOrder(c.openings[i].order);
    // The case names its winner by index, because ids are known only after opening; -1 passes
    // through as the answer for none.
    int expected = c.top < 0 ? -1 : ids[static_cast<size_t>(c.top)];
    EXPECT_EQ(UIExtension::GetTopUIFormId(ui), expected) << c.what;
}

// Dialogs are looked at first, so 200 beats a plain form at 300. In the last case the dialog at -5
// is skipped and the form at 110 wins instead.
INSTANTIATE_TEST_SUITE_P(
    Table, TopFormTest,
    ::testing::Values(
        TopCase{"nothing open", {}, -1},
        TopCase{"a dialog of 200 over a form of 300", {{UIViews::CommonDialog, 200}, {UIViews::Topbar, 300}}, 0},
        TopCase{"equal orders: the later one", {{UIViews::SettingDialog, 250}, {UIViews::LanguagesDialog, 250}}, 1},
        TopCase{"the higher of two forms", {{UIViews::Topbar, 300}, {UIViews::GameUIForm, 120}}, 0},
        TopCase{"a sub-form never, however high", {{UIViews::CommonDialog, 200}, {UIViews::SettingDialog, 900, 0}}, 0},
        TopCase{"a toast never", {{UIViews::ToastTips, 999}}, -1},
        TopCase{"a toast over a form: the form", {{UIViews::Topbar, 110}, {UIViews::ToastTips, 999}}, 0},
        TopCase{"an order below -1 never counts", {{UIViews::CommonDialog, -5}, {UIViews::Topbar, 110}}, 1}));

// --- Escape ----------------------------------------------------------------------------------
TEST_F(FormsTest, OneEscapeClosesOnlyTheTopFormAndOnlyOnce) {
    // The highest form is opened first and the lowest last, so closing by time of opening instead
    // of by order would fail here.
    int dialog = Open(UIViews::CommonDialog);    // 230, Escape
    int settings = Open(UIViews::SettingDialog); // 210, Escape
    int topbar = Open(UIViews::Topbar);          // no Escape
    KeyDown(engine::KeyCode::Escape);
    Step();
    KeyUp(engine::KeyCode::Escape);
    Step();
    // The dialog closed at once; the settings below it did not take the same press.
    EXPECT_FALSE(ui->HasUIForm(dialog));
    EXPECT_TRUE(ui->HasUIForm(settings));
    // Each closing by Escape plays this sound once, so the count also tells how many forms took
    // the key.
    EXPECT_EQ(Count(MusicNames::UI_Water), 1);
    KeyDown(engine::KeyCode::Escape);
    Step();
    KeyUp(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(ui->HasUIForm(settings));
    // Only the top bar is left. It refuses Escape, so it stays open and the sound count stays at
    // 2.
    KeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_TRUE(ui->HasUIForm(topbar)); // its opening does not allow Escape
    EXPECT_EQ(Count(MusicNames::UI_Water), 2);
}

TEST_F(FormsTest, EscapeDuringTheOpeningClosesTheFormAndItNeverBecomesTouchable) {
    // Without a close animation the reversed opening is the closing, so the form is still there
    // for some frames after Escape.
    assets.Write("Prefabs/UI/SettingDialog.prefab", AnimatedForm("SettingDialog", false));
    int id = Open(UIViews::SettingDialog);
    UIFormBase* form = Form(id);
    ASSERT_NE(form, nullptr);
    Step(6); // 0.1 s into the 0.5 s opening
    EXPECT_FALSE(form->Interactable());
    KeyDown(engine::KeyCode::Escape);
    Step();
    KeyUp(engine::KeyCode::Escape);
    EXPECT_TRUE(form->IsClosing());
    bool everTouchable = false;
    // Looks at each frame of the closing, at most one second, because a late end of the opening
    // could switch touch on for a single frame.
    for (int i = 0; i < 60 && ui->HasUIForm(id); ++i) {
        Step();
        everTouchable = everTouchable || form->Interactable();
    }
    EXPECT_FALSE(ui->HasUIForm(id)); // the reversed opening ran and the form closed
    EXPECT_FALSE(everTouchable);
    EXPECT_FALSE(form->Interactable());
}

TEST_F(FormsTest, TwoQuickCloseTapsPlayOneSoundAndStartOneClosing) {
    // Clicks reach buttons only through an event system, and the fixture's scene has none of its
    // own for this test.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    assets.Write("Prefabs/UI/SettingDialog.prefab", AnimatedForm("SettingDialog", true));
    int id = Open(UIViews::SettingDialog);
    // 40 frames are about 0.67 s, longer than the 0.5 s opening.
    Step(40); // opened and touchable
    UIFormBase* form = Form(id);
    ASSERT_TRUE(form->Interactable());
    Click({960, 540}); // the close button
    EXPECT_TRUE(form->IsClosing());
    // Calls the handler directly, past the touch check, so the closing state itself has to turn it
    // away; the click after it tries the normal way.
    form->OnClickClose(); // a second tap during the closing
    Click({960, 540});
    EXPECT_EQ(Count(MusicNames::UI_Water), 1);
    // 20 frames are about 0.33 s: enough for the 0.2 s close animation, too short for the opening
    // run backwards.
    Step(20);
    EXPECT_FALSE(ui->HasUIForm(id));
}

// --- animation rules --------------------------------------------------------------------------
struct AnimCase {
    const char* what;
    std::string components; // the logic's fields and the form's animation components
    // Whether the form takes touches right after it opened, which is so when it has no opening to
    // play.
    bool touchableAtOnce;
    // Whether the form is gone as soon as the close call returns, without a Step.
    bool closesAtOnce;
    float closeSeconds; // when it does not close at once: closed after about this long
};

class AnimationRuleTest : public FormsTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(AnimationRuleTest, OpeningAndClosingFollowTheAnimationRules) {
    const AnimCase& c = GetParam();
    assets.Write("Prefabs/UI/SettingDialog.prefab",
                 R"({"name":"SettingDialog","rect":true,"components":[)" + c.components + "]}");
    int id = Open(UIViews::SettingDialog, nullptr, 1);
    Step(); // loaded and opened during this frame
    UIFormBase* form = Form(id);
    ASSERT_NE(form, nullptr) << c.what;
    EXPECT_EQ(form->Interactable(), c.touchableAtOnce) << c.what;
    // One second covers the 0.3 s openings, so from here on every case must be touchable.
    Step(60);
    EXPECT_TRUE(form->Interactable()) << c.what;
    UIExtension::Close(ui, id);
    EXPECT_EQ(!ui->HasUIForm(id), c.closesAtOnce) << c.what;
    if (c.closesAtOnce) return;
    // For 0.3 s this is 18 - 3 = 15 frames, when the form must still be there; six more make 21,
    // when it must be gone. The margin of three frames either way absorbs rounding.
    Step(static_cast<int>(c.closeSeconds * 60.f) - 3);
    EXPECT_TRUE(ui->HasUIForm(id)) << c.what << ": closed too early";
    Step(6);
    EXPECT_FALSE(ui->HasUIForm(id)) << c.what << ": still open";
}

// Lasts 0.3 s like the clip below, so both kinds of animation share the same expected closing
// time.
const char* kScaleSeq =
    R"({"type":"TweenSequence","m_Sequence":[{"AnimationType":"Scale","Target":{"ref":""},"ToValue":[1,1,1,0],"DurationOrSpeed":0.3}]})";
const char* kClip = R"({"type":"Animation","clips":[{"name":"Open","length":0.3,"curves":[
    {"path":"","property":"localScale.x","keys":[[0,0.5],[0.3,1]]}]}]})";

// A sequence without steps and a clip name that is not found count as no animation. Clearing the
// reverse flag affects only the closing: that form still animates its opening and is not touchable
// at once.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimationRuleTest,
    ::testing::Values(
        AnimCase{"no sequences", R"({"type":"UIFormBase"})", true, true, 0},
        AnimCase{
            "an open sequence without steps",
            R"({"type":"UIFormBase","m_OpenAnimation":{"ref":"","component":"TweenSequence"}},{"type":"TweenSequence"})",
            true, true, 0},
        AnimCase{"the opening reversed as the closing",
                 std::string(R"({"type":"UIFormBase","m_OpenAnimation":{"ref":"","component":"TweenSequence"}},)") +
                     kScaleSeq,
                 false, false, 0.3f},
        AnimCase{
            "reverse flag cleared, no close animation: at once",
            std::string(
                R"({"type":"UIFormBase","m_ReverseOpenAnimAsClose":false,"m_OpenAnimation":{"ref":"","component":"TweenSequence"}},)") +
                kScaleSeq,
            false, true, 0},
        AnimCase{"a clip opening, closed by the same clip backwards",
                 std::string(R"({"type":"UIFormBase","m_UIAnimationType":"Animation","m_OpenAnimationName":"Open"},)") +
                     kClip,
                 false, false, 0.3f},
        AnimCase{"a clip type without clips: at once",
                 R"({"type":"UIFormBase","m_UIAnimationType":"Animation","m_OpenAnimationName":"Missing"})", true, true,
                 0}));

TEST_F(FormsTest, TheReversedOpeningPlaysTheOpenStepsBackwards) {
    assets.Write("Prefabs/UI/SettingDialog.prefab", AnimatedForm("SettingDialog", false));
    int id = Open(UIViews::SettingDialog);
    Step(40);
    engine::Transform* t = Form(id)->GetTransform();
    EXPECT_FLOAT_EQ(t->GetLocalScale().x, 1.f);
    UIExtension::Close(ui, id);
    // After 16 of 30 frames the linear scale has gone from 1 to about 0.73 on its way to 0.5,
    // inside the tolerance around 0.75.
    Step(16); // about half of 0.5 s
    EXPECT_NEAR(t->GetLocalScale().x, 0.75f, 0.05f);
}

// --- parameters and close ---------------------------------------------------------------------
TEST_F(FormsTest, AnOpeningWithoutItsOptionalValuesOpensWithSafeDefaults) {
    // Straight through the framework, past the helpers that fill the bag.
    UIParams* bag = UIParams::Create();
    // The bag carries neither order nor Escape, so the form has to fall back to 0 and false and
    // warn once.
    int id = ui->OpenUIForm("Assets/ZIVAvav/Prefabs/UI/SettingDialog.prefab", "Dialog", false, std::any(bag));
    Step(2);
    ASSERT_NE(Form(id), nullptr);
    EXPECT_EQ(Form(id)->SortOrder(), 0);
    EXPECT_FALSE(Form(id)->IsOnEscape());
    EXPECT_EQ(log.Count("opened without its sort order or Escape permission", engine::LogLevel::Warning), 1);
    // No user data at all: the form opens with a null Params, so code that reads the bag must
    // check it first.
    int bare = ui->OpenUIForm("Assets/ZIVAvav/Prefabs/UI/CommonDialog.prefab", "Dialog");
    Step(2);
    ASSERT_NE(Form(bare), nullptr);
    EXPECT_EQ(Form(bare)->Params(), nullptr);
    EXPECT_EQ(log.Count("opened without UIParams", engine::LogLevel::Warning), 1);
}

TEST_F(FormsTest, ClosingRunsTheCloseCallbackAndReleasesTheBag) {
    UIParams* bag = UIParams::Create();
    int closed = 0;
    bag->CloseCallback = [&](framework::UIFormLogic*) { ++closed; };
    // The value lives in the variable pool under the bag's id, not in the bag itself, so closing
    // has to clear it there.
    bag->Set("Title", "设置");
    // Copied now, because the bag is released by the closing and must not be read afterwards.
    const int bagId = bag->Id();
    int id = Open(UIViews::SettingDialog, bag);
    EXPECT_TRUE(pool->HasVariable(bagId, "Title"));
    UIExtension::Close(ui, id);
    // The prefab used here has no animation, so the callback, the release and the removal are all
    // done when Close returns.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag));
    EXPECT_FALSE(pool->HasVariable(bagId, "Title"));
    EXPECT_EQ(Form(id), nullptr);
}

TEST_F(FormsTest, AShutdownSkipsTheCloseCallbackAndSubFormsButFreesTheBag) {
    UIParams* bag = UIParams::Create();
    int closed = 0;
    bag->CloseCallback = [&](framework::UIFormLogic*) { ++closed; };
    int menu = Open(UIViews::MenuUIForm, bag);
    int sub = Form(menu)->OpenSubUIForm(UIViews::Topbar);
    Step(2);
    ASSERT_TRUE(ui->HasUIForm(sub));
    // Tears down the whole framework instead of closing the form; the Step lets the destruction
    // take place.
    engine::GameObject::Destroy(root);
    Step();
    // The callback belongs to a real closing and must not run in a shutdown, but the bag still has
    // to go back to its pool.
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag));
}

TEST_F(FormsTest, ButtonClicksReachTheBagsCallbackWithTheButtonId) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    // Ties the Yes button to the id the callback receives; the id is free text and need not match
    // the button's name.
    assets.Write("Prefabs/UI/CommonDialog.prefab", R"({"name":"CommonDialog","rect":true,"components":[
        {"type":"UIFormBase","buttonClicks":[{"button":{"ref":"Yes","component":"Button"},"id":"Yes"}]}],
        "children":[{"name":"Yes","rect":true,"transform":{"sizeDelta":[300,120]},
                     "components":[{"type":"Image"},{"type":"Button"}]}]})");
    UIParams* bag = UIParams::Create();
    std::vector<std::string> clicked;
    bag->ButtonClickCallback = [&](const void* sender, std::string_view id) {
        // The id arrives as a view, so it is copied into the list instead of being kept as it is.
        clicked.emplace_back(id);
        EXPECT_NE(sender, nullptr);
    };
    Open(UIViews::CommonDialog, bag);
    // The middle of the screen, inside the 300 by 120 button that sits at the form's centre.
    Click({960, 540});
    EXPECT_EQ(clicked, (std::vector<std::string>{"Yes"}));
    EXPECT_EQ(Count(MusicNames::UI_Water), 1);
}

TEST_F(FormsTest, TextsWithALocalizationKeyAreFilledInactiveOnesToo) {
    // Has to be there with its string before the form opens, since opening fills the texts.
    auto* localization = framework_test::AddOnChild<framework::LocalizationComponent>(root, "Localization");
    localization->AddRawString("Setting.Title", "设置");
    // Hidden is inactive from the start, which a search through active objects alone would miss.
    assets.Write("Prefabs/UI/SettingDialog.prefab",
                 R"({"name":"SettingDialog","rect":true,"components":[{"type":"UIFormBase"}],
        "children":[{"name":"Title","rect":true,"components":[{"type":"Text"},{"type":"LocalizationKey","key":"Setting.Title"}]},
                    {"name":"Hidden","rect":true,"active":false,"components":[{"type":"Text"},{"type":"LocalizationKey","key":"Setting.Title"}]}]})");
    int id = Open(UIViews::SettingDialog);
    engine::GameObject* g = Form(id)->GetGameObject();
    EXPECT_EQ(g->GetTransform()->Find("Title")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "设置");
    EXPECT_EQ(g->GetTransform()->Find("Hidden")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "设置");
    // Stands for a change of language: the strings are swapped under the same key and the open
    // form is refreshed without being reopened.
    localization->RemoveAllRawStrings();
    localization->AddRawString("Setting.Title", "Settings");
    UIExtension::UpdateLocalizationTexts(ui);
    EXPECT_EQ(g->GetTransform()->Find("Title")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "Settings");
}

// --- rows ------------------------------------------------------------------------------------
int CountChildren(engine::Transform* t, const std::string& name, bool activeOnly) {
    int n = 0;
    for (int i = 0; i < t->ChildCount(); ++i) {
        engine::GameObject* c = t->GetChild(i)->GetGameObject();
        // Looks at the child's own active flag, so rows are judged by themselves even when a
        // closed form hides them. Children waiting for destruction are left out although they
        // still hang on the parent.
        if (c->GetName() == name && (!activeOnly || c->ActiveSelf()) && !c->IsPendingDestroy()) ++n;
    }
    return n;
}

TEST_F(FormsTest, RowsAreKeptAtCloseAndReusedByTheNextOpening) {
    // Row is an inactive template; the spawned copies are made active and go under List.
    assets.Write("Prefabs/UI/UpgradeUIForm.prefab",
                 R"({"name":"UpgradeUIForm","rect":true,"components":[{"type":"UIFormBase"}],
        "children":[{"name":"Row","rect":true,"active":false,"components":[{"type":"UIItemBase"}]},{"name":"List","rect":true}]})");
    int id = Open(UIViews::UpgradeUIForm);
    UIFormBase* form = Form(id);
    engine::Transform* t = form->GetTransform();
    engine::GameObject* row = t->Find("Row")->GetGameObject();
    engine::Transform* list = t->Find("List");
    std::vector<engine::GameObject*> first;
    for (int i = 0; i < 3; ++i) {
        UIItemObject* item = form->SpawnItem<UIItemObject>(row, list);
        ASSERT_NE(item, nullptr);
        EXPECT_NE(item->itemLogic.Get(), nullptr);
        // Kept to check later that the same objects come back, not just the same number of them.
        first.push_back(item->gameObject.Get());
    }
    EXPECT_EQ(CountChildren(list, "Row(Clone)", true), 3);
    UIExtension::Close(ui, id);
    // Read without a Step: closing hands the rows back at once and leaves them under List.
    EXPECT_EQ(CountChildren(list, "Row(Clone)", false), 3);
    EXPECT_EQ(CountChildren(list, "Row(Clone)", true), 0); // deactivated, kept
    Step(2);

    int again = Open(UIViews::UpgradeUIForm);
    ASSERT_EQ(Form(again), form); // the same instance, from the UI instance pool
    // No row is spawned beyond need: the three kept ones are used first, then two clones are made.
    for (int i = 0; i < 5; ++i) form->SpawnItem<UIItemObject>(row, list);
    EXPECT_EQ(CountChildren(list, "Row(Clone)", false), 5); // three reused, two new
    // The first three objects are active again, so they really were reused.
    for (engine::GameObject* g : first) EXPECT_TRUE(g->ActiveSelf());
    UIExtension::Close(ui, again);
    Step(2);

    int third = Open(UIViews::UpgradeUIForm);
    // Takes two of the five kept rows and leaves three idle during this opening.
    for (int i = 0; i < 2; ++i) form->SpawnItem<UIItemObject>(row, list);
    UIExtension::Close(ui, third); // the three left free from before go, the two in use stay
    // Lets the destruction of the idle rows finish before the count.
    Step();
    EXPECT_EQ(CountChildren(list, "Row(Clone)", false), 2);
}

TEST_F(FormsTest, TwoInstancesOfOneFormKeepSeparateRowPools) {
    // One template shared by both forms, so only the form can tell the two pools apart.
    engine::GameObject* row = engine::GameObject::Create("Row", nullptr, engine::GameObject::TransformKind::Rect);
    row->SetActive(false);
    int a = Open(UIViews::SettingDialog);
    int b = Open(UIViews::SettingDialog); // the first is open: a second instance
    ASSERT_NE(Form(a), Form(b));
    EXPECT_NE(Form(a)->GetItemPoolId(row), Form(b)->GetItemPoolId(row));
    UIItemObject* fromA = Form(a)->SpawnItem<UIItemObject>(row, Form(a)->GetTransform());
    // Remembered before the item goes back, because the item should not be read once it is
    // returned.
    engine::GameObject* instanceA = fromA->gameObject.Get();
    Form(a)->UnspawnItem<UIItemObject>(row, fromA);
    UIItemObject* fromB = Form(b)->SpawnItem<UIItemObject>(row, Form(b)->GetTransform());
    // The free row of the first form would fit, but the second must not be given it; a row handed
    // across would belong to the wrong form.
    EXPECT_NE(fromB->gameObject.Get(), instanceA);
    // The first form gets its own row back, which shows that the row was free all along when the
    // second one asked.
    EXPECT_EQ(Form(a)->SpawnItem<UIItemObject>(row, Form(a)->GetTransform())->gameObject.Get(), instanceA);
}

} // namespace
