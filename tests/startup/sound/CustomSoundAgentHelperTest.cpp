/*
 * Drives the sound agent helper on a real game object and audio source, stepping frames by hand so
 * that fades and clip ends fall at known times. Tests load a generated clip of a chosen length,
 * call play, pause, resume or stop, step some frames, and then read the volume, the pause mark and
 * the number of reset notices. The helper raises such a notice when its sound is over, and the
 * usual handler answers by resetting it, as a sound framework would. Fades follow scaled frame
 * time, so the length of each step is part of the expected values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundTestSupport.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "framework/reference/ReferencePool.h"
#include "framework/sound/SoundEvents.h"

namespace {

using engine::AudioClip;
using startup::CustomSoundAgentHelper;

class CustomSoundAgentHelperTest : public sound_test::SoundTest {
protected:
    CustomSoundAgentHelperTest() {
        agentObject = engine::GameObject::Create("Sound Agent");
        // Adding the component also creates its audio source, so the source can be fetched
        // straight away.
        helper = agentObject->AddComponent<CustomSoundAgentHelper>();
        source = helper->GetAudioSource();
    }
    // The time scale is global. One test sets it to 0, which would freeze the fades of the tests
    // after it.
    ~CustomSoundAgentHelperTest() override { engine::Time::SetTimeScale(1); }

    // The return type matters: std::any stores exactly this shared_ptr type, and that is what
    // SetSoundAsset receives.
    static std::shared_ptr<const AudioClip> Clip(double seconds) {
        auto bytes = testing_support::WavBytes(seconds);
        return AudioClip::LoadFromMemory(bytes, "clip");
    }
    // A handler that counts the resets and, like the framework's agent, resets the helper.
    void CountResets(bool resetToo = true) {
        helper->AddResetSoundAgentHandler(
            framework::EventHandler([this, resetToo](const void* sender, const framework::GameEventArgs& e) {
                ++resets;
                EXPECT_EQ(sender, helper);
                EXPECT_EQ(e.Id(), framework::ResetSoundAgentEventArgs::EventId());
                // Resetting drops the clip, so the same ended sound isn't reported again in the
                // next frame. Pass false to keep the helper's state, such as its bound entity,
                // after a notice.
                if (resetToo) helper->Reset();
            }));
    }
    // Returns void because a gtest ASSERT can only be used in such functions. A failure leaves
    // this helper, not the calling test.
    void Loaded(double seconds, float volume) {
        ASSERT_TRUE(helper->SetSoundAsset(std::any(Clip(seconds))));
        helper->SetVolume(volume);
    }

    engine::GameObject* agentObject = nullptr;
    CustomSoundAgentHelper* helper = nullptr;
    engine::AudioSource* source = nullptr;
    int resets = 0;
};

TEST_F(CustomSoundAgentHelperTest, WakeAddsAQuietSourceWithTheCustomRolloff) {
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(agentObject->GetComponent<engine::AudioSource>(), source);
    EXPECT_FALSE(source->PlayOnAwake());
    EXPECT_EQ(source->RolloffMode(), engine::AudioRolloffMode::Custom);
}

TEST_F(CustomSoundAgentHelperTest, PriorityIs128MinusTheSources) {
    // The engine value is 128 minus the framework value, so the order is reversed: 100 gives 28
    // and -128 gives 256.
    const std::pair<int, int> rows[] = {{0, 128}, {100, 28}, {128, 0}, {-128, 256}};
    for (auto [framework, engine] : rows) {
        helper->SetPriority(framework);
        EXPECT_EQ(source->Priority(), engine) << framework;
        EXPECT_EQ(helper->Priority(), framework);
    }
    // Changing the source directly shows that the helper works its priority out from the source
    // and keeps no copy.
    source->SetPriority(128);
    EXPECT_EQ(helper->Priority(), 0);
}

TEST_F(CustomSoundAgentHelperTest, FadeInStepsAtOnceThenAtEachEndOfFrameAndEndsExactly) {
    Loaded(5, 0.8f);
    // Play takes its first fade step from the current frame's delta, so a frame of known length
    // has to run first: 0.1 / 1 of 0.8 is 0.08.
    Step(1, 0.1); // the frame's scaled delta is now 0.1
    helper->Play(1);
    EXPECT_NEAR(source->Volume(), 0.08f, 1e-5); // the immediate step
    std::vector<float> seen;
    for (int i = 0; i < 11; ++i) {
        Step(1, 0.1);
        seen.push_back(source->Volume());
    }
    // Play already made one step, so entry i holds i + 2 steps: seen[0] is 0.16 and seen[8] is
    // 0.8. These are sums of floats and are compared with a tolerance.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(seen[i], 0.08f * static_cast<float>(i + 2), 1e-5) << i;
    EXPECT_EQ(seen[9], 0.8f); // the step after the end sets the target exactly
    EXPECT_EQ(seen[10], 0.8f);
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(CustomSoundAgentHelperTest, AStoppedGameClockFreezesTheFade) {
    Loaded(5, 0.8f);
    // Set before the step, so the delta that Play reads is already 0. The fade starts from silence
    // and stays there, though the sound itself counts as playing.
    engine::Time::SetTimeScale(0);
    Step(1, 0.1);
    helper->Play(1);
    Step(10, 0.1);
    EXPECT_EQ(source->Volume(), 0.f);
    EXPECT_TRUE(helper->IsPlaying());
}

TEST_F(CustomSoundAgentHelperTest, PlayWithoutFadeKeepsTheVolume) {
    Loaded(5, 0.8f);
    helper->Play(0);
    EXPECT_EQ(source->Volume(), 0.8f);
    EXPECT_TRUE(helper->IsPlaying());
    // Without a fade time no routine is started.
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(CustomSoundAgentHelperTest, ImmediatePauseCountsAsPlayingAndResumeRestoresTheSavedVolume) {
    CountResets();
    Loaded(0.5, 0.8f);
    helper->Play(0);
    helper->Pause(0);
    EXPECT_TRUE(helper->IsPausedMark());
    EXPECT_FALSE(source->IsPlaying());
    Step(20, 0.1); // far past the clip's end: a paused sound is not over
    EXPECT_TRUE(helper->IsPlaying());
    EXPECT_EQ(resets, 0);
    // Changed behind the helper's back, to show that Resume restores the 0.8 saved at the pause
    // and not the volume it finds.
    source->SetVolume(0.3f);
    helper->Resume(0);
    EXPECT_EQ(source->Volume(), 0.8f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(helper->IsPausedMark());
}

TEST_F(CustomSoundAgentHelperTest, FadedPauseEndsPausedAndFadedResumeComesBackToTheSavedVolume) {
    Loaded(10, 0.8f);
    helper->Play(0);
    Step(1, 0.1);
    helper->Pause(0.5f);
    EXPECT_FALSE(helper->IsPausedMark()); // still fading out
    EXPECT_TRUE(source->IsPlaying());
    // Six frames make 0.6 s, which is past the 0.5 s fade. Only then are the source paused and the
    // mark set.
    Step(6, 0.1);
    EXPECT_TRUE(helper->IsPausedMark());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Volume(), 0.f);
    helper->Resume(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Volume(), 0.16f, 1e-5); // 0 + 0.1 / 0.5 of the way
    Step(6, 0.1);
    EXPECT_EQ(source->Volume(), 0.8f);
}

TEST_F(CustomSoundAgentHelperTest, ASoundThatEndsIsResetOnceOnTheNextFrame) {
    CountResets();
    // Two frames of 0.1 s stay short of 0.25 s, and the third passes it.
    Loaded(0.25, 1);
    helper->Play(0);
    Step(2, 0.1);
    EXPECT_EQ(resets, 0);
    Step(1, 0.1); // the clip ended during this frame
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(source->Clip(), nullptr);
    Step(5, 0.1);
    EXPECT_EQ(resets, 1);
}

TEST_F(CustomSoundAgentHelperTest, NoResetWhileTheApplicationIsPausedOrWithoutAHandler) {
    Loaded(0.2, 1);
    helper->Play(0);
    Step(5, 0.1); // no handler: nothing raised, nothing breaks
    // The handler is added after the clip has ended. The end stays pending while the application
    // is paused and is reported in the first frame after it resumes.
    CountResets();
    E().SendApplicationPause(true);
    Step(5, 0.1);
    EXPECT_EQ(resets, 0);
    E().SendApplicationPause(false);
    Step(1, 0.1);
    EXPECT_EQ(resets, 1);
}

TEST_F(CustomSoundAgentHelperTest, ABoundEntityIsFollowedUntilItIsNoLongerAvailable) {
    // Without the reset the entity stays bound after the notice.
    CountResets(false);
    auto* entity = engine::GameObject::Create("Entity")->AddComponent<engine::AudioSource>(); // any behaviour
    entity->GetTransform()->SetPosition({3, 4, 0});
    Loaded(10, 1);
    helper->Play(0);
    // Binding moves the agent at once. Later moves of the entity are picked up in the next frame.
    helper->SetBindingEntity(entity);
    EXPECT_EQ(agentObject->GetTransform()->GetPosition().x, 3.f);
    entity->GetTransform()->SetPosition({5, 6, 0});
    Step();
    EXPECT_EQ(agentObject->GetTransform()->GetPosition().y, 6.f);
    EXPECT_EQ(resets, 0);
    entity->GetGameObject()->SetActive(false);
    Step();
    EXPECT_EQ(resets, 1);
    // Binding null raises the notice within the call, with no frame in between.
    helper->SetBindingEntity(nullptr);
    EXPECT_EQ(resets, 2);
}

TEST_F(CustomSoundAgentHelperTest, OnAnInactiveObjectStopActsAtOnce) {
    Loaded(10, 1);
    helper->Play(0);
    helper->Pause(0);
    agentObject->SetActive(false);
    // The one-second fade is ignored on an inactive object: the sound stops within the call and no
    // routine is left. The pause mark must go too, since it alone would keep IsPlaying true.
    helper->Stop(1);
    EXPECT_FALSE(helper->IsPlaying());
    EXPECT_EQ(E().Routines().Count(), 0u);
}

TEST_F(CustomSoundAgentHelperTest, APausedSoundThatIsStoppedNoLongerHoldsItsAgent) {
    CountResets();
    Loaded(10, 1);
    helper->Play(0);
    helper->Pause(0);
    // A paused sound counts as playing, so Stop has to clear the mark. Otherwise the sound would
    // never be over and no notice would come.
    helper->Stop(0);
    EXPECT_FALSE(helper->IsPlaying());
    Step();
    EXPECT_EQ(resets, 1);

    // The same after a faded stop, once the fade is over.
    Loaded(10, 1);
    helper->Play(0);
    helper->Pause(0);
    helper->Stop(0.3f);
    // During the fade the sound still holds its agent. Five frames make 0.5 s, past the 0.3 s
    // fade, and bring the second notice.
    EXPECT_TRUE(helper->IsPlaying());
    Step(5, 0.1);
    EXPECT_FALSE(helper->IsPlaying());
    EXPECT_EQ(resets, 2);
}

TEST_F(CustomSoundAgentHelperTest, PlayClearsThePauseMark) {
    Loaded(10, 1);
    helper->Play(0);
    helper->Pause(0);
    // Playing again must clear the mark without a Resume in between.
    helper->Play(0);
    EXPECT_FALSE(helper->IsPausedMark());
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(CustomSoundAgentHelperTest, OnlyAudioClipsAreSoundAssets) {
    auto clip = Clip(1);
    ASSERT_TRUE(helper->SetSoundAsset(std::any(clip)));
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    // A wrong type and an empty std::any are both refused, and the clip set earlier stays in
    // place.
    EXPECT_FALSE(helper->SetSoundAsset(std::any(texture)));
    EXPECT_FALSE(helper->SetSoundAsset(std::any()));
    EXPECT_EQ(source->Clip(), clip);
    EXPECT_NEAR(helper->Length(), 1.0f, 1e-3);
}

TEST_F(CustomSoundAgentHelperTest, ResetReturnsToIdle) {
    Loaded(10, 1);
    // Moved away from the origin so that the check below can see Reset put it back.
    agentObject->GetTransform()->SetLocalPosition({1, 2, 3});
    helper->Play(0);
    helper->Pause(0);
    helper->Reset();
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_FALSE(helper->IsPausedMark());
    EXPECT_FALSE(helper->IsPlaying());
    EXPECT_EQ(agentObject->GetTransform()->GetLocalPosition().z, 0.f);
    // With no clip the length is reported as 0.
    EXPECT_EQ(helper->Length(), 0.f);
}

} // namespace
