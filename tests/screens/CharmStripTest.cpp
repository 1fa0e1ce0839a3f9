// The top bar's lucky-charm bar, the charm draw, the first free draw and the golden-egg clock.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "data/models/ModelClock.h"
#include "data/tables/rows/LuckyCharmsTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/skeleton/AnimationState.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "playfield/events/GameplayCommands.h"
#include "scratch/LuckyCharmBar.h"
#include "shell/ui/FrameworkComponents.h"

namespace {

using data::LuckyCharmQuality;
using screens::LuckyCharmItem;
using screens::UITopbar;

// Checks the charm draw, the rows that show active charms, and the egg button, by acting on the
// models or the bar and reading back the widgets. Draw tests replace the charm table through
// UseCharmTable before opening the bar, and most of them script the random source, so the roll and
// the total it was asked for are both known. Row tests activate charms directly in the model, let
// the change event rebuild the bar with Settle, and read the result through ShownRows. Tests that
// look at a moment before that event leave Settle out on purpose.
class CharmStripTest : public hud_test::HudTest {
protected:
    void SetUp() override { LoadTables(); }

    struct Row {
        const char* name;
        int weight;
        bool once;
    };
    // Writes a charm table with these rows (ids 1.., add-luck = id, 60 s x id) and loads it in
    // place of the shipped one.
    void UseCharmTable(const std::vector<Row>& rows) {
        std::string text = "#\tId\tComment\tName\tProbability\tAddLucky\tDuration\tOnllyOnce\n";
        // Columns are separated by tabs, and a data line starts with an empty first column under
        // the "#". The second row {"Yellow", 30, false} becomes id 2, an empty comment, Yellow,
        // 30, add-luck 2, duration 120, false.
        for (size_t i = 0; i < rows.size(); ++i)
            text += "\t" + std::to_string(i + 1) + "\t\t" + rows[i].name + "\t" + std::to_string(rows[i].weight) +
                    "\t" + std::to_string(i + 1) + "\t" + std::to_string(60 * (i + 1)) + "\t" +
                    (rows[i].once ? "true" : "false") + "\n";
        assets.Write("DataTable/LuckyCharmsTable.txt", text);
        // The new text is written first and the loaded table destroyed next, so that the load
        // below reads these rows under the same table name.
        tables->DestroyDataTable<data::LuckyCharmsTable>();
        data::DataTableExtension::LoadDataTable(*tables, "LuckyCharmsTable", "", false, nullptr);
        Settle();
    }

