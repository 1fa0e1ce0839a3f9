// The common dialog and the toast.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"

namespace {

using screens::CommonDialog;
using screens::ToastTips;
using shell::UIExtension;

// Opens dialogs and toasts as callers do, through UIExtension or a hand-built parameter bag, and
// checks the resulting forms. Settle lets a requested form finish loading before Dialog or
// ToastForms looks it up. The forms are pooled, so one instance can serve several openings, and
// tests that open more than one close the earlier form first. The timing tests separate the
// opening, the shown time and the closing, since a toast's duration counts only from the end of
// its opening.
class DialogToastTest : public hud_test::HudTest {
protected:
    CommonDialog* Dialog() const {
        auto forms = FormsOf("CommonDialog");
        return forms.size() == 1 ? dynamic_cast<CommonDialog*>(forms[0]->Logic()) : nullptr;
    }
    std::vector<ToastTips*> ToastForms() const {
        std::vector<ToastTips*> out;
        for (framework::UIForm* f : FormsOf("ToastTips"))
            if (auto* t = dynamic_cast<ToastTips*>(f->Logic())) out.push_back(t);
        return out;
    }
    // A null button counts as inactive. Only the button's own flag is read, so a hidden parent
    // makes no difference.
    static bool Active(engine::Button* b) { return b && b->GetGameObject()->ActiveSelf(); }
};

TEST_F(DialogToastTest, ADialogWithOnlyAPositiveAnswerShowsOneButtonThatAnswersOnce) {
    int yes = 0;
    // The empty second action is what hides the negative button; the label passed for it does not
    // bring the button back.
    UIExtension::ShowDialog(
        ui, "提示", "自动模式仍在运行中，是否提前关闭？", [&](const std::any&) { ++yes; }, {}, "关闭", "取消");
    Settle();
    CommonDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title()->GetText(), "提示");
    EXPECT_EQ(dialog->Content()->GetText(), "自动模式仍在运行中，是否提前关闭？");
    EXPECT_TRUE(Active(dialog->AnswerButton(1)));
    EXPECT_FALSE(Active(dialog->AnswerButton(0)));
    EXPECT_EQ(CommonDialog::ButtonLabel(dialog->AnswerButton(1)), "关闭");
    RunSeconds(0.5); // the open animation
    dialog->AnswerButton(1)->OnClick().Invoke();
    // The first click settles the dialog. Neither a second click nor the index 7, which is no
    // answer, may run the action again.
    dialog->AnswerButton(1)->OnClick().Invoke();
    dialog->ClickButton(7);
    EXPECT_EQ(yes, 1);
    RunSeconds(0.6);
    EXPECT_TRUE(FormsOf("CommonDialog").empty());
}

TEST_F(DialogToastTest, LabelsDefaultOnlyWhenTheirKeysAreAbsent) {
    struct Case {
        const char* name;
        bool setTexts;
        const char* positive;
        const char* negative;
    };
    // A key that is present with an empty string is a label in its own right and stays empty; only
    // a missing key brings in the default.
    for (const Case& c : {Case{"keys absent", false, "Confirm", "Cancel"}, Case{"keys empty", true, "", ""}}) {
        SCOPED_TRACE(c.name);
        auto* bag = shell::UIParams::Create();
        bag->Set("Title", std::string("标题"));
        if (c.setTexts) {
            bag->Set("PositiveText", std::string());
            bag->Set("NegativeText", std::string());
        }
        // The two actions are wrapped in different ways, and either form has to be accepted for
        // its button to show.
        bag->Set("PositiveAction", shell::VarObject(std::function<void()>([] {})));
        bag->Set("NegativeAction", shell::VarAction([] {}));
        const int id = UIExtension::OpenUIForm(ui, shell::UIViews::CommonDialog, bag);
        Settle();
        CommonDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Active(dialog->AnswerButton(0)));
        EXPECT_TRUE(Active(dialog->AnswerButton(1)));
        EXPECT_EQ(CommonDialog::ButtonLabel(dialog->AnswerButton(1)), c.positive);
        EXPECT_EQ(CommonDialog::ButtonLabel(dialog->AnswerButton(0)), c.negative);
        EXPECT_TRUE(dialog->CloseButton()->GetInteractable());
        // Each case closes its dialog, because Dialog() returns null when more than one is open.
        ui->CloseUIForm(id);
        Settle();
    }
}

