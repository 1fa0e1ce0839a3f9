/*
 * Exercises sound playback through SoundComponent: adding groups, loading, choosing an agent by
 * priority, failing, pausing, stopping and setting group volume. For each test the fixture builds
 * a fresh root and collects success and failure events in two vectors. A test adds a group,
 * requests sounds, then calls Step to move loading, playback and events forward. Play returns
 * before the file is loaded, and a success event arrives a frame after the sound starts, so checks
 * on the vectors need one Step more than checks on an agent.
 */
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "SoundTestSupport.h"
#include "engine/assets/Serialization.h"
#include "framework/sound/SoundEvents.h"

namespace {

using framework::PlaySoundErrorCode;
using framework::PlaySoundFailureEventArgs;
using framework::PlaySoundParams;
using framework::PlaySoundSuccessEventArgs;
using framework::ReferencePool;

class SoundComponentTest : public sound_test::SoundTest {
protected:
    // BuildRoot has to run first, because it creates the event component that both subscriptions
    // use.
    SoundComponentTest() {
        BuildRoot();
        events->Subscribe(PlaySoundSuccessEventArgs::EventId(),
                          framework::EventHandler([this](const void*, const framework::GameEventArgs& e) {
                              // The cast relies on the handler being subscribed under this
                              // argument type's own event id.
                              successes.push_back(static_cast<const PlaySoundSuccessEventArgs&>(e).SerialId);
                          }));
        events->Subscribe(PlaySoundFailureEventArgs::EventId(),
                          framework::EventHandler([this](const void*, const framework::GameEventArgs& e) {
                              auto& f = static_cast<const PlaySoundFailureEventArgs&>(e);
                              failures.push_back({f.SerialId, f.ErrorCode, f.ErrorMessage});
                          }));
    }
    // The params are taken from the pool and not released here. Playback hands them back, which
    // the load test checks by expecting a UsingCount of 0.
    int PlayWith(const std::string& path, const char* group, int priority, bool loop = false) {
        auto* p = ReferencePool::Acquire<PlaySoundParams>();
        p->Loop = loop;
        return sound->Play(path, group, priority, p);
    }
    // The group must exist and i must be below its agent count; neither is checked here.
    framework::SoundAgent* Agent(const char* group, int i) {
        return sound->GetSoundGroup(group)->Agents()[static_cast<size_t>(i)].get();
    }

    // Holds copies of the event's values, so a test can read them after the handler has returned.
    struct Failure {
        int serialId;
        PlaySoundErrorCode code;
        std::string message;
    };
    std::vector<int> successes;
    std::vector<Failure> failures;
};

TEST_F(SoundComponentTest, AGroupGetsItsAgentsAsChildObjects) {
    // The last two arguments are the group's volume and its number of agents.
    ASSERT_TRUE(sound->AddSoundGroup("Sound", false, false, 1, 3));
    EXPECT_EQ(sound->SoundGroupCount(), 1);
    framework::SoundGroup* g = sound->GetSoundGroup("Sound");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->SoundAgentCount(), 3);
    EXPECT_NE(engine::GameObject::Find("Sound Agent Helper - Sound - 2"), nullptr);
    EXPECT_NE(HelperOf(Agent("Sound", 0)), nullptr);
    EXPECT_FALSE(sound->AddSoundGroup("Sound", false, false, 1, 1)); // the name is taken
    // The expected error is announced before the call that logs it.
    log.ExpectError("needs at least one sound agent");
    EXPECT_FALSE(sound->AddSoundGroup("Empty", false, false, 1, 0));
}

TEST_F(SoundComponentTest, AnUnknownHelperTypeAddsNoGroup) {
    framework::SoundComponent* other = nullptr;
    {
        auto* go = engine::GameObject::Create("Other");
        // The object is switched off before the component is added, so the helper type name is
        // read in while it is inactive. The fixture's own sound component keeps its valid helper
        // name.
        go->SetActive(false);
        other = go->AddComponent<framework::SoundComponent>();
        nlohmann::json data = {{"soundAgentHelperTypeName", "NoSuchHelper"}};
        engine::PrefabContext context(go);
        other->Deserialize(data, context);
    }
    log.ExpectError("Can not find sound agent helper type 'NoSuchHelper'.");
    EXPECT_FALSE(other->AddSoundGroup("Music", false, false, 1, 1));
    EXPECT_FALSE(other->HasSoundGroup("Music"));
    EXPECT_EQ(log.Count("Can not find sound agent helper type 'NoSuchHelper'.", engine::LogLevel::Error), 1);
}

TEST_F(SoundComponentTest, WithoutAHelperTypeNameNoGroupIsAdded) {
    log.ExpectError("Sound group 'Music' can't be added: no sound agent helper type is named.");
    sound->SetSoundAgentHelperTypeName(""); // framework code names no helper of its own
    EXPECT_FALSE(sound->AddSoundGroup("Music", false, false, 1, 1));
    EXPECT_FALSE(sound->HasSoundGroup("Music"));
    EXPECT_EQ(log.Count("no sound agent helper type is named", engine::LogLevel::Error), 1);
}

