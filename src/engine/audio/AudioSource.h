#pragma once
// An audio source: plays its clip on the audio output (AudioOutput.h), one sound at a time.
//
//   Play()      starts the clip from Time() (0 after Stop); a sound already playing starts over
//   Stop()      ends it; Time() goes back to 0
//   Pause()     holds it where it is; UnPause() goes on from there
//   IsPlaying() true while the sound plays; false while paused, stopped or after its end
//
// Volume (0..1) and Mute act at once; PanStereo (-1 left .. 1 right) too. Loop and Pitch
// changed during playback restart the sound at its current place with the new setting.
// Priority runs from 0 (most important) to 256, 128 by default; the mixer has a channel for
// every source the game makes, so it is kept for callers and never needed to pick a sound.
// SpatialBlend, MaxDistance, DopplerLevel, the rolloff mode and the output mixer group are
// kept as set: a 2D game hears every sound at full presence.
//
// Lifecycle: with PlayOnAwake (the default) and a clip, the sound starts when the source is
// enabled. Disabling or destroying the source stops it. A copy takes the settings, not the
// sound. Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Setting a clip stops the sound of the old one.
    const std::shared_ptr<const AudioClip>& Clip() const { return m_Clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying();

    // Seconds into the clip; setting it during playback goes there at once.
    double Time();
    void SetTime(double seconds);

    bool Mute() const { return m_Mute; }
    void SetMute(bool mute);
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop);
    int Priority() const { return m_Priority; }
    void SetPriority(int priority); // clamped to 0..256
    float Volume() const { return m_Volume; }
    void SetVolume(float volume); // clamped to 0..1
    float Pitch() const { return m_Pitch; }
    void SetPitch(float pitch); // clamped to 0.05..4 when played
    float PanStereo() const { return m_Pan; }
    void SetPanStereo(float pan); // clamped to -1..1

    float SpatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend) { m_SpatialBlend = blend; }
    float MaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    float DopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    AudioRolloffMode RolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { m_RolloffMode = mode; }
    const std::string& OutputAudioMixerGroup() const { return m_MixerGroup; }
    void SetOutputAudioMixerGroup(std::string group) { m_MixerGroup = std::move(group); }
    bool PlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    // "clip" (asset path), "playOnAwake", "loop", "mute", "volume", "pitch", "priority", "panStereo".
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // True while the voice lives (playing or paused); forgets it once it has ended.
    bool VoiceAlive();
    void ApplyGain();
    // Starts the voice anew at `at`, keeping a pause.
    void Restart(double at);

    std::shared_ptr<const AudioClip> m_Clip;
    std::shared_ptr<IAudioOutput> m_Output; // the output the voice plays on
    VoiceHandle m_Voice = kNoVoice;
    bool m_Paused = false;
    double m_Time = 0;
    bool m_Mute = false;
    bool m_Loop = false;
    int m_Priority = 128;
    float m_Volume = 1;
    float m_Pitch = 1;
    float m_Pan = 0;
    float m_SpatialBlend = 0;
    float m_MaxDistance = 500;
    float m_DopplerLevel = 1;
    AudioRolloffMode m_RolloffMode = AudioRolloffMode::Logarithmic;
    std::string m_MixerGroup;
    bool m_PlayOnAwake = true;
};

} // namespace engine
