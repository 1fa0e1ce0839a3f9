#pragma once
// How one sound plays: where it starts, its loop, priority, volume and mute inside its group,
// fade-in and the source settings. Pooled: callers take one from the reference pool
// (ReferencePool::Acquire<PlaySoundParams>() gives the defaults below), fill it and hand it to
// SoundComponent::Play, which gives it back to the pool.
#include "framework/reference/ReferencePool.h"

namespace framework {

class PlaySoundParams final : public IReference {
public:
    static constexpr float DefaultTime = 0;
    static constexpr bool DefaultMute = false;
    static constexpr bool DefaultLoop = false;
    static constexpr int DefaultPriority = 0;
    static constexpr float DefaultVolume = 1;
    static constexpr float DefaultFadeInSeconds = 0;
    static constexpr float DefaultFadeOutSeconds = 0;
    static constexpr float DefaultPitch = 1;
    static constexpr float DefaultPanStereo = 0;
    static constexpr float DefaultSpatialBlend = 0;
    static constexpr float DefaultMaxDistance = 100;
    static constexpr float DefaultDopplerLevel = 1;

    float Time = DefaultTime;
    bool MuteInSoundGroup = DefaultMute;
    bool Loop = DefaultLoop;
    // Higher wins a channel: a new sound may take the agent of one with lower priority.
    int Priority = DefaultPriority;
    // Multiplies the group's volume.
    float VolumeInSoundGroup = DefaultVolume;
    float FadeInSeconds = DefaultFadeInSeconds;
    float Pitch = DefaultPitch;
    float PanStereo = DefaultPanStereo;
    float SpatialBlend = DefaultSpatialBlend;
    float MaxDistance = DefaultMaxDistance;
    float DopplerLevel = DefaultDopplerLevel;

    void Clear() override { *this = PlaySoundParams(); }
};

} // namespace framework
