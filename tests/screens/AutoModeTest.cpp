// The top bar's auto mode: the toggle, its two questions and its real-time countdown.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using screens::CommonDialog;
using screens::UITopbar;

// Drives the top bar through its auto toggle and checks that the bar, the level, the toggle and
// the timer label agree on whether a run is on. SetUp shows a level before it opens the bar, then
// keeps raw pointers to the parts the tests poll. A test flips the toggle, answers a question
// through Answer if one opens, and moves time on with RunSeconds. Switching on starts a 180 s run
// unless unused shovels call for a question first; switching off during a run asks before ending
// it.
class AutoModeTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        LoadTables();
        ShowLevel();
        Progress()->SetIsAutomaticUnlocked(true);
        bar = OpenTopbar();
        ASSERT_NE(bar, nullptr);
        level = playfield::LevelEntity::Find();
        ASSERT_NE(level, nullptr);
        toggle = bar->AutoToggle();
        ASSERT_NE(toggle, nullptr);
        timer =
            bar->GetAutomaticToggleRect()->GetTransform()->Find("Timer")->GetGameObject()->GetComponent<engine::Text>();
        background = bar->GetAutomaticToggleRect()->GetTransform()->Find("Background")->GetGameObject();
    }
    CommonDialog* Dialog() const {
        auto forms = FormsOf("CommonDialog");
        // Null unless exactly one dialog is open, so a second dialog fails the callers' checks
        // just as a missing one does.
        return forms.size() == 1 ? dynamic_cast<CommonDialog*>(forms[0]->Logic()) : nullptr;
    }
    // Answers the open question: 1 the positive button, 0 the negative one.
    void Answer(int button) {
        CommonDialog* dialog = Dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->ClickButton(button);
        Settle();
    }

    UITopbar* bar = nullptr;
    playfield::LevelEntity* level = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Text* timer = nullptr;
    engine::GameObject* background = nullptr;
};

TEST_F(AutoModeTest, WithoutShovelsTheRunStartsAtOnceAndEndsByItselfOnRealTime) {
    Player()->SetShovelCount(0);
    engine::Time::SetTimeScale(0.25f); // a slowed game does not slow the countdown
    toggle->SetIsOn(true);
    EXPECT_TRUE(bar->IsAutoModeActive());
    EXPECT_TRUE(level->IsAutoMode());
    EXPECT_FALSE(background->ActiveSelf());
    EXPECT_TRUE(timer->GetGameObject()->ActiveSelf());
    EXPECT_EQ(timer->GetText(), "3:00");
    RunSeconds(179.0);
    EXPECT_TRUE(bar->IsAutoModeActive());
    // 179.0 + 1.1 = 180.1 s, just past the full 3:00, so the two checks bracket the end of the
    // run.
    RunSeconds(1.1);
    EXPECT_FALSE(bar->IsAutoModeActive());
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(level->IsAutoMode());
    EXPECT_TRUE(background->ActiveSelf());
    EXPECT_FALSE(timer->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(FormsOf("CommonDialog").empty()); // no question at the end of a run
}

TEST_F(AutoModeTest, TheTimerShowsMinutesAndTwoDigitSeconds) {
    toggle->SetIsOn(true);
    RunSeconds(180.0 - 61.1); // 61 s left
    EXPECT_EQ(timer->GetText(), "1:01");
    // The 59.5 s left must read 0:59: the fraction is dropped, where rounding up would show 1:00.
    RunSeconds(1.6); // 59.5 s left
    EXPECT_EQ(timer->GetText(), "0:59");
}

TEST_F(AutoModeTest, ShovelsNotUsedByDefaultAskFirst) {
    struct Case {
        int answer;
        bool defaultAfter;
    };
    // Both answers start the run; they differ only in whether shovel use becomes the default.
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.answer);
        Prefs()->SetIsDefaultUseShovel(false);
        Player()->SetShovelCount(5);
        toggle->SetIsOn(true);
        Settle();
        EXPECT_FALSE(bar->IsAutoModeActive()); // asking: toggle on, no run yet
        EXPECT_TRUE(toggle->IsOn());
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Dialog()->Content()->GetText(), "您有铲子但未开启默认使用铲子，是否要开启？");
        Answer(c.answer);
        EXPECT_TRUE(bar->IsAutoModeActive());
        EXPECT_TRUE(level->IsAutoMode());
        EXPECT_EQ(Prefs()->IsDefaultUseShovel(), c.defaultAfter);
        bar->HandleAutoModeOff();
        // Puts the toggle back without its change handler, so that no stop question opens and the
        // next case's SetIsOn(true) is a real change.
        toggle->SetIsOnWithoutNotify(false);
        // Gives the answered dialog time to close; with two open, Dialog() would return null in
        // the next case.
        RunSeconds(0.6);
    }
}

TEST_F(AutoModeTest, StoppingEarlyAsksAndCancellingKeepsTheCountdown) {
    Player()->SetShovelCount(0);
    toggle->SetIsOn(true);
    RunSeconds(100.0);
    toggle->SetIsOn(false);
    Settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->Content()->GetText(), "自动模式仍在运行中，是否提前关闭？");
    EXPECT_TRUE(level->IsAutoMode());
    // About 80 s are left here. The value is read before the answer so that a countdown restarted
    // at 180 would show.
    const float left = bar->AutoModeTimer();
    Answer(0);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(bar->IsAutoModeActive());
    EXPECT_NEAR(bar->AutoModeTimer(), left - 0.05f, 0.1f); // went on, not back to 180
    // The cancelled question has to be gone before the next one opens, because Answer works only
    // with a single dialog.
    RunSeconds(0.6);
    toggle->SetIsOn(false);
    Settle();
    Answer(1);
    EXPECT_FALSE(bar->IsAutoModeActive());
    EXPECT_FALSE(level->IsAutoMode());
    EXPECT_TRUE(background->ActiveSelf());
}

} // namespace