TEST_F(SoundComponentTest, PlayGivesASerialIdAndTheSoundStartsWhenTheLoadIsBack) {
    sound->AddSoundGroup("Sound", false, false, 0.5f, 2);
    std::string path = AddSoundFile("a.wav", 1.0);
    int first = PlayWith(path, "Sound", 0);
    int second = PlayWith(path, "Sound", 0, true);
    // Ids go up by one per call, even when both calls ask for the same file.
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(sound->IsLoadingSound(first));
    EXPECT_EQ(sound->GetAllLoadingSoundSerialIds(), (std::vector<int>{first, second}));
    // Play has only started a load so far; no agent plays until the next Step.
    EXPECT_FALSE(Agent("Sound", 0)->IsPlaying());
    Step(); // loads, plays; the success events are queued
    EXPECT_FALSE(sound->IsLoadingSound(first));
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), first);
    // Both sounds have priority 0, and the second takes the free agent instead of replacing the
    // first.
    EXPECT_EQ(Agent("Sound", 1)->SerialId(), second);
    EXPECT_TRUE(Agent("Sound", 1)->Loop());
    EXPECT_FALSE(Agent("Sound", 0)->Loop());
    // The group's 0.5 applies, since PlayWith leaves the sound's own volume at its default.
    EXPECT_EQ(Agent("Sound", 0)->Volume(), 0.5f);
    Step();
    EXPECT_EQ(successes, (std::vector<int>{first, second}));
    EXPECT_EQ(ReferencePool::GetInfo<PlaySoundParams>().UsingCount, 0);
}

TEST_F(SoundComponentTest, TheAgentIsFreedWhenTheSoundEnds) {
    sound->AddSoundGroup("Sound", false, false, 1, 1);
    int id = PlayWith(AddSoundFile("short.wav", 0.2), "Sound", 0);
    Step(1, 0.05);
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), id);
    // Six frames of 0.05 s add 0.3 s, which outlasts the 0.2 s clip even if the first frame
    // counted for nothing. A serial id of 0 marks a free agent.
    Step(6, 0.05);
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), 0);
    EXPECT_EQ(HelperOf(Agent("Sound", 0))->GetAudioSource()->Clip(), nullptr);
}

TEST_F(SoundComponentTest, ABusyGroupGivesItsAgentByPriority) {
    struct Row {
        bool avoid;
        int newPriority;
        bool replaces;
    };
    // The playing sound has priority 0 in each row. An equal newcomer replaces it unless avoid is
    // set, priority 5 replaces it even with avoid set, and -1 is refused even without it.
    const Row rows[] = {{false, 0, true}, {true, 0, false}, {true, 5, true}, {false, -1, false}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        // Each row gets its own group, so the 5 s sounds of earlier rows can't occupy its agent.
        // The trace above reads n before it goes up, so trace 2 belongs to group G2.
        std::string group = "G" + std::to_string(n++);
        sound->AddSoundGroup(group, row.avoid, false, 1, 1);
        std::string path = AddSoundFile(group + ".wav", 5.0);
        int playing = PlayWith(path, group.c_str(), 0);
        Step();
        int next = PlayWith(path, group.c_str(), row.newPriority);
        // The first frame loads the newcomer and settles who holds the agent; the second delivers
        // the queued event.
        Step();
        Step();
        EXPECT_EQ(Agent(group.c_str(), 0)->SerialId(), row.replaces ? next : playing);
        if (!row.replaces) {
            ASSERT_FALSE(failures.empty());
            // Failures pile up across the rows, so it is the serial id that ties the last entry to
            // this row.
            EXPECT_EQ(failures.back().serialId, next);
            EXPECT_EQ(failures.back().code, PlaySoundErrorCode::IgnoredDueToLowPriority);
        }
    }
}

TEST_F(SoundComponentTest, FailuresAreFiredWithTheirReason) {
    sound->AddSoundGroup("Sound", false, false, 1, 1);
    // The file exists, so the unknown group is the only reason left for this failure.
    int noGroup = PlayWith(AddSoundFile("x.wav", 1), "Nope", 0);
    int noFile = PlayWith("Assets/ZIVAvav/Audio/missing.wav", "Sound", 0);
    Step(2);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].serialId, noGroup);
    EXPECT_EQ(failures[0].code, PlaySoundErrorCode::SoundGroupNotExist);
    // Compared word for word, so a change to the framework's text has to be made here too.
    EXPECT_EQ(failures[0].message, "Sound group 'Nope' is not exist.");
    EXPECT_EQ(failures[1].serialId, noFile);
    EXPECT_EQ(failures[1].code, PlaySoundErrorCode::LoadAssetFailure);
    EXPECT_NE(failures[1].message.find("'Assets/ZIVAvav/Audio/missing.wav' not found"), std::string::npos);
    EXPECT_TRUE(successes.empty());
}

