#pragma once
// One channel of a sound group: a sound agent drives its helper and knows which play request
// (serial id) it holds. Its mute and volume follow its group: the helper is muted when the
// group or the sound is, and its volume is the group's volume times the sound's own.
//
// An agent is free once its helper no longer plays (a paused sound still holds it). When the
// helper reports the end of its sound, the agent resets: the asset is released, the serial id
// becomes 0 and every setting goes back to the defaults of PlaySoundParams.
#include <any>

#include "engine/core/Ref.h"
#include "framework/event/EventHandler.h"
#include "framework/sound/SoundAgentHelperBase.h"

namespace framework {

class GameEventArgs;
class SoundGroup;

class SoundAgent {
public:
    SoundAgent(SoundGroup& group, SoundAgentHelperBase* helper);
    ~SoundAgent();
    SoundAgent(const SoundAgent&) = delete;
    SoundAgent& operator=(const SoundAgent&) = delete;

    SoundGroup& GetSoundGroup() const { return *m_Group; }
    // nullptr once the helper's object is gone.
    SoundAgentHelperBase* Helper() const { return m_Helper.Get(); }
    // The play request this agent holds; 0 when it holds none.
    int SerialId() const { return m_SerialId; }
    void SetSerialId(int serialId) { m_SerialId = serialId; }

    bool IsPlaying() const;
    float Length() const;
    float Time() const;
    void SetTime(float seconds);
    // The helper's mute: the group's or the sound's own.
    bool Mute() const;
    bool MuteInSoundGroup() const { return m_MuteInSoundGroup; }
    void SetMuteInSoundGroup(bool mute);
    bool Loop() const;
    void SetLoop(bool loop);
    int Priority() const;
    void SetPriority(int priority);
    // The helper's volume: the group's times the sound's own.
    float Volume() const;
    float VolumeInSoundGroup() const { return m_VolumeInSoundGroup; }
    void SetVolumeInSoundGroup(float volume);
    void SetPitch(float pitch);
    void SetPanStereo(float pan);
    void SetSpatialBlend(float blend);
    void SetMaxDistance(float distance);
    void SetDopplerLevel(float level);

    void Play(float fadeInSeconds = 0);
    void Stop(float fadeOutSeconds = 0);
    // Pause acts on a playing sound that is not paused yet, Resume only on a paused one: a
    // second pause would save the faded volume, and resuming a sound that plays would set it
    // to the volume of a pause that never happened.
    void Pause(float fadeOutSeconds = 0);
    void Resume(float fadeInSeconds = 0);
    bool IsPaused() const { return m_Paused; }
    void Reset();
    // Resets first, then gives the helper the asset; false when the helper can't play it.
    bool SetSoundAsset(std::any soundAsset);

    // Applies the group's mute or volume (the group calls these when they change).
    void RefreshMute();
    void RefreshVolume();

private:
    void OnResetSoundAgent(const void* sender, const GameEventArgs& e);

    SoundGroup* m_Group;
    engine::Ref<SoundAgentHelperBase> m_Helper;
    EventHandler m_ResetHandler;
    int m_SerialId = 0;
    std::any m_SoundAsset;
    bool m_Paused = false;
    bool m_MuteInSoundGroup = false;
    float m_VolumeInSoundGroup = 1;
};

} // namespace framework
