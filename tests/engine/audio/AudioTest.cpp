/*
 * Checks clips and sources on two outputs: one that only keeps time and is moved by the test's own
 * frames, and the SDL mixer, which runs in real time. Clips are made from WAV bytes in memory.
 * Sources play through the output that AudioDevice currently holds, so each fixture puts one in
 * place before the test body and takes it away afterwards. The virtual tests can therefore expect
 * exact times, while the mixer tests check states and wait with real delays.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "support/TestSupport.h"
#include "support/WavBytes.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

std::vector<uint8_t> Wav(double seconds, int rate = 22050, int channels = 1) {
    return testing_support::WavBytes(seconds, rate, channels);
}

std::shared_ptr<const AudioClip> Clip(double seconds) {
    auto bytes = Wav(seconds);
    return AudioClip::LoadFromMemory(bytes, "test");
}

// Sources on the timing-only output, so the clock of the test decides when a sound ends.
class VirtualAudioTest : public testing_support::EngineTest {
protected:
    VirtualAudioTest() : output(std::make_shared<engine::VirtualAudioOutput>()) { AudioDevice::SetOutput(output); }
    // Detaches the device so that this output isn't carried into the next test. The member still
    // holds a reference during the call.
    ~VirtualAudioTest() override { AudioDevice::SetOutput(nullptr); }

    AudioSource* NewSource() {
        auto* s = engine::GameObject::Create("Source")->AddComponent<AudioSource>();
        // Without this, enabling a source again would start its clip by itself and blur what an
        // explicit Play did.
        s->SetPlayOnAwake(false);
        return s;
    }
    std::shared_ptr<engine::VirtualAudioOutput> output;
};

TEST(AudioClipTest, WavDecodesToStereoAtTheClipRateWithItsLength) {
    auto bytes = Wav(0.5, 22050, 1);
    std::string error;
    auto clip = AudioClip::LoadFromMemory(bytes, "tone", &error);
    ASSERT_TRUE(clip) << error;
    // The 2 ms allowance is about 44 frames at 22050 Hz.
    EXPECT_NEAR(clip->Length(), 0.5, 0.002);
    // Two samples per frame, although the source bytes are mono.
    EXPECT_EQ(clip->Samples().size(), static_cast<size_t>(clip->Frames()) * 2);
    EXPECT_EQ(clip->Name(), "tone");
}

TEST(AudioClipTest, BrokenFilesAreRefusedWithTheirReason) {
    auto truncated = Wav(0.2);
    truncated.resize(30); // the header breaks off
    const std::vector<uint8_t> text(100, 'x');
    const std::vector<uint8_t> empty;
    // The table points at the vectors above instead of copying them, so they have to outlive the
    // loop.
    const std::pair<const std::vector<uint8_t>*, const char*> cases[] = {
        {&empty, "the file is empty"}, {&truncated, "can't be decoded"}, {&text, "can't be decoded"}};
    for (auto [bytes, reason] : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::LoadFromMemory(*bytes, "bad.wav", &error));
        // The error carries both the name passed to the loader and the reason, so the message
        // alone identifies the file.
        EXPECT_NE(error.find("'bad.wav'"), std::string::npos) << error;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(AudioClipTest, AMissingAssetNamesItsPath) {
    std::string error;
    EXPECT_FALSE(AudioClip::LoadAsset("Assets/ZIVAvav/Audio/none.wav", &error));
    EXPECT_EQ(error, "'Assets/ZIVAvav/Audio/none.wav' not found");
}

TEST_F(VirtualAudioTest, AOneShotEndsAfterItsLengthAndALoopGoesOn) {
    auto clip = Clip(0.5);
    AudioSource* once = NewSource();
    AudioSource* looping = NewSource();
    once->SetClip(clip);
    looping->SetClip(clip);
    looping->SetLoop(true);
    once->Play();
    looping->Play();
    Step(4, 0.1);
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_NEAR(once->Time(), 0.4, 1e-6);
    Step(2, 0.1);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(once->Time(), 0); // back at the start once it has ended
    EXPECT_TRUE(looping->IsPlaying());
    // Six frames make 0.6 s, and the loop has wrapped once: 0.6 - 0.5 = 0.1.
    EXPECT_NEAR(looping->Time(), 0.1, 1e-6);
}

TEST_F(VirtualAudioTest, PauseHoldsThePlaceAndStopGoesBackToTheStart) {
    AudioSource* s = NewSource();
    s->SetClip(Clip(1.0));
    s->Play();
    Step(3, 0.1);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    Step(20, 0.1); // longer than the clip: a paused sound never ends
    EXPECT_NEAR(s->Time(), 0.3, 1e-6);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    Step(2, 0.1);
    // Play goes on from the held 0.3 s; the 2 s spent paused don't count.
    EXPECT_NEAR(s->Time(), 0.5, 1e-6);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0);
    // Stopping gives the voice up altogether, where pausing keeps it.
    EXPECT_EQ(output->AliveCount(), 0);
}

TEST_F(VirtualAudioTest, VolumeMuteAndPanReachTheVoiceAtOnce) {
    AudioSource* s = NewSource();
    s->SetClip(Clip(1.0));
    s->SetVolume(0.5f);
    s->Play();
    // Start values outside the valid ranges, so a call that wrote nothing would be noticed.
    float gain = -1, pan = 9;
    s->SetPanStereo(-3.f);                      // clamped
    // Handle 1 can be relied on because the fixture makes a new output for each test.
    ASSERT_TRUE(output->GetGain(1, gain, pan)); // the output's first voice
    EXPECT_EQ(gain, 0.5f);
    EXPECT_EQ(pan, -1.f);
    s->SetMute(true);
    output->GetGain(1, gain, pan);
    EXPECT_EQ(gain, 0.f);
    EXPECT_EQ(s->Volume(), 0.5f); // muting keeps the volume
    s->SetVolume(7.f);
    // Volume is held to 0 to 1 and priority to 0 to 256; values outside are clamped, not refused.
    EXPECT_EQ(s->Volume(), 1.f);
    s->SetPriority(-5);
    EXPECT_EQ(s->Priority(), 0);
    s->SetPriority(400);
    EXPECT_EQ(s->Priority(), 256);
}

TEST_F(VirtualAudioTest, PitchAndTimeMoveThroughTheClipFaster) {
    AudioSource* s = NewSource();
    s->SetClip(Clip(2.0));
    s->SetPitch(2.f);
    s->SetTime(0.5);
    s->Play();
    Step(2, 0.1);
    // Pitch 2 covers 0.2 s of clip in each 0.1 s frame: 0.5 + 2 × 0.2 = 0.9, and after the jump
    // 1.5 + 0.2 = 1.7, still inside the 2 s clip.
    EXPECT_NEAR(s->Time(), 0.9, 1e-6);
    s->SetTime(1.5); // jumps while playing
    Step(1, 0.1);
    EXPECT_NEAR(s->Time(), 1.7, 1e-6);
}

TEST_F(VirtualAudioTest, DisablingOrDestroyingTheSourceStopsItsSound) {
    AudioSource* s = NewSource();
    s->SetClip(Clip(5.0));
    s->Play();
    s->SetEnabled(false);
    // Disabling ends the voice at once, with no frame in between.
    EXPECT_EQ(output->AliveCount(), 0);
    s->SetEnabled(true);
    s->Play();
    EXPECT_EQ(output->AliveCount(), 1);
    engine::GameObject::Destroy(s->GetGameObject());
    Step();
    EXPECT_EQ(output->AliveCount(), 0);
}

TEST_F(VirtualAudioTest, PlayOnAwakeStartsWhenEnabled) {
    auto* go = engine::GameObject::Create("Auto");
    // Deactivated before the source is added, so the clip is already set when the source is first
    // enabled. NewSource won't do here, since it turns play on awake off.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Clip(1.0));
    EXPECT_FALSE(s->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

// The real mixer on SDL's dummy driver: the same code the game runs in a window.
class MixerAudioTest : public testing_support::EngineTest {
protected:
    // The result is stored because a fatal assertion can't be used in a constructor; the tests
    // assert on it themselves.
    MixerAudioTest() { opened = AudioDevice::OpenMixer(); }
    ~MixerAudioTest() override { AudioDevice::CloseMixer(); }
    bool opened = false;
};

TEST_F(MixerAudioTest, ClipsPlayPauseAndStopOnMixerChannels) {
    ASSERT_TRUE(opened) << Mix_GetError();
    ASSERT_TRUE(AudioDevice::IsMixerOpen());
    auto output = AudioDevice::Output();
    ASSERT_TRUE(std::dynamic_pointer_cast<engine::MixerAudioOutput>(output));
    auto* s = engine::GameObject::Create("Source")->AddComponent<AudioSource>();
    s->SetClip(Clip(3.0));
    // Looping keeps the sound from ending on its own while real time passes.
    s->SetLoop(true);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    double held = s->Time();
    // No Step is involved here: a clock still running during the pause would have moved by about
    // 30 ms.
    SDL_Delay(30);
    EXPECT_DOUBLE_EQ(s->Time(), held);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    s->SetPitch(1.5f); // a resampled copy plays from the same place
    EXPECT_TRUE(s->IsPlaying());
    s->SetTime(2.9); // a looping start near the end: the tail, then the whole clip again
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    // Neither the pitch change nor the jump may have left a channel sounding.
    EXPECT_EQ(std::dynamic_pointer_cast<engine::MixerAudioOutput>(output)->ActiveChannels(), 0);
}

TEST_F(MixerAudioTest, AnEndedChannelGivenToAnotherSoundLeavesTheOldHandleEnded) {
    ASSERT_TRUE(opened) << Mix_GetError();
    auto output = AudioDevice::Output();
    auto shortClip = Clip(0.02);
    engine::VoiceHandle first = output->Play(shortClip, 0, false, 1, 1, 0);
    ASSERT_NE(first, engine::kNoVoice);
    // Waits at most 100 × 10 ms, about 1 s for a 20 ms clip, so a slow machine passes and a voice
    // that never ends can't hang the test.
    for (int i = 0; i < 100 && output->IsAlive(first); ++i) SDL_Delay(10);
    EXPECT_FALSE(output->IsAlive(first));
    // Long enough to be still playing at the last check, so only a wrong Stop could end it.
    engine::VoiceHandle second = output->Play(Clip(2.0), 0, false, 1, 1, 0);
    ASSERT_NE(second, engine::kNoVoice);
    EXPECT_NE(second, first);
    EXPECT_FALSE(output->IsAlive(first));
    output->Stop(first); // harmless: it no longer names the channel's voice
    EXPECT_TRUE(output->IsAlive(second));
    output->Stop(second);
}

} // namespace