TEST_F(SoundComponentTest, ASoundStoppedWhileLoadingNeverStarts) {
    sound->AddSoundGroup("Sound", false, false, 1, 1);
    std::string path = AddSoundFile("a.wav", 1);
    int id = PlayWith(path, "Sound", 0);
    // Stopping a sound that is still loading succeeds and takes it off the loading list at once.
    EXPECT_TRUE(sound->StopSound(id));
    EXPECT_FALSE(sound->IsLoadingSound(id));
    int other = PlayWith(path, "Sound", 0);
    sound->StopAllLoadingSounds();
    // Two frames would be enough for a load to finish and its success event to arrive, so the
    // silence checked below means something.
    Step(2);
    EXPECT_FALSE(Agent("Sound", 0)->IsPlaying());
    EXPECT_TRUE(successes.empty());
    EXPECT_FALSE(sound->StopSound(other)); // gone for good
}

TEST_F(SoundComponentTest, PauseResumeAndStopBySerialIdAndForAll) {
    sound->AddSoundGroup("Music", false, false, 1, 1);
    sound->AddSoundGroup("Sound", false, false, 1, 2);
    // At 30 s the clip can't run out during the test, so agents are freed only by the stop calls.
    std::string path = AddSoundFile("long.wav", 30);
    int music = PlayWith(path, "Music", 0, true);
    int a = PlayWith(path, "Sound", 0);
    int b = PlayWith(path, "Sound", 0);
    Step();
    EXPECT_TRUE(sound->PauseSound(music));
    EXPECT_TRUE(Agent("Music", 0)->IsPaused());
    EXPECT_TRUE(Agent("Music", 0)->IsPlaying()); // held: no other sound may take it
    EXPECT_TRUE(sound->ResumeSound(music));
    EXPECT_FALSE(Agent("Music", 0)->IsPaused());
    // Resuming has to bring the volume back to its full value, not just clear the paused state.
    EXPECT_EQ(Agent("Music", 0)->Volume(), 1.f);
    sound->PauseAllLoadedSounds();
    EXPECT_TRUE(Agent("Sound", 0)->IsPaused() && Agent("Sound", 1)->IsPaused());
    sound->ResumeAllLoadedSounds();
    EXPECT_FALSE(Agent("Sound", 0)->IsPaused());
    EXPECT_TRUE(sound->StopSound(a));
    // Sound a was stopped by id already; this call covers b and the looping music in the other
    // group.
    sound->StopAllLoadedSounds();
    Step();
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), 0);
    EXPECT_EQ(Agent("Sound", 1)->SerialId(), 0);
    EXPECT_EQ(Agent("Music", 0)->SerialId(), 0);
    // Once its agent is free, b's id is unknown, so stopping and pausing it both return false.
    EXPECT_FALSE(sound->StopSound(b));
    EXPECT_FALSE(sound->PauseSound(b));
    EXPECT_TRUE(log.Contains("Can not find sound '"));
}

TEST_F(SoundComponentTest, ResumingASoundThatIsNotPausedLeavesItsVolume) {
    sound->AddSoundGroup("Sound", false, false, 0.7f, 1);
    int id = PlayWith(AddSoundFile("a.wav", 10), "Sound", 0);
    Step();
    // No pause came before this, yet the call returns true and has to leave the group's 0.7 alone.
    EXPECT_TRUE(sound->ResumeSound(id));
    EXPECT_EQ(Agent("Sound", 0)->Volume(), 0.7f);
}

TEST_F(SoundComponentTest, APausedSoundThatIsStoppedFreesItsAgent) {
    sound->AddSoundGroup("Sound", false, false, 1, 1);
    std::string path = AddSoundFile("a.wav", 10);
    int id = PlayWith(path, "Sound", 0);
    Step();
    sound->PauseSound(id);
    // A paused sound still holds its agent, so the stop must release it without a resume in
    // between.
    sound->StopSound(id);
    Step();
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), 0);
    int next = PlayWith(path, "Sound", -5); // even a sound of lower priority finds the agent free
    Step();
    EXPECT_EQ(Agent("Sound", 0)->SerialId(), next);
}

TEST_F(SoundComponentTest, GroupMuteAndVolumeReachEveryAgent) {
    sound->AddSoundGroup("Sound", false, false, 1, 2);
    auto* params = ReferencePool::Acquire<PlaySoundParams>();
    params->VolumeInSoundGroup = 0.5f;
    sound->Play(AddSoundFile("a.wav", 10), "Sound", 0, params);
    Step();
    framework::SoundGroup* g = sound->GetSoundGroup("Sound");
    g->SetVolume(0.8f);
    // The agent's volume is the group's times the sound's own: 0.8 * 0.5 = 0.4. The idle agent has
    // no reduced sound volume and shows the plain 0.8.
    EXPECT_FLOAT_EQ(Agent("Sound", 0)->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(Agent("Sound", 1)->Volume(), 0.8f);
    // Volumes above 1 are clamped, so 3 is stored as 1.
    g->SetVolume(3.f);
    EXPECT_EQ(g->Volume(), 1.f);
    g->SetMute(true);
    EXPECT_TRUE(Agent("Sound", 0)->Mute());
    EXPECT_TRUE(Agent("Sound", 1)->Mute());
    g->SetMute(false);
    EXPECT_FALSE(Agent("Sound", 0)->Mute());
}

} // namespace
