#pragma once
// The game's sound agent helper: one engine audio source per agent, with
//   - a pause mark, so a paused sound counts as playing (its agent is neither handed to
//     another sound nor reset by the end-of-sound check);
//   - the framework's priority (higher is more important) kept as 128 minus the source's;
//   - volume fades on play, stop, pause and resume;
//   - following a bound entity, and telling the framework when a sound is over.
//
// Fades (FadeToVolume): the first step runs the moment the fade starts, then one at the end of
// every frame, each adding the frame's scaled delta: volume = start + clamp(elapsed / duration)
// x (target - start), and the step after elapsed reaches duration sets the target exactly. A
// stopped game clock freezes a fade. Play, Stop, Pause and Resume first cancel any fade. On an
// inactive object no fade can run, so Stop and Pause act at once.
//
//   Play(f)    starts the source; f > 0: from volume 0 up to the volume it had
//   Stop(f)    f > 0: fades to 0, then stops (the volume stays 0 until the agent sets it)
//   Pause(f)   remembers the volume; f > 0: fades to 0, then pauses; marks the sound paused
//   Resume(f)  clears the mark, unpauses; back to the remembered volume, faded when f > 0
// Play and Stop clear the pause mark too, so a paused sound that is stopped frees its agent.
//
// Each frame, while the application is not paused: a source with a clip that neither plays nor
// is paused raises the reset event (once handlers are registered); otherwise a bound entity's
// position is followed, and a bound entity that is no longer available raises the reset event.
// An entity logic counts as available while it exists and is active and enabled.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/sound/SoundAgentHelperBase.h"

namespace startup {

class CustomSoundAgentHelper : public framework::SoundAgentHelperBase {
public:
    CustomSoundAgentHelper() = default;
    CustomSoundAgentHelper(const CustomSoundAgentHelper& other);

    bool IsPlaying() override;
    float Length() override;
    float Time() override;
    void SetTime(float seconds) override;
    bool Mute() const override;
    void SetMute(bool mute) override;
    bool Loop() const override;
    void SetLoop(bool loop) override;
    int Priority() const override;
    void SetPriority(int priority) override;
    float Volume() const override;
    void SetVolume(float volume) override;
    float Pitch() const override;
    void SetPitch(float pitch) override;
    float PanStereo() const override;
    void SetPanStereo(float pan) override;
    float SpatialBlend() const override;
    void SetSpatialBlend(float blend) override;
    float MaxDistance() const override;
    void SetMaxDistance(float distance) override;
    float DopplerLevel() const override;
    void SetDopplerLevel(float level) override;
    const std::string& AudioMixerGroup() const;
    void SetAudioMixerGroup(std::string group);

    void AddResetSoundAgentHandler(framework::EventHandler handler) override;
    void RemoveResetSoundAgentHandler(const framework::EventHandler& handler) override;

    void Play(float fadeInSeconds) override;
    void Stop(float fadeOutSeconds) override;
    void Pause(float fadeOutSeconds) override;
    void Resume(float fadeInSeconds) override;
    void Reset() override;
    // True only for an audio clip (std::shared_ptr to a const or mutable engine::AudioClip).
    bool SetSoundAsset(const std::any& soundAsset) override;
    void SetBindingEntity(engine::Component* entityLogic) override;
    void SetWorldPosition(engine::Vector3 worldPosition) override;

    // The source this helper plays on (added at wake when its object has none).
    engine::AudioSource* GetAudioSource() const { return m_AudioSource.Get(); }
    bool IsPausedMark() const { return m_IsPaused; }

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine FadeToVolume(engine::Ref<engine::AudioSource> source, float targetVolume, float duration);
    engine::Routine StopCo(float fadeOutSeconds);
    engine::Routine PauseCo(float fadeOutSeconds);
    void UpdateAgentPosition();
    void RaiseResetSoundAgent();
    bool ActiveInHierarchy() const;

    engine::Ref<engine::Transform> m_CachedTransform;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<engine::Component> m_BindingEntityLogic;
    float m_VolumeWhenPause = 0;
    bool m_ApplicationPauseFlag = false;
    std::vector<framework::EventHandler> m_ResetSoundAgentEventHandler;
    bool m_IsPaused = false;
};

} // namespace startup
