/*
 * Checks how a sound id or a file name becomes a play request: which file, which group, looping or
 * not, and what happens when a table, row, group or file is missing. The id calls go through the
 * sound and group tables, so most tests first add tables, then groups, then files. A result of 0
 * means that nothing was played; otherwise the serial number leads to the agent once a frame has
 * passed. Asset checks, vibration and loading can be replaced by lambdas, which lets the throttle
 * and vibration tests count calls.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ShellSoundSupport.h"
#include "startup/helpers/CustomSoundAgentHelper.h"

namespace {

using shell::MusicNames;
using shell::SoundExtension;

class SoundExtensionTest : public shell_sound_test::ShellSoundTest {
protected:
    // The root starts without tables and groups; each test adds what it needs, so the missing ones
    // can be tested too.
    SoundExtensionTest() { BuildRoot(); }

    // The agent of the group that holds the serial id, after the load came back.
    framework::SoundAgent* AgentOf(int serialId) {
        // Gives null while the load is still pending, so call it after a Step.
        for (auto* g : sound->GetAllSoundGroups())
            for (auto& a : g->Agents())
                if (a->SerialId() == serialId) return a.get();
        return nullptr;
    }
    std::string ClipName(framework::SoundAgent* a) {
        // An agent without this helper type or without a clip gives an empty name.
        auto* h = dynamic_cast<startup::CustomSoundAgentHelper*>(a->Helper());
        return h && h->GetAudioSource()->Clip() ? h->GetAudioSource()->Clip()->Name() : std::string();
    }
    // Counts play requests instead of loading them.
    void CountRequests() {
        // The loader never reports back, so no sound starts and the list holds only what was asked
        // for, in order.
        sound->SetAssetLoader([this](std::string_view path, auto, auto) { requested.emplace_back(path); });
    }
    std::vector<std::string> requested;
};

TEST_F(SoundExtensionTest, TheRowNamesTheFileTheGroupAndTheLoop) {
    struct Row {
        int bgmGroup;
        std::optional<bool> flag;
        const char* group;
        bool loops;
    };
    // Without a flag the group decides: group 1 loops, group 2 does not. A flag overrides the
    // group in both directions.
    const Row rows[] = {{1, std::nullopt, "Music", true},
                        {2, std::nullopt, "Sound", false},
                        {1, false, "Music", false},
                        {2, true, "Sound", true}};
    AddSoundFile("s16.wav", 5);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.bgmGroup) + (row.flag ? (*row.flag ? " true" : " false") : " none"));
        // The fixture has already built a root, so each row tears one down first and starts with
        // empty tables and groups.
        DestroyRoot();
        BuildRoot();
        AddTables(0, row.bgmGroup);
        AddGroups();
        int id = SoundExtension::PlaySound(*sound, MusicNames::BGM1, row.flag);
        ASSERT_NE(id, 0);
        Step();
        framework::SoundAgent* agent = AgentOf(id);
        ASSERT_NE(agent, nullptr);
        EXPECT_EQ(agent->GetSoundGroup().Name(), row.group);
        EXPECT_EQ(agent->Loop(), row.loops);
        EXPECT_EQ(agent->Priority(), 0);
        EXPECT_EQ(ClipName(agent), "Assets/ZIVAvav/Audio/s16.wav");
        EXPECT_EQ(agent->Helper()->GetTransform()->GetPosition().x, 0.f);
    }
}

TEST_F(SoundExtensionTest, OneMissingRowSilencesEverySoundUntilItIsThere) {
    // Leaves out row 7 only. Coin has its row and its file, s22.wav, and still must not play,
    // since the tables are checked as a whole.
    AddTables(7);
    AddGroups();
    AddSoundFile("s22.wav");
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Coin), 0);
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Game_Music), 0);
    // Each refused call warns anew, so two calls give two warnings about the same row.
    EXPECT_EQ(log.Count("SoundTable中未找到ID为7的记录", engine::LogLevel::Warning), 2);
    // The row joins the existing table. The next call checks again, which shows that the earlier
    // refusal was not remembered.
    AddRows<data::SoundTable>(SoundRow(7, 2, "s7.wav"));
    EXPECT_NE(SoundExtension::PlaySound(*sound, MusicNames::Coin), 0);
    EXPECT_EQ(log.Count("SoundTable中未找到ID为7的记录"), 2);
}

TEST_F(SoundExtensionTest, MissingTablesAndGroupRowsWarnAndPlayNothing) {
    // The checks run in a fixed order: sound table, group table, then the group each row names.
    // Each part below supplies one more piece to reach the next warning.
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Coin), 0);
    EXPECT_TRUE(log.Contains("SoundTable数据表未加载"));
    std::string rows;
    // Row 5 alone points to group 9. It is not the sound played below, yet its missing group stops
    // that sound as well.
    for (int id = 1; id <= 32; ++id) rows += SoundRow(id, id == 5 ? 9 : 2, "s.wav");
    AddRows<data::SoundTable>(rows);
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Coin), 0);
    EXPECT_TRUE(log.Contains("SoundGroupTable数据表未加载"));
    AddRows<data::SoundGroupTable>("\t2\t\tSound\t4\tfalse\tfalse\t1\n");
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Coin), 0);
    EXPECT_TRUE(log.Contains("SoundGroupTable中未找到ID为9的记录"));
}

TEST_F(SoundExtensionTest, AnIdOutsideTheVocabularyOrAMissingFileWarnsAndPlaysNothing) {
    AddTables();
    AddGroups();
    // The rows end at 32, so 99 has no member and is refused by number.
    EXPECT_EQ(SoundExtension::PlaySound(*sound, static_cast<MusicNames>(99)), 0);
    EXPECT_TRUE(log.Contains("MusicNames中没有ID为99的声音"));
    // Upgrade has a row, naming s28.wav, but no such file was written.
    EXPECT_EQ(SoundExtension::PlaySound(*sound, MusicNames::Upgrade), 0);
    EXPECT_EQ(log.Count("声音资源不存在: Assets/ZIVAvav/Audio/s28.wav", engine::LogLevel::Warning), 1);
    EXPECT_EQ(SoundExtension::PlaySound(*sound, "none.wav", "Sound", {}), 0); // by name: silent
    EXPECT_EQ(log.Count("none.wav"), 0);
}

TEST_F(SoundExtensionTest, ANewDataTableComponentIsReadAnew) {
    AddTables();
    AddGroups();
    AddSoundFile("s16.wav");
    AddSoundFile("other.wav");
    ASSERT_NE(SoundExtension::PlaySound(*sound, MusicNames::BGM1), 0);
    // The framework restarts: the old store is gone, the new one names another file.
    DestroyRoot();
    BuildRoot();
    AddRows<data::SoundGroupTable>("\t1\t\tMusic\t1\tfalse\tfalse\t0.6\n");
    std::string rows;
    // Row 16 is the one BGM1 uses; it now names other.wav, so a row cached from the old table
    // would show up as s16.wav below.
    for (int id = 1; id <= 32; ++id) rows += SoundRow(id, 1, id == 16 ? "other.wav" : "s.wav");
    AddRows<data::SoundTable>(rows);
    AddGroups();
    int id = SoundExtension::PlaySound(*sound, MusicNames::BGM1);
    ASSERT_NE(id, 0);
    Step();
    ASSERT_NE(AgentOf(id), nullptr);
    EXPECT_EQ(ClipName(AgentOf(id)), "Assets/ZIVAvav/Audio/other.wav");
}

TEST_F(SoundExtensionTest, NamedSoundsGoToTheirFixedGroups) {
    AddTables();
    AddGroups();
    AddSoundFile("tune.wav", 5);
    // These calls take a file name and need no sound row; the group and the loop come from the
    // method used.
    int bgm = SoundExtension::PlayBGM(*sound, "tune.wav");
    int effect = SoundExtension::PlayEffect(*sound, "tune.wav");
    Step();
    ASSERT_NE(AgentOf(bgm), nullptr);
    EXPECT_EQ(AgentOf(bgm)->GetSoundGroup().Name(), "Music");
    EXPECT_TRUE(AgentOf(bgm)->Loop());
    ASSERT_NE(AgentOf(effect), nullptr);
    EXPECT_EQ(AgentOf(effect)->GetSoundGroup().Name(), "Sound");
    EXPECT_FALSE(AgentOf(effect)->Loop());
}

TEST_F(SoundExtensionTest, TheThrottledEffectWaitsItsIntervalOfGameTime) {
    AddTables();
    AddGroups();
    // Only requests matter here, so nothing is loaded and the steps below serve as the clock
    // alone.
    CountRequests();
    bool exists = false;
    SoundExtension::SetAssetExists([&exists](std::string_view) { return exists; });
    // The time is noted although the file is missing, so this failed call starts the one-second
    // wait.
    SoundExtension::PlayEffect(*sound, "pop.wav", 1.0f); // missing: nothing plays, the time is kept
    exists = true;
    // Three steps of 0.33 s make 0.99 s; the step of 0.01 s further down completes the second.
    Step(3, 0.33);
    SoundExtension::PlayEffect(*sound, "pop.wav", 1.0f); // 0.99 s later: too soon
    EXPECT_TRUE(requested.empty());
    Step(1, 0.01);
    SoundExtension::PlayEffect(*sound, "pop.wav", 1.0f); // 1.0 s later
    EXPECT_EQ(requested, (std::vector<std::string>{"Assets/ZIVAvav/Audio/pop.wav"}));
    SoundExtension::PlayEffect(*sound, "other.wav", 1.0f); // each name on its own clock
    EXPECT_EQ(requested.size(), 2u);
    engine::Time::SetTimeScale(0); // game time stands still: so does the throttle
    // Ten steps of 0.3 s would be 3 s, well past the interval, if game time were running.
    Step(10, 0.3);
    SoundExtension::PlayEffect(*sound, "pop.wav", 1.0f);
    // The time scale is shared static state, so it goes back to 1 before the test ends.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(requested.size(), 2u);
}

TEST_F(SoundExtensionTest, VibrationFollowsTheVibrateGroupsMute) {
    std::vector<int64_t> calls;
    // The lambda refers to a local list; the base fixture's destructor removes it from the static
    // hook.
    SoundExtension::SetVibrator([&calls](int64_t ms) { calls.push_back(ms); });
    SoundExtension::PlayVibrate(*sound); // no Vibrate group yet
    AddTables();
    AddGroups();
    sound->GetSoundGroup("Vibrate")->SetMute(true);
    SoundExtension::PlayVibrate(*sound);
    EXPECT_TRUE(calls.empty());
    sound->GetSoundGroup("Vibrate")->SetMute(false);
    SoundExtension::PlayVibrate(*sound);
    SoundExtension::PlayVibrate(*sound, 120);
    // Only the two unmuted calls arrive: 50 ms when no length is given, then the 120 ms asked for.
    EXPECT_EQ(calls, (std::vector<int64_t>{50, 120}));
}

} // namespace