    // The rows of the bar that show, in spawn order.
    std::vector<LuckyCharmItem*> ShownRows(UITopbar* bar) const {
        std::vector<LuckyCharmItem*> out;
        // Skips entries whose logic is not a LuckyCharmItem and rows that are inactive themselves
        // or through a parent, so a hidden strip gives an empty list even while the bar still
        // holds items.
        for (shell::UIItemObject* entry : bar->ActiveCharmItems())
            if (auto* item = dynamic_cast<LuckyCharmItem*>(entry->itemLogic.Get());
                item && item->GetGameObject()->ActiveInHierarchy())
                out.push_back(item);
        return out;
    }
    UITopbar* OpenWithCharms() {
        // Both flags are set before the bar opens. With the first guide marked as closed, the bar
        // starts past the free-draw hint.
        Progress()->SetIsLuckyCharmsUnlocked(true);
        Prefs()->SetIsLuckyCharmFirstGuideClosed(true);
        return OpenTopbar();
    }
};

TEST_F(CharmStripTest, TheDrawTakesTheFirstRowWhoseRunningWeightPassesTheRoll) {
    UseCharmTable({{"Green", 0, false}, {"Yellow", 0, false}, {"Red", 10, false}});
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    // Each draw, then the model's pick of the charm in effect among those of the top quality.
    auto* script = Script({0, 0, 9, 1});
    // The draws roll 0 and 9, the two ends of the range below the total of 10, and both must give
    // Red. Green and Yellow leave the running weight at 0, which does not pass a roll of 0; Red
    // lifts it to 10, which passes 9. The scripted values at indexes 1 and 3 go to the model's own
    // picks.
    bar->DrawLuckyCharm(false);
    bar->DrawLuckyCharm(false);
    ASSERT_EQ(script->asks.size(), 4u);
    EXPECT_EQ(script->asks[0], 10); // the draw is over the candidates' total weight
    EXPECT_EQ(script->asks[2], 10);
    const auto active = Charms()->GetActiveCharms();
    ASSERT_EQ(active.size(), 2u);
    for (const data::LuckyCharmInfo* charm : active) {
        EXPECT_EQ(charm->CharmId, 3);
        EXPECT_EQ(charm->Name, "Red");
        // Row 3 carries add-luck 3 and a duration of 3 x 60 = 180 s, as UseCharmTable derives them
        // from the id.
        EXPECT_EQ(charm->AddLucky, 3);
        EXPECT_FLOAT_EQ(charm->Duration, 180.f);
        EXPECT_EQ(charm->Quality, LuckyCharmQuality::Red);
    }
}

// The draw follows the weights: a chi-squared test over the game's own random source.
TEST_F(CharmStripTest, DrawsFollowTheWeights) {
    UseCharmTable({{"Green", 50, false}, {"Yellow", 30, false}, {"Red", 20, false}});
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    // A fixed seed gives the same counts on each run, so the statistical check below cannot pass
    // one time and fail the next.
    data::GameRandom::Seed(20261226);
    constexpr int kDraws = 3000;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < kDraws; ++i) {
        bar->DrawLuckyCharm(false);
        const auto active = Charms()->GetActiveCharms();
        ASSERT_EQ(active.size(), 1u);
        ++counts[active[0]->CharmId - 1];
        // Empties the model so that the next draw again leaves exactly one active charm, whose id
        // is the one to count.
        Charms()->ClearAllData();
    }
    const double expected[3] = {0.5 * kDraws, 0.3 * kDraws, 0.2 * kDraws};
    double chi2 = 0;
    // The expected counts are 1500, 900 and 600. Counts of 1530, 880 and 590 would give 900/1500 +
    // 400/900 + 100/600, about 1.21, far below the limit of 13.8.
    for (int i = 0; i < 3; ++i) chi2 += (counts[i] - expected[i]) * (counts[i] - expected[i]) / expected[i];
    EXPECT_LT(chi2, 13.8) << counts[0] << " " << counts[1] << " " << counts[2]; // p = 0.001, two degrees of freedom
}

TEST_F(CharmStripTest, WeightsAllZeroDrawNothing) {
    // The total weight is 0, so no running weight can pass a roll, and the draw has to report a
    // failure instead of falling back to some row.
    UseCharmTable({{"Green", 0, false}, {"Yellow", 0, false}});
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    log.ExpectError("Failed to select a charm!");
    bar->DrawLuckyCharm(false);
    EXPECT_EQ(log.Count("Failed to select a charm!"), 1);
    EXPECT_TRUE(Charms()->GetActiveCharms().empty());
}

TEST_F(CharmStripTest, UsedOnceOnlyCharmsAreLeftOutOfTheDraw) {
    UseCharmTable({{"Green", 7, false}, {"Yellow", 0, false}, {"Red", 5, true}});
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    // The once-only Red charm drawn and spent: the next draw is over the other rows alone.
    Charms()->ActivateCharm(3, "Red", 3, 180.f, LuckyCharmQuality::Red);
    // 181 s outlasts the charm's 180 s, which ends it and leaves its id marked as used.
    Charms()->UpdateCharms(181.f);
    ASSERT_TRUE(Charms()->IsCharmUsed(3));
    // Without Red the total is 7 + 0 = 7, against 12 if it were still a candidate. The roll of 6
    // is the highest below 7 and lands on Green.
    auto* script = Script({6});
    bar->DrawLuckyCharm(true);
    // The first request is the draw's own. The model may ask again to pick the charm in effect, so
    // the number of requests is left open.
    ASSERT_GE(script->asks.size(), 1u);
    EXPECT_EQ(script->asks[0], 7);
    ASSERT_EQ(Charms()->GetActiveCharms().size(), 1u);
    EXPECT_EQ(Charms()->GetActiveCharms()[0]->CharmId, 1);
    EXPECT_EQ(Charms()->GetActiveCharms()[0]->Quality, LuckyCharmQuality::Green);

    // Nothing left but the spent charm.
    UseCharmTable({{"Red", 5, true}});
    // The new table has a single row, so Red is id 1 here and has to be spent again under that id;
    // 61 s outlasts its 60 s.
    Charms()->ClearAllData();
    Charms()->ActivateCharm(1, "Red", 1, 60.f, LuckyCharmQuality::Red);
    Charms()->UpdateCharms(61.f);
    ASSERT_TRUE(Charms()->IsCharmUsed(1));
    // Lets toasts already on their way open, and then clears them, so that the one counted below
    // comes from this draw.
    Settle();
    CloseToastsNow();
    bar->DrawLuckyCharm(false);
    Settle();
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], "没有可用的幸运符！");
}

