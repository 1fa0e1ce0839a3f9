#pragma once
// Where audio sources send their sound: voices that play one clip each.
//
//   MixerAudioOutput    SDL_mixer's channels: real sound in a window, SDL's dummy driver when
//                       headless (same code, nothing heard).
//   VirtualAudioOutput  no device: keeps each voice's place in time from the engine's real
//                       clock, so sounds still end when they should and a game without an audio
//                       device behaves as with one. Tests use it for exact timing.
//
// A voice handle stays tied to its voice: once the voice has ended, or its channel went to
// another sound, the old handle reads as not playing. Handles are never 0 or negative.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceHandle = int64_t;
constexpr VoiceHandle kNoVoice = -1;

class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;

    // Starts clip at offsetSeconds (clip time) with the given playback rate (1 = as recorded);
    // a looping voice starts over at 0 after each end. kNoVoice when it can't play.
    virtual VoiceHandle Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds, bool loop, float pitch,
                             float gain, float pan) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    // A paused voice keeps its place and still counts as alive.
    virtual void SetPaused(VoiceHandle voice, bool paused) = 0;
    // Alive: started and neither stopped nor at its end (paused voices are alive).
    virtual bool IsAlive(VoiceHandle voice) = 0;
    // Clip time in seconds; the clip's length once a one-shot voice has ended.
    virtual double Position(VoiceHandle voice) = 0;
    // gain 0..1, pan -1 (left) .. 1 (right).
    virtual void SetGain(VoiceHandle voice, float gain, float pan) = 0;
};

class VirtualAudioOutput final : public IAudioOutput {
public:
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds, bool loop, float pitch, float gain,
                     float pan) override;
    void Stop(VoiceHandle voice) override;
    void SetPaused(VoiceHandle voice, bool paused) override;
    bool IsAlive(VoiceHandle voice) override;
    double Position(VoiceHandle voice) override;
    void SetGain(VoiceHandle voice, float gain, float pan) override;

    // Voices alive now (diagnostics and tests).
    int AliveCount();
    // Gain and pan last set on a voice; nothing for an unknown one.
    bool GetGain(VoiceHandle voice, float& gain, float& pan) const;

private:
    struct Voice {
        VoiceHandle handle = 0;
        std::shared_ptr<const AudioClip> clip;
        double startedAt = 0; // real time at which clip time `offset` played
        double offset = 0;
        double pausedAt = -1; // real time of the pause, -1 while running
        bool loop = false;
        float pitch = 1;
        float gain = 1;
        float pan = 0;
    };
    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    double Elapsed(const Voice& v) const;

    std::vector<Voice> m_Voices;
    VoiceHandle m_Next = 1;
};

class MixerAudioOutput final : public IAudioOutput {
public:
    MixerAudioOutput();
    ~MixerAudioOutput() override;
    MixerAudioOutput(const MixerAudioOutput&) = delete;
    MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds, bool loop, float pitch, float gain,
                     float pan) override;
    void Stop(VoiceHandle voice) override;
    void SetPaused(VoiceHandle voice, bool paused) override;
    bool IsAlive(VoiceHandle voice) override;
    double Position(VoiceHandle voice) override;
    void SetGain(VoiceHandle voice, float gain, float pan) override;

    // Mixer channels in use by this output now.
    int ActiveChannels();

private:
    struct Channel;
    Channel* Find(VoiceHandle voice);
    void Release(Channel& c);
    static double Now();

    std::vector<std::unique_ptr<Channel>> m_Channels;
    int64_t m_Generation = 0;
};

// The output that sources use, and the mixer device for code that has no platform.
class AudioDevice {
public:
    // True while SDL_mixer has an open device (the platform opens it at start).
    static bool IsMixerOpen();
    // Opens SDL's audio and the mixer (44.1 kHz stereo) when nothing has yet; the dummy driver
    // when SDL_AUDIODRIVER says so. False with a warning when there is no device.
    static bool OpenMixer();
    // Closes what OpenMixer opened; the platform's device is left alone.
    static void CloseMixer();

    // The installed output; without one, the mixer's while it is open, otherwise the silent one.
    static std::shared_ptr<IAudioOutput> Output();
    // Installs an output; nullptr goes back to the automatic choice.
    static void SetOutput(std::shared_ptr<IAudioOutput> output);
};

} // namespace engine
