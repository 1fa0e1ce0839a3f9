#pragma once
// TweenSequence: a list of tween steps authored on a form (or any UI object) and turned into
// one sequence of the tween engine, played forward, or reversed so that an opening plays
// backwards as a closing. The form base uses one as a form's open animation and may use
// another as its close animation.
//
// Each build makes a new sequence, and every step's target is put on its start value at once,
// when the sequence is built. A step without a fixed start value (UseFromValue off) starts,
// when its turn comes, from wherever its target is then, so steps on one property chain: a
// pop of a scale to 1.2 then to 1.0 runs 0 -> 1.2 -> 1.0 without jumping back. The value read
// at the build places the target then and measures the distance of a speed-based step.
// Reversed, the steps are taken from the last to the first and each step's start and end are
// swapped: a step runs from its end value back to where a forward play would have started it
// (for a step without a fixed start, where the steps before it in the list leave its target,
// or where the target is at the build when none of them touches it), so the pop reversed runs
// 1.0 -> 1.2 -> 0. A step's AddType still refers to the step added just before it, so a Join
// joins the other neighbour when reversed.
//
// A step that can't make a tween (a missing target, or one of the wrong component type for
// its kind) is logged as "Tweener is null. Index:{i}, Animation Type:{kind}, Component
// Type:{class}" and left out; the rest plays. A speed-based step whose speed is 0 or less
// runs with duration 0 (with a warning) instead of dividing by zero.
//
// Prefab JSON ("type": "TweenSequence"): "m_Sequence" (steps), "m_PlayOnAwake",
// "m_ResetOnAwake", "m_Delay", "m_Ease" (an ease name), "m_Loops", "m_LoopType",
// "m_UpdateType", "m_IgnoreTimeScale". A step: "AddType" ("Append"/"Join" or 0/1),
// "AnimationType" (a kind name or 0..27), "Target" and "ToTarget" ({"ref": path,
// "component": class name}; without "component", the object's transform), "ToValue" and
// "FromValue" ([x, y, z, w]), "UseToTarget", "UseFromValue", "SpeedBased", "DurationOrSpeed",
// "Delay", "UpdateType", "CustomEase", "EaseCurve" (curve keys), "Ease", "Loops",
// "LoopType" ("Restart"/"Yoyo"/"Incremental" or 0..2), "Snapping". Update types: "Normal",
// "Late", "Fixed", "Manual" or 0..3. The event lists are bound in code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "kit/tween/Properties.h"
#include "kit/tween/Tween.h"

namespace shell {

enum class AddType : int32_t { Append = 0, Join = 1 };

// The step kinds are the first 28 tweenable properties of the kit's table, Move to Value (the
// component type and value components of each are listed there). The two rotations turn beyond
// 360 degrees.
using TweenStepType = kit::TweenProperty;
// The kind's name ("Move"); "Unknown" outside the 28 values.
std::string_view TweenStepTypeName(TweenStepType type);

using EventList = std::vector<std::function<void()>>;

// One step of a TweenSequence. One-number kinds keep their value in the first component of
// ToValue and FromValue (also the y and z kinds).
struct SequenceAnimation {
    shell::AddType AddType = shell::AddType::Append;
    TweenStepType AnimationType = TweenStepType::Move;
    engine::Ref<engine::Component> Target;
    engine::Vector4 ToValue;
    bool UseToTarget = false;
    engine::Ref<engine::Component> ToTarget;
    bool UseFromValue = false;
    engine::Vector4 FromValue;
    bool SpeedBased = false;
    float DurationOrSpeed = 1;
    float Delay = 0;
    kit::UpdateType UpdateType = kit::UpdateType::Normal;
    bool CustomEase = false;
    engine::AnimationCurve EaseCurve;
    kit::Ease Ease = kit::Ease::OutQuad;
    int32_t Loops = 1;
    kit::LoopType LoopType = kit::LoopType::Restart;
    bool Snapping = false;
    EventList OnPlay, OnUpdate, OnComplete;

    // The step's tween, or nullptr when Target is missing or of the wrong type for the kind
    // (or the kind is not one of the 28). Writes the start value to the target at once.
    // forwardStart is, for a reversed step without a fixed start, the value a forward play
    // would start it from (its reversed end); without it the target's value now is used.
    kit::TweenPtr CreateTween(bool reverse, std::optional<engine::Vector4> forwardStart = std::nullopt);
    // The end value: ToTarget's property when UseToTarget (ToValue, with a warning, when it
    // can't be read), else ToValue; nothing when Target can't take the kind.
    std::optional<engine::Vector4> EndValue() const;
    // Puts Target on FromValue; false (nothing written) when the target can't take the kind.
    bool ApplyFromValue();
    // The rotation distance of speed-based rotations: per axis the signed smallest difference
    // from a to b in (-180, 180], then (length of the three + 360) modulo 360.
    static float GetEulerAnglesAngle(engine::Vector3 a, engine::Vector3 b);
};

class TweenSequence : public engine::Behaviour {
public:
    TweenSequence() = default;
    // A copy takes the editor fields, not the running sequence.
    TweenSequence(const TweenSequence& other);

    // Editor fields (public so that prefabs and code fill them).
    std::vector<SequenceAnimation> m_Sequence;
    bool m_PlayOnAwake = false;
    bool m_ResetOnAwake = false;
    float m_Delay = 0;
    kit::Ease m_Ease = kit::Ease::OutQuad;
    int32_t m_Loops = 1;
    kit::LoopType m_LoopType = kit::LoopType::Restart;
    kit::UpdateType m_UpdateType = kit::UpdateType::Normal;
    bool m_IgnoreTimeScale = true;
    EventList m_OnPlay, m_OnUpdate, m_OnComplete;
    // The sequence built last, or none.
    kit::SequencePtr m_Tween;

    // Builds forward, keeps the sequence in m_Tween and starts it; nullptr without steps.
    // A sequence built before is not stopped; it runs on until it ends.
    kit::SequencePtr PlayTween();
    // The same with the steps reversed.
    kit::SequencePtr PlayTweenReversed();
    void Play() { PlayTween(); }
    // Jumps m_Tween (when there is one) to its end, running its callbacks only withCallback.
    void CompleteTween(bool withCallback);
    // Stops m_Tween where it is, without completing it, and forgets it.
    void KillTween();
    // Puts every step that has UseFromValue on its FromValue.
    void ResetToFromValue();
    // nullptr when m_Sequence is empty.
    kit::SequencePtr CreateTween(bool reverse);
    // For each step, the value a forward play would start it from (nothing for a step that
    // makes no tween), worked out without touching the targets.
    std::vector<std::optional<engine::Vector4>> ForwardStarts() const;

    void Awake() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;
};

// The class name of a component without its namespace ("CanvasGroup"); "null" for none.
std::string ComponentClassName(const engine::Component* component);

} // namespace shell