TEST_F(CharmStripTest, TheBarShowsOneRowPerActiveCharmAndRedRowsHaveNoTime) {
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    Charms()->ActivateCharm(1, "Green", 1, 180.f, LuckyCharmQuality::Green);
    Charms()->ActivateCharm(2, "Yellow", 2, 120.f, LuckyCharmQuality::Yellow);
    Charms()->ActivateCharm(3, "Red", 3, 20.f, LuckyCharmQuality::Red);
    Settle(); // "LuckyCharmCountChanged" rebuilds the bar
    const auto rows = ShownRows(bar);
    ASSERT_EQ(rows.size(), 3u);
    int red = 0;
    for (LuckyCharmItem* row : rows) {
        const bool isRed = row->Quality() == LuckyCharmQuality::Red;
        red += isRed;
        // A red charm ends by being consumed and not by the clock, so its row hides the time
        // label.
        EXPECT_EQ(row->TimeText()->GetGameObject()->ActiveSelf(), !isRed);
        // Red and yellow rows have icons of their own; the remaining quality in this test, green,
        // uses BullIcon.
        EXPECT_EQ(row->IconImage()->GetSprite(), isRed                                         ? row->RedIcon
                                                 : row->Quality() == LuckyCharmQuality::Yellow ? row->yellowIcon
                                                                                               : row->BullIcon);
    }
    EXPECT_EQ(red, 1);
    // The draw button stays hidden while the bar has charms to show.
    EXPECT_FALSE(Shown(bar->GetLuckyCharmButtonRect()));
    // The charm in effect is highlighted; the others wait.
    Step(2);
    int selected = 0;
    // Adds one for each row in the selected colour. The test asks for exactly one such row,
    // whichever it is.
    for (LuckyCharmItem* row : rows) selected += row->BackgroundImage()->GetColor() == LuckyCharmItem::kSelectedColor;
    EXPECT_EQ(selected, 1);
}

TEST_F(CharmStripTest, AScratchCardReachesTheLoadedBarThroughItsCharmInterface) {
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    Charms()->ActivateCharm(3, "Red", 3, 20.f, LuckyCharmQuality::Red);
    Settle();
    ASSERT_EQ(ShownRows(bar).size(), 1u);
    // The way a card looks for the bar: the first loaded form whose logic is the interface.
    scratch::ILuckyCharmBar* found = nullptr;
    // Forms whose logic does not implement the interface cast to null and are passed over; once a
    // match is found, later forms cannot replace it.
    for (framework::UIForm* form : shell::fw::UI()->GetAllLoadedUIForms())
        if (!found) found = dynamic_cast<scratch::ILuckyCharmBar*>(form->Logic());
    ASSERT_EQ(found, static_cast<scratch::ILuckyCharmBar*>(bar));
    ASSERT_TRUE(Charms()->ConsumeRedCharm());
    // There is no Settle after the charm is consumed, so these two calls must empty the strip by
    // themselves, ahead of any change event. Cleanup takes the old rows away first, then the
    // refresh rebuilds from the charms still active.
    found->CleanupExpiredCharmItems();
    found->RefreshLuckyCharmItems();
    EXPECT_TRUE(ShownRows(bar).empty());
}