TEST_F(DialogToastTest, TheNegativeAnswerRunsItsActionAndShowCloseFalseLocksTheCloseButton) {
    int no = 0, yes = 0;
    auto* bag = shell::UIParams::Create();
    bag->Set("NegativeAction", shell::VarObject(std::function<void()>([&] { ++no; })));
    bag->Set("PositiveAction", shell::VarObject(std::function<void()>([&] { ++yes; })));
    bag->Set<bool>("ShowClose", false);
    UIExtension::OpenUIForm(ui, shell::UIViews::CommonDialog, bag);
    Settle();
    CommonDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // The close button stays visible and merely stops responding.
    EXPECT_TRUE(dialog->CloseButton()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(dialog->CloseButton()->GetInteractable());
    dialog->ClickButton(0);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
}

TEST_F(DialogToastTest, ToastsTakeTheirStyleSizeAndColour) {
    struct Case {
        const char* name;
        uint32_t style;
        float size;
        int background;
        engine::Color32 colour;
    };
    // Style 5 shows no background, given as -1. Style 9 has no look of its own and falls back to
    // the background and colour of style 4.
    const Case cases[] = {
        {"white, 50", 4, 50.f, 4, {235, 201, 141, 255}},
        {"none, 160", 5, 160.f, -1, {255, 235, 4, 255}},
        {"style 9", 9, 50.f, 4, {235, 201, 141, 255}},
        {"blue, 40", 0, 40.f, 0, {255, 235, 4, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIExtension::ShowToast(ui, "金币不足！", static_cast<UIExtension::ToastStyle>(c.style), 2.f, c.size);
        Settle();
        auto toasts = ToastForms();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->ContentText()->GetText(), "金币不足！");
        EXPECT_EQ(toasts[0]->ShownBackground(), c.background);
        EXPECT_EQ(toasts[0]->ContentText()->GetFontSize(), static_cast<int>(c.size));
        EXPECT_EQ(engine::Color32::FromColor(toasts[0]->ContentText()->GetColor()), c.colour);
        // The next case expects exactly one toast, so this one must not linger for its 2 s.
        CloseToastsNow();
    }
}

TEST_F(DialogToastTest, AToastClosesItsDurationAfterItsOpeningEvenWhilePaused) {
    engine::Time::SetTimeScale(0.f);
    UIExtension::ShowToast(ui, "加金币");
    Settle();
    ASSERT_EQ(ToastForms().size(), 1u);
    ToastTips* toast = ToastForms()[0];
    // Steps until the opening has finished, for at most 60 steps, so a toast that never becomes
    // interactable fails the check below instead of hanging the test.
    for (int i = 0; i < 60 && !toast->Interactable(); ++i) Step();
    ASSERT_TRUE(toast->Interactable());
    // The default duration is bracketed: still open after 1.9 s, closing by 1.9 + 0.2 = 2.1 s.
    RunSeconds(1.9);
    EXPECT_FALSE(toast->IsClosing());
    RunSeconds(0.2);
    EXPECT_TRUE(toast->IsClosing());
    RunSeconds(0.5);
    EXPECT_TRUE(ToastForms().empty());
}

// A toast closed early goes back to the pool; the newer toast that reuses it keeps its own time.
TEST_F(DialogToastTest, AnOldToastsWaitNeverClosesTheNewerToastThatReusesIt) {
    UIExtension::ShowToast(ui, "第一条", UIExtension::ToastStyle::White, 1.f);
    Settle();
    ASSERT_EQ(ToastForms().size(), 1u);
    ToastTips* toast = ToastForms()[0];
    // Waits out the opening so that the first toast's own 1 s wait is already running when it is
    // closed.
    for (int i = 0; i < 60 && !toast->Interactable(); ++i) Step();
    const int first = toast->Id();
    ui->CloseUIForm(first); // closed by someone else before its time
    Settle();
    UIExtension::ShowToast(ui, "第二条", UIExtension::ToastStyle::White, 5.f);
    Settle();
    ASSERT_EQ(ToastForms().size(), 1u);
    ASSERT_EQ(ToastForms()[0], toast); // the same instance, a new opening
    // The id belongs to an opening and not to the instance, which is how a late wait can be told
    // apart from the current toast.
    ASSERT_NE(toast->Id(), first);
    RunSeconds(2.0); // the first toast's second has long passed
    ASSERT_EQ(ToastForms().size(), 1u);
    EXPECT_FALSE(toast->IsClosing());
    EXPECT_EQ(toast->ContentText()->GetText(), "第二条");
    // 2.0 + 3.6 = 5.6 s leaves room for the opening on top of the 5 s. The closing may still be
    // playing or already be over, so both states pass.
    RunSeconds(3.6);
    EXPECT_TRUE(toast->IsClosing() || ToastForms().empty());
}

} // namespace
