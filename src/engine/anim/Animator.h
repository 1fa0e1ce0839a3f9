#pragma once
// Animator: a state machine over animation clips (see AnimatorController.h for its data).
// One layer: exactly one state plays at a time, or two while a transition cross-fades from
// the current state to the next.
//
// Each frame (scaled time, or real time with UpdateMode::UnscaledTime), times the animator's
// speed and the state's:
//  1. The playing states move on. A state's normalised time counts its plays: 0 at its start,
//     1 at the end of its clip, on past 1 (a looping state shows the clip again, a non-looping
//     one holds its last frame).
//  2. Not in a transition: the first transition that can fire, Any State ones first, then the
//     current state's in file order, starts. It fires when all its conditions hold and, with
//     exit time, when the state's normalised time reaches it this frame (below 1: at every
//     loop it passes; 1 or more: from then on). Triggers its conditions used are reset.
//     A transition of duration 0 switches at once; others cross-fade over their duration,
//     during which no other transition starts.
//  3. The clips are sampled onto the object and its children.
// Triggers stay set until a transition uses them or ResetTrigger clears them.
//
// Write defaults: a number that some state drives but the playing state(s) don't goes back to
// the value it had when the animator was first enabled, so a bounce that ends in an idle state
// without a scale curve leaves the scale as it found it.
//
// Enabling the animator (also at creation) puts it on its default state at time 0 with every
// parameter at its default, as a pooled form coming back expects.
//
// Names that don't exist (a state in Play, a parameter in a setter, a setter of another
// type) log a warning and change nothing.
//
// Prefab fields ("type": "Animator"): "enabled", "controller" (the controller object),
// "speed", "updateMode" ("Normal", "UnscaledTime").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Behaviour {
public:
    Animator() = default;
    // A copy takes the controller and settings; it starts over when it is enabled.
    Animator(const Animator& other);

    // nullptr stops everything. Setting one puts the animator on its default state.
    const std::shared_ptr<const AnimatorController>& GetController() const { return m_Controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    // false / 0 for a name that doesn't exist.
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool IsTriggerSet(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps to the state at once (no cross-fade), at a normalised time; false when unknown.
    bool Play(std::string_view state, float normalizedTime = 0.f);
    bool HasState(std::string_view state) const;

    // Empty without a controller.
    const std::string& GetCurrentStateName() const;
    float GetCurrentNormalizedTime() const { return m_Current.time; }
    bool IsInTransition() const { return m_Next.state >= 0; }
    // Empty when not in a transition.
    const std::string& GetNextStateName() const;

    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    AnimatorUpdateMode GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }

    // Moves the machine on by dt seconds (Update calls it with the frame's time).
    void Advance(float dt);

    void OnEnable() override;
    void Update() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    struct Playing {
        int state = -1;
        float time = 0; // normalised
    };
    void Reset();
    void ResetValues();
    void TakeDefaults();
    void Enter(int state, float normalizedTime);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, float before, float after) const;
    void BeginTransition(const AnimatorTransition& t);
    float ClipTime(const Playing& p) const;
    void SampleNow();
    void WriteDefaults(const AnimatorState& playing, const AnimatorState* next);
    int Param(std::string_view name, AnimatorParameterType type, const char* what) const;

    std::shared_ptr<const AnimatorController> m_Controller;
    std::vector<float> m_Values;
    Playing m_Current;
    Playing m_Next;
    float m_TransitionElapsed = 0;
    float m_TransitionDuration = 0;
    float m_Speed = 1;
    AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;
    std::vector<float> m_Defaults; // per binding; NaN when the object or component is missing
    bool m_DefaultsTaken = false;
};

} // namespace engine