TEST_F(CharmStripTest, AnExpiredCharmHidesItsRowWithinATenthOfASecond) {
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    engine::Time::SetTimeScale(0.f); // the countdown runs on real time
    Charms()->ActivateCharm(1, "Green", 1, 180.f, LuckyCharmQuality::Green);
    Settle();
    auto rows = ShownRows(bar);
    ASSERT_EQ(rows.size(), 1u);
    LuckyCharmItem* row = rows[0];
    RunSeconds(0.2);
    EXPECT_TRUE(row->IsCountingDown());
    // The label is compared with the model's own text for this instance id, so the row must follow
    // its own charm and not merely one of the same kind.
    EXPECT_EQ(row->TimeText()->GetText(), Charms()->GetFormattedRemainingTimeByInstanceId(row->InstanceId()));
    // The model retires the charm; its change event comes a frame later, the row sees it first.
    Charms()->ClearAllData();
    // One tick of the row's countdown fits in this tenth of a second. A Settle here would let the
    // change event rebuild the bar and hide what the row does by itself.
    RunSeconds(0.1);
    EXPECT_FALSE(row->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(row->IsCountingDown());
}

TEST_F(CharmStripTest, APooledRowStopsTickingForTheCharmItShowedBefore) {
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    Charms()->ActivateCharm(1, "Green", 1, 180.f, LuckyCharmQuality::Green);
    Settle();
    ASSERT_EQ(ShownRows(bar).size(), 1u);
    LuckyCharmItem* row = ShownRows(bar)[0];
    RunSeconds(0.2);
    ASSERT_TRUE(row->IsCountingDown());
    // The charm still has most of its 180 s, so the row disappears because of the cleanup and not
    // because its time ran out. Its countdown must stop too, or it would go on ticking in the
    // pool.
    bar->CleanupExpiredCharmItems();
    EXPECT_FALSE(row->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(row->IsCountingDown());
}

TEST_F(CharmStripTest, AHiddenBarSpawnsNothingAndKeepsItsRows) {
    UITopbar* bar = OpenWithCharms();
    ASSERT_NE(bar, nullptr);
    Charms()->ActivateCharm(1, "Green", 1, 180.f, LuckyCharmQuality::Green);
    Settle();
    ASSERT_EQ(bar->ActiveCharmItems().size(), 1u);
    // Hides the whole strip, so the second charm's event reaches a bar that must not spawn.
    bar->GetTransform()->Find("LuckyCharm")->GetGameObject()->SetActive(false);
    Charms()->ActivateCharm(2, "Yellow", 2, 120.f, LuckyCharmQuality::Yellow);
    Settle();
    // Counts the held items directly, because ShownRows skips rows under an inactive parent and
    // would return none here.
    EXPECT_EQ(bar->ActiveCharmItems().size(), 1u);
}

TEST_F(CharmStripTest, AConfirmedFirstDrawRetiresTheHintAndShowsTheButton) {
    // Unlike OpenWithCharms, this leaves the first guide open, which is what makes the hint
    // appear.
    Progress()->SetIsLuckyCharmsUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    engine::GameObject* hint = bar->GetTransform()->Find("LeftColumn/LuckyCharmFirstGuide")->GetGameObject();
    EXPECT_TRUE(hint->ActiveSelf());
    EXPECT_FALSE(Shown(bar->GetLuckyCharmButtonRect()));
    auto* label =
        hint->GetComponentInChildren<engine::Button>(true)->GetGameObject()->GetComponentInChildren<engine::Text>(true);
    EXPECT_EQ(label->GetText(), "免费");

    // Cancelled: nothing changes.
    playfield::GameplayCommands::FireCommand(this, "FirstGuideDialogClosed",
                                             [](shell::RefParams& b) { b.Set<bool>("IsConfirmed", false); });
    Settle();
    EXPECT_TRUE(hint->ActiveSelf());
    EXPECT_FALSE(Shown(bar->GetLuckyCharmButtonRect()));
    EXPECT_FALSE(Prefs()->IsLuckyCharmFirstGuideClosed());

    // Confirmed: the dialog draws, then reports its closing.
    Script({0});
    playfield::GameplayCommands::FireCommand(this, "DrawLuckyCharm",
                                             [](shell::RefParams& b) { b.Set<bool>("IsFree", true); });
    playfield::GameplayCommands::FireCommand(this, "FirstGuideDialogClosed",
                                             [](shell::RefParams& b) { b.Set<bool>("IsConfirmed", true); });
    Settle();
    // Exactly one charm shows that the draw came from the draw command alone and that the
    // confirmed closing did not add another.
    EXPECT_EQ(Charms()->GetActiveCharms().size(), 1u);
    EXPECT_TRUE(Prefs()->IsLuckyCharmFirstGuideClosed());
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_TRUE(Shown(bar->GetLuckyCharmButtonRect()));
    EXPECT_EQ(ShownRows(bar).size(), 1u);
}

TEST_F(CharmStripTest, TheEggClockRingsInTheLastMinuteAndSetsItsAnimationOnlyOnChange) {
    Progress()->SetIsPaintedEggsUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    auto* clock = bar->GetPaintedEggsButtonRect()
                      ->GetTransform()
                      ->Find("Clock/Skeleton")
                      ->GetGameObject()
                      ->GetComponent<kit::SkeletonGraphic>();
    ASSERT_NE(clock, nullptr);
    struct Case {
        int64_t seconds;
        const char* anim;
    };
    // The cases run in order on one bar: 61 to 60 crosses the threshold, 60 to 0 keeps the same
    // animation, and 7200 has to switch back.
    for (const Case& c : {Case{61, "jingzhi"}, Case{60, "jinggao"}, Case{0, "jinggao"}, Case{7200, "jingzhi"}}) {
        SCOPED_TRACE(c.seconds);
        bar->UpdatePaintedEggsClockSkeleton(c.seconds);
        EXPECT_EQ(bar->CurrentPaintedEggsClockAnim(), c.anim);
        ASSERT_NE(clock->GetAnimationState(), nullptr);
        auto track = clock->GetAnimationState()->GetCurrent(0);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track->AnimationName(), c.anim);
        // Asked again with the same animation: the track stays as it is.
        bar->UpdatePaintedEggsClockSkeleton(c.seconds);
        EXPECT_EQ(clock->GetAnimationState()->GetCurrent(0), track);
    }
    EXPECT_EQ(UITopbar::FormatRefillTime(7200), "02:00:00");
    EXPECT_EQ(UITopbar::FormatRefillTime(59), "00:00:59");
    // 3661 s is 1 h, 1 min and 1 s; each part is padded to two digits.
    EXPECT_EQ(UITopbar::FormatRefillTime(3661), "01:01:01");
}

TEST_F(CharmStripTest, TheRefillTimeShowsOnRequestAndTicksEverySecond) {
    // The model's clock reads this variable by reference, so changing it moves model time without
    // waiting, while RunSeconds drives only the label's ticking.
    int64_t now = 1'700'000'000;
    data::ModelClock::SetSource([&now] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    Progress()->SetIsPaintedEggsUnlocked(true);
    // Refreshed after the clock is replaced, so that the refill cycle is counted from the fixed
    // time.
    Eggs()->Refresh();
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    engine::Transform* egg = bar->GetPaintedEggsButtonRect()->GetTransform();
    auto* time = egg->Find("RefillTime/Text")->GetGameObject()->GetComponent<engine::Text>();
    EXPECT_FALSE(time->GetGameObject()->ActiveInHierarchy());
    egg->Find("Clock")->GetGameObject()->GetComponent<engine::Button>()->OnClick().Invoke();
    EXPECT_TRUE(time->GetGameObject()->ActiveInHierarchy());
    // One tick has passed, but the model's clock has not moved, so the full two hours remain.
    RunSeconds(1.05);
    EXPECT_EQ(time->GetText(), "02:00:00");
    // Five seconds pass for the model at once: 7200 - 5 = 7195 s, or 01:59:55. The label shows it
    // only at its next tick, which falls between the two waits below.
    now += 5;
    RunSeconds(0.5);
    EXPECT_EQ(time->GetText(), "02:00:00"); // not yet a second since the last update
    RunSeconds(0.55);
    EXPECT_EQ(time->GetText(), "01:59:55");
    EXPECT_EQ(egg->Find("Count/Text")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "100");
    // The source refers to a local variable of this test, so it is removed before that variable
    // goes out of scope.
    data::ModelClock::SetSource(nullptr);
}

TEST_F(CharmStripTest, AnEmptyPoolMasksTheEggButtonAndCountsZero) {
    Progress()->SetIsPaintedEggsUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    const data::PaintedEggsDataTable* row = nullptr;
    int32_t index = 0, coins = 0, gift = 0;
    int64_t cycle = 0;
    // Summons until the model refuses, which empties the pool; the values handed back are not
    // used.
    while (Eggs()->TrySummonEgg(row, index, cycle, coins, gift)) {
    }
    // The eggs were taken straight from the model, so the test sends the count event itself to
    // make the bar read the pool again.
    playfield::GameplayCommands::FireCommand(this, "PaintedEggsCountChanged");
    Settle();
    engine::Transform* egg = bar->GetPaintedEggsButtonRect()->GetTransform();
    EXPECT_TRUE(egg->Find("Mask")->GetGameObject()->ActiveSelf());
    EXPECT_EQ(egg->Find("Count/Text")->GetGameObject()->GetComponent<engine::Text>()->GetText(), "0");
}

} // namespace
