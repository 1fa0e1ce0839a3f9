/*
 * Plays through the life of drawn charms: choosing which one counts, pausing the weaker ones,
 * counting down, spending and saving. A draw appends a charm with a new instance id, ranks the
 * qualities and selects one charm at random among the highest; a frame update then takes time from
 * the selected charm alone, and on its end lets the best paused one resume. The tests drive time
 * by hand, read the resulting JSON from the settings, and listen for the event that carries the
 * number of active charms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesTestSupport.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/tables/rows/LuckyCharmsTable.h"
#include "framework/reference/ReferencePool.h"

using data::LuckyCharmInfo;
using data::LuckyCharmQuality;
using data::LuckyCharmsDataModel;
using models_test::CustomHeard;
using Q = data::LuckyCharmQuality;

namespace {

// Rows: 1 Green, 2 Yellow, 3 Red (repeatable); 4 Red and 5 Yellow one-time.
constexpr char kCharms[] = "\t1\t\tGreen\t120\t1\t180\tfalse\n"
                           "\t2\t\tYellow\t60\t2\t120\tfalse\n"
                           "\t3\t\tRed\t10\t3\t20\tfalse\n"
                           "\t4\t\tRed\t1\t5\t20\ttrue\n"
                           "\t5\t\tYellow\t1\t4\t30\ttrue\n";

// The expected event: its number is the count of charms still active, so a used one-time charm
// kept in the list is left out.
CustomHeard Count(int32_t active) {
    return CustomHeard{"", "LuckyCharmCountChanged", active};
}

class LuckyCharmsModelTest : public models_test::ModelTest {
protected:
    LuckyCharmsModelTest() { Table<data::LuckyCharmsTable>(kCharms); }

    // The model is fetched anew on each use, because ReleaseAll in some tests ends the old one and
    // the next call builds another from the settings.
    LuckyCharmsDataModel* Model() { return registry->GetOrCreate<LuckyCharmsDataModel>(); }
    // Draws row id of kCharms with its row's values (or an override of the time).
    int32_t Draw(int32_t row, float duration = -1) {
        // These values repeat the luck, time and quality columns of kCharms and have to change
        // with them; row numbers start at 1, hence the index row - 1.
        static const struct {
            const char* name;
            int32_t luck;
            float time;
            Q quality;
        } rows[] = {{"Green", 1, 180, Q::Green},
                    {"Yellow", 2, 120, Q::Yellow},
                    {"Red", 3, 20, Q::Red},
                    {"Red", 5, 20, Q::Red},
                    {"Yellow", 4, 30, Q::Yellow}};
        const auto& r = rows[row - 1];
        Model()->ActivateCharm(row, r.name, r.luck, duration >= 0 ? duration : r.time, r.quality);
        return Model()->GetActiveCharms().back()->InstanceId;
    }
    const LuckyCharmInfo& Charm(int32_t instanceId) {
        const LuckyCharmInfo* c = Model()->GetCharmInfoByInstanceId(instanceId);
        EXPECT_NE(c, nullptr) << instanceId;
        // A missing charm is reported as a failure and replaced by a default one, so the test can
        // go on without dereferencing null.
        static const LuckyCharmInfo kNone;
        return c ? *c : kNone;
    }
    void Frame(float seconds) { Model()->UpdateCharms(seconds); }
    std::vector<CustomHeard> Heard() {
        // Events wait until Deliver runs; Take then hands over those heard since the last call, so
        // a test can discard earlier ones by calling Heard().
        Deliver();
        return heard.Take();
    }

    models_test::CustomEventLog heard{*events, {"LuckyCharmCountChanged"}};
};

TEST_F(LuckyCharmsModelTest, ACharmDrawnWhileAStrongerOneRunsWaitsPausedWithItsFullTime) {
    const int32_t red = Draw(3);
    const int32_t yellow = Draw(2, 30);
    EXPECT_TRUE(Charm(yellow).IsPaused);
    EXPECT_FALSE(Charm(red).IsPaused);
    EXPECT_TRUE(Charm(red).IsSelected);
    EXPECT_EQ(Heard(), (std::vector<CustomHeard>{Count(1), Count(2)}));

    for (int i = 0; i < 19; ++i) Frame(1);
    EXPECT_FLOAT_EQ(Charm(red).RemainingTime, 1);
    EXPECT_FLOAT_EQ(Charm(yellow).RemainingTime, 30) << "a paused charm keeps its time";
    EXPECT_TRUE(Heard().empty());

    // Red has 1 second left, so the frame overshoots by 0.5. That excess is not charged to Yellow,
    // which starts from the full 30 and reaches 28 after the next two seconds.
    Frame(1.5f);
    EXPECT_TRUE(Model()->IsCharmExpiredByInstanceId(red));
    EXPECT_EQ(Model()->GetCharmInfoByInstanceId(red), nullptr);
    EXPECT_FALSE(Charm(yellow).IsPaused);
    EXPECT_TRUE(Charm(yellow).IsSelected);
    EXPECT_FLOAT_EQ(Charm(yellow).RemainingTime, 30) << "it resumes with the whole of its time";
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 2);
    EXPECT_EQ(Heard(), std::vector<CustomHeard>{Count(1)});
    Frame(2);
    EXPECT_FLOAT_EQ(Charm(yellow).RemainingTime, 28);
}

TEST_F(LuckyCharmsModelTest, AStrongerCharmPausesTheRunningOneAndLendsItsLuck) {
    const int32_t yellow = Draw(2);
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 2);
    EXPECT_FALSE(Model()->HasRedCharm());
    const int32_t red = Draw(3);
    EXPECT_TRUE(Charm(yellow).IsPaused);
    EXPECT_FALSE(Charm(yellow).IsSelected);
    EXPECT_TRUE(Charm(red).IsSelected);
    EXPECT_TRUE(Model()->HasRedCharm());
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 3);
    ASSERT_NE(Model()->GetSelectedCharm(), nullptr);
    EXPECT_EQ(Model()->GetSelectedCharm()->InstanceId, red);
}

TEST_F(LuckyCharmsModelTest, AOneTimeRedCharmPausesEveryRunningCharmAndStaysMarkedUsed) {
    models_test::ScriptedRandom random;
    // Each draw of a charm makes one pick, even with a single candidate, so the first two zeros
    // are used up before the pick that matters.
    random.Then({0, 0, 1}); // the third draw picks the new charm among the two Red ones
    const int32_t yellow = Draw(2);
    const int32_t red = Draw(3);
    const int32_t once = Draw(4);
    EXPECT_TRUE(Charm(yellow).IsPaused);
    EXPECT_TRUE(Charm(red).IsPaused) << "other Red charms too";
    EXPECT_FALSE(Charm(once).IsPaused);
    EXPECT_TRUE(Model()->HasRedCharm());
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 5);
    EXPECT_FALSE(Model()->IsCharmUsed(4));
    Heard();

    // The one-time charm had exactly 20 seconds, and reaching zero already counts as run out. Its
    // record stays in the list as the mark of use but is no longer active, so the count falls to
    // 2.
    Frame(20);
    EXPECT_TRUE(Model()->IsCharmUsed(4)) << "the draw leaves the row out from now on";
    EXPECT_EQ(Model()->GetActiveCharms().size(), 2u);
    EXPECT_FALSE(Charm(red).IsPaused) << "the best paused charm resumes";
    EXPECT_TRUE(Charm(red).IsSelected);
    EXPECT_TRUE(Charm(yellow).IsPaused);
    EXPECT_EQ(Heard(), std::vector<CustomHeard>{Count(2)});

    registry->ReleaseAll();
    EXPECT_TRUE(Model()->IsCharmUsed(4)) << "and across a restart";
}

TEST_F(LuckyCharmsModelTest, ASelectionThatLandsOnAPausedCharmIsMadeAgainNextFrame) {
    models_test::ScriptedRandom random;
    const int32_t red = Draw(3);
    // The pick covers paused charms of the top quality too. Index 0 lands on the earlier Red,
    // which the one-time charm has just paused, so no running charm is selected and the luck is 0
    // until the next update.
    random.Then({0, 1}); // the paused Red charm first, then the running one
    const int32_t once = Draw(4);
    EXPECT_TRUE(Charm(red).IsSelected);
    EXPECT_TRUE(Charm(red).IsPaused);
    EXPECT_FALSE(Model()->HasRedCharm());
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 0);
    // The new pick, index 1, comes before the countdown within this update, so the one-time charm
    // already loses its second: 20 - 1 = 19.
    Frame(1);
    EXPECT_TRUE(Charm(once).IsSelected);
    EXPECT_TRUE(Model()->HasRedCharm());
    EXPECT_FLOAT_EQ(Charm(once).RemainingTime, 19);
}

TEST_F(LuckyCharmsModelTest, AOneTimeYellowCharmIsGoneAfterItsTimeSoItsRowCanBeDrawnAgain) {
    const int32_t once = Draw(5);
    Frame(30);
    EXPECT_TRUE(Model()->IsCharmExpiredByInstanceId(once));
    // Unlike the Red one-time charm, this Yellow one leaves no mark when its time ends and is
    // dropped like a repeatable charm. The next id still moves on to 2, so the id is not reused.
    EXPECT_FALSE(Model()->IsCharmUsed(5));
    EXPECT_TRUE(Model()->GetActiveCharms().empty());
    EXPECT_EQ(Stored("LuckyCharmsDataModel"), R"({"m_ActiveCharms":[],"m_NextInstanceId":2})");
}

TEST_F(LuckyCharmsModelTest, AScratchCardSpendsTheRedCharmAndTheBestPausedCharmResumes) {
    EXPECT_FALSE(Model()->ConsumeRedCharm()) << "no charm at all";
    const int32_t green = Draw(1);
    const int32_t yellow = Draw(2);
    EXPECT_FALSE(Model()->ConsumeRedCharm()) << "no Red charm";
    const int32_t red = Draw(4);
    // The Red charm still has 15 of its 20 seconds here, so its end comes from being spent and not
    // from the clock.
    Frame(5);
    Heard();
    settings->RemoveSetting("LuckyCharmsDataModel");

    EXPECT_TRUE(Model()->ConsumeRedCharm());
    EXPECT_EQ(Model()->GetCharmInfoByInstanceId(red), nullptr);
    EXPECT_FALSE(Model()->IsCharmUsed(4)) << "a spent charm leaves the list, even a one-time one";
    EXPECT_FALSE(Charm(yellow).IsPaused);
    EXPECT_TRUE(Charm(yellow).IsSelected);
    EXPECT_TRUE(Charm(green).IsPaused);
    EXPECT_FALSE(Model()->HasRedCharm());
    EXPECT_EQ(Heard(), std::vector<CustomHeard>{Count(2)});
    EXPECT_TRUE(settings->HasSetting("LuckyCharmsDataModel"));
    EXPECT_FALSE(Model()->ConsumeRedCharm());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(LuckyCharmsModelTest, OfTwoCharmsOfOneQualityOnlyTheSelectedOneCountsDown) {
    models_test::ScriptedRandom random;
    const int32_t first = Draw(2);
    random.Then({1}); // the second draw selects the new charm
    const int32_t second = Draw(2, 60);
    EXPECT_EQ(random.Draws().back(), (models_test::ScriptedRandom::Draw{0, 2})) << "a pick among the top quality";
    EXPECT_TRUE(Charm(second).IsSelected);
    EXPECT_FALSE(Charm(first).IsPaused) << "one quality never pauses itself";
    // Only the selected charm loses time although both are unpaused. When it ends at exactly 0
    // after another 50 seconds, the other takes over with all of its 120 and pays from the
    // following frame on.
    Frame(10);
    EXPECT_FLOAT_EQ(Charm(second).RemainingTime, 50);
    EXPECT_FLOAT_EQ(Charm(first).RemainingTime, 120);
    EXPECT_EQ(Model()->GetCurrentLuckyValue(), 2) << "luck of one charm, not two";
    Frame(50);
    EXPECT_TRUE(Charm(first).IsSelected) << "the waiting charm takes over";
    Frame(1);
    EXPECT_FLOAT_EQ(Charm(first).RemainingTime, 119);
}

TEST_F(LuckyCharmsModelTest, TheCountdownAloneDoesNotSave) {
    const int32_t green = Draw(1);
    const std::string saved = Stored("LuckyCharmsDataModel");
    Frame(3);
    EXPECT_EQ(Stored("LuckyCharmsDataModel"), saved);
    registry->ReleaseAll(); // the release saves the time left
    EXPECT_FLOAT_EQ(Charm(green).RemainingTime, 177);
}

TEST_F(LuckyCharmsModelTest, RemainingTimeTexts) {
    // Seconds are cut to whole numbers before the split: 150.7 becomes 150, which is 2 * 60 + 30.
    // From 60 up the form is minutes with two-digit seconds, below it the bare seconds.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{150.7f, "2:30"}, {65.4f, "1:05"}, {60.0f, "1:00"}, {59.9f, "59s"}, {42.9f, "42s"}, {0.5f, "0s"}};
    for (const auto& c : cases) {
        Model()->ClearAllData();
        const int32_t id = Draw(1, c.seconds);
        EXPECT_EQ(Model()->GetFormattedRemainingTimeByInstanceId(id), c.text) << c.seconds;
    }
    EXPECT_EQ(Model()->GetFormattedRemainingTimeByInstanceId(999), "0s");
    EXPECT_TRUE(Model()->IsCharmExpiredByInstanceId(999));
    EXPECT_FALSE(Model()->IsCharmSelectedByInstanceId(999));
    EXPECT_EQ(log.Count("All lucky charms data cleared.", engine::LogLevel::Info), 6);
}

TEST_F(LuckyCharmsModelTest, AnOldSaveWithoutInstanceIdsIsNumberedAndSaved) {
    settings->SetString(
        "LuckyCharmsDataModel",
        R"({"m_ActiveCharms":[)"
        R"({"CharmId":1,"InstanceId":0,"Name":"Green","AddLucky":1,"Duration":180.0,"RemainingTime":100.0,)"
        R"("IsPaused":true,"IsActive":true,"IsUsed":false,"IsSelected":false,"Quality":"Green"},)"
        R"({"CharmId":2,"InstanceId":0,"Name":"Yellow","AddLucky":2,"Duration":120.0,"RemainingTime":50.0,)"
        R"("IsPaused":false,"IsActive":true,"IsUsed":false,"IsSelected":true,"Quality":"Yellow"},)"
        R"({"CharmId":2,"InstanceId":0,"Name":"Yellow","AddLucky":2,"Duration":120.0,"RemainingTime":120.0,)"
        R"("IsPaused":false,"IsActive":true,"IsUsed":false,"IsSelected":false,"Quality":2}],)"
        R"("m_NextInstanceId":1,"m_SelectedCharm":null})");
    // Id 0 marks an unnumbered record. Loading numbers the three in list order as 1, 2 and 3, and
    // finds the selection from the IsSelected flags, since m_SelectedCharm is null.
    LuckyCharmsDataModel* m = Model();
    const auto active = m->GetActiveCharms();
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0]->InstanceId, 1);
    EXPECT_EQ(active[1]->InstanceId, 2);
    EXPECT_EQ(active[2]->InstanceId, 3);
    EXPECT_EQ(active[2]->Quality, Q::Yellow) << "a quality stored as its number";
    ASSERT_NE(m->GetSelectedCharm(), nullptr);
    EXPECT_EQ(m->GetSelectedCharm()->InstanceId, 2) << "the selection is found again";
    EXPECT_NE(Stored("LuckyCharmsDataModel").find(R"("InstanceId":3)"), std::string::npos) << "saved";
    Draw(1);
    EXPECT_EQ(m->GetActiveCharms().back()->InstanceId, 4);
}

TEST_F(LuckyCharmsModelTest, IdsContinueAboveTheHighestInTheSave) {
    settings->SetString(
        "LuckyCharmsDataModel",
        R"({"m_ActiveCharms":[{"CharmId":1,"InstanceId":9,"Name":"Green","AddLucky":1,"Duration":180.0,)"
        R"("RemainingTime":100.0,"IsPaused":false,"IsActive":true,"IsUsed":false,"IsSelected":true,)"
        R"("Quality":"Green"}],"m_NextInstanceId":3})");
    // The stored next id of 3 is behind the existing 9, so loading has to lift it to 10; otherwise
    // a later charm would take id 9 a second time.
    EXPECT_EQ(Draw(1), 10);
    EXPECT_FALSE(settings->GetString("LuckyCharmsDataModel").empty());
}

TEST_F(LuckyCharmsModelTest, WhenEveryCharmIsPausedOneUpdateDeselectsAndSaves) {
    settings->SetString(
        "LuckyCharmsDataModel",
        R"({"m_ActiveCharms":[{"CharmId":2,"InstanceId":1,"Name":"Yellow","AddLucky":2,"Duration":120.0,)"
        R"("RemainingTime":60.0,"IsPaused":true,"IsActive":true,"IsUsed":false,"IsSelected":true,)"
        R"("Quality":"Yellow"}],"m_NextInstanceId":2})");
    LuckyCharmsDataModel* m = Model();
    ASSERT_NE(m->GetSelectedCharm(), nullptr);
    EXPECT_EQ(m->GetCurrentLuckyValue(), 0) << "a paused charm lends no luck";
    settings->RemoveSetting("LuckyCharmsDataModel");
    // With no running charm to choose, the update clears both the selection and the flag in the
    // record. The time stays at 60, and the entry removed just before shows that the update itself
    // saved.
    m->UpdateCharms(1);
    EXPECT_EQ(m->GetSelectedCharm(), nullptr);
    EXPECT_FALSE(m->IsCharmSelectedByInstanceId(1));
    EXPECT_FLOAT_EQ(m->GetCharmInfoByInstanceId(1)->RemainingTime, 60);
    EXPECT_NE(Stored("LuckyCharmsDataModel").find(R"("IsSelected":false)"), std::string::npos);
}

TEST_F(LuckyCharmsModelTest, TheSavedListKeepsOnlyWhatTheRulesStillNeed) {
    // An earlier build kept every charm that had run out, for good.
    std::string records;
    for (int i = 1; i <= 40; ++i)
        records += R"({"CharmId":1,"InstanceId":)" + std::to_string(i) +
                   R"(,"Name":"Green","AddLucky":1,"Duration":180.0,"RemainingTime":-0.01,"IsPaused":false,)"
                   R"("IsActive":false,"IsUsed":false,"IsSelected":false,"Quality":"Green"},)";
    records += R"({"CharmId":4,"InstanceId":41,"Name":"Red","AddLucky":5,"Duration":20.0,"RemainingTime":-0.5,)"
               R"("IsPaused":false,"IsActive":false,"IsUsed":true,"IsSelected":false,"Quality":"Red"})";
    settings->SetString("LuckyCharmsDataModel", R"({"m_ActiveCharms":[)" + records + R"(],"m_NextInstanceId":42})");
    LuckyCharmsDataModel* m = Model();
    EXPECT_TRUE(m->IsCharmUsed(4));
    const int32_t green = Draw(1, 2);
    // The new charm got id 42 and is dropped as well, leaving the used one-time charm as the only
    // record and 43 as the next id.
    Frame(2); // this one runs out too
    EXPECT_TRUE(m->IsCharmExpiredByInstanceId(green));
    EXPECT_EQ(Stored("LuckyCharmsDataModel"),
              R"({"m_ActiveCharms":[{"CharmId":4,"InstanceId":41,"Name":"Red","AddLucky":5,"Duration":20.0,)"
              R"("RemainingTime":-0.5,"IsPaused":false,"IsActive":false,"IsUsed":true,"IsSelected":false,)"
              R"("Quality":"Red"}],"m_NextInstanceId":43})");
}

TEST_F(LuckyCharmsModelTest, TheSavedJsonOfRunningAndPausedCharms) {
    Draw(1);
    Draw(3);
    // A quarter second is exact in binary, so 20 - 0.25 prints as 19.75 and the whole text can be
    // compared. Green was paused before any frame ran, so it keeps 180.
    Frame(0.25f);
    registry->ReleaseAll();
    EXPECT_EQ(Stored("LuckyCharmsDataModel"),
              R"({"m_ActiveCharms":[)"
              R"({"CharmId":1,"InstanceId":1,"Name":"Green","AddLucky":1,"Duration":180.0,"RemainingTime":180.0,)"
              R"("IsPaused":true,"IsActive":true,"IsUsed":false,"IsSelected":false,"Quality":"Green"},)"
              R"({"CharmId":3,"InstanceId":2,"Name":"Red","AddLucky":3,"Duration":20.0,"RemainingTime":19.75,)"
              R"("IsPaused":false,"IsActive":true,"IsUsed":false,"IsSelected":true,"Quality":"Red"}],)"
              R"("m_NextInstanceId":3})");
    // A new run reads it back as it was.
    const std::string saved = Stored("LuckyCharmsDataModel");
    // Emptying the pool keeps leftover objects of the first run from being handed out again, so
    // what is read back has to come from the JSON.
    framework::ReferencePool::ClearAll();
    LuckyCharmsDataModel* m = Model();
    EXPECT_TRUE(m->HasRedCharm());
    m->Save();
    EXPECT_EQ(Stored("LuckyCharmsDataModel"), saved);
}

TEST_F(LuckyCharmsModelTest, WithoutTheTableNoCharmIsOneTime) {
    // One-time status comes from the table by charm id, not from the draw's arguments. Without the
    // table, row 4 is handled as repeatable: it goes when its time ends and leaves no mark.
    tables->DestroyDataTable<data::LuckyCharmsTable>();
    const int32_t yellow = Draw(2);
    const int32_t red = Draw(4);
    EXPECT_TRUE(Charm(yellow).IsPaused) << "an ordinary Red charm still outranks a Yellow one";
    Frame(20);
    EXPECT_FALSE(Model()->IsCharmUsed(4));
    EXPECT_EQ(Model()->GetCharmInfoByInstanceId(red), nullptr);
}

} // namespace
