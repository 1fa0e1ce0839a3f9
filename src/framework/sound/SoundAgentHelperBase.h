#pragma once
// The engine component behind one sound agent: it owns the playing channel. The sound
// component makes one per agent of each group, by the type name its scene settings give
// (SoundAgentHelpers.h), and drives playback only through these operations.
//
// Priority here is the framework's: higher is more important. IsPlaying counts a paused sound
// as playing, so its agent is not handed to another sound. When the sound is over the helper
// raises the reset event to its handlers, and the agent resets itself (releasing the sound
// asset and calling Reset).
#include <any>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "framework/event/EventHandler.h"

namespace framework {

class SoundAgentHelperBase : public engine::Behaviour {
public:
    virtual bool IsPlaying() = 0;
    // Seconds of the sound; 0 without one.
    virtual float Length() = 0;
    virtual float Time() = 0;
    virtual void SetTime(float seconds) = 0;
    virtual bool Mute() const = 0;
    virtual void SetMute(bool mute) = 0;
    virtual bool Loop() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual int Priority() const = 0;
    virtual void SetPriority(int priority) = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float Pitch() const = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float PanStereo() const = 0;
    virtual void SetPanStereo(float pan) = 0;
    virtual float SpatialBlend() const = 0;
    virtual void SetSpatialBlend(float blend) = 0;
    virtual float MaxDistance() const = 0;
    virtual void SetMaxDistance(float distance) = 0;
    virtual float DopplerLevel() const = 0;
    virtual void SetDopplerLevel(float level) = 0;

    // Handlers combine into one list; adding an equal handler twice calls it twice.
    virtual void AddResetSoundAgentHandler(EventHandler handler) = 0;
    virtual void RemoveResetSoundAgentHandler(const EventHandler& handler) = 0;

    virtual void Play(float fadeInSeconds) = 0;
    virtual void Stop(float fadeOutSeconds) = 0;
    virtual void Pause(float fadeOutSeconds) = 0;
    virtual void Resume(float fadeInSeconds) = 0;
    // Back to idle: no sound, no binding, not paused.
    virtual void Reset() = 0;
    // False, keeping the sound it had, when the asset is no sound this helper can play.
    virtual bool SetSoundAsset(const std::any& soundAsset) = 0;
    // Follows an entity's logic component while it is available; nullptr ends the sound.
    virtual void SetBindingEntity(engine::Component* entityLogic) = 0;
    virtual void SetWorldPosition(engine::Vector3 worldPosition) = 0;

protected:
    SoundAgentHelperBase() = default;
    SoundAgentHelperBase(const SoundAgentHelperBase&) = default;
};

} // namespace framework
