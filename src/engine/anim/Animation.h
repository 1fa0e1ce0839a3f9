#pragma once
// Animation: plays named keyframe clips on its object (the "legacy" clip player that form
// open and close animations use).
//
// Each clip added gets an AnimationState: its time, speed and wrap mode. Play(name) stops the
// other states and plays that one from its current time (from 0 when it had run to its end).
// Each frame, playing states advance by the scaled frame time times their speed and the clip
// is sampled onto the objects. Setting a state's time samples the clip at that time at once,
// whether it plays or not, so that a tween can drive a clip frame by frame.
//
// Wrap modes: Once stops at the end (or at 0 when the speed is negative) and reports the end
// through the finished callback; Loop wraps; PingPong goes back and forth; ClampForever holds
// the last frame and keeps playing. Default uses the component's wrap mode, Once when unset.
//
// Prefab fields: "clips" (clip objects, see AnimationClip.h, or ".anim" asset paths), "clip"
// (the default clip's name), "playAutomatically" (play the default clip at the first frame),
// "wrapMode".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class Animation;

class AnimationState {
public:
    const std::string& Name() const { return m_Name; }
    const std::shared_ptr<AnimationClip>& Clip() const { return m_Clip; }
    float Length() const { return m_Clip ? m_Clip->length : 0.f; }

    float Time() const { return m_Time; }
    // Moves the state to time and samples the clip there now.
    void SetTime(float time);
    float NormalizedTime() const { return Length() > 0 ? m_Time / Length() : 0.f; }
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    WrapMode GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(WrapMode mode) { m_WrapMode = mode; }
    bool IsPlaying() const { return m_Playing; }

private:
    friend class Animation;
    Animation* m_Owner = nullptr;
    std::string m_Name;
    std::shared_ptr<AnimationClip> m_Clip;
    float m_Time = 0;
    float m_Speed = 1;
    WrapMode m_WrapMode = WrapMode::Default;
    bool m_Playing = false;
};

class Animation : public Behaviour {
public:
    Animation() = default;
    Animation(const Animation& other);

    // Adds (or replaces) the clip under name; the clip's own name when name is empty.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(m_States.size()); }
    // nullptr when no clip has that name. Valid until that clip is removed or replaced.
    AnimationState* GetState(const std::string& name);
    std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;

    // The default clip (the first added unless set).
    const std::string& DefaultClip() const { return m_DefaultClip; }
    void SetDefaultClip(std::string name) { m_DefaultClip = std::move(name); }
    bool PlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on; }
    WrapMode GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(WrapMode mode) { m_WrapMode = mode; }

    // False (and nothing changes) when there is no clip of that name.
    bool Play(const std::string& name);
    bool Play() { return Play(m_DefaultClip); }
    // Stops every state, or the named one, and puts its time back to 0 (without sampling).
    void Stop();
    void Stop(const std::string& name);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Samples every playing state at its current time.
    void Sample();

    // Called with the clip's name when a Once clip reaches its end while playing.
    void SetFinishedCallback(std::function<void(const std::string&)> callback) { m_OnFinished = std::move(callback); }

    void Start() override;
    void Update() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    friend class AnimationState;
    void SampleState(const AnimationState& state);
    WrapMode Effective(const AnimationState& s) const;

    std::vector<std::unique_ptr<AnimationState>> m_States;
    std::string m_DefaultClip;
    bool m_PlayAutomatically = false;
    WrapMode m_WrapMode = WrapMode::Default;
    std::function<void(const std::string&)> m_OnFinished;
};

} // namespace engine
