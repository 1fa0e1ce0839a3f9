#pragma once
// The data of an Animator's state machine (see Animator.h): parameters, states that play
// animation clips, and transitions between them with conditions, exit time and duration.
// Read-only once loaded and shared by every animator made from the same prefab.
//
// JSON (the "controller" of an Animator entry):
//   { "parameters": [ { "name": "GetCoin", "type": "Trigger" },
//                     { "name": "Speed", "type": "Float", "default": 1 } ],
//     "defaultState": "Idle",
//     "states": [ { "name": "Idle", "clip": { ...clip... } | "Assets/ZIVAvav/Anim/Idle.anim",
//                   "speed": 1, "loop": true } ],
//     "transitions": [ { "from": "Idle" | "Any", "to": "GetCoin",
//                        "conditions": [ { "parameter": "GetCoin", "mode": "If" } ],
//                        "hasExitTime": false, "exitTime": 1, "duration": 0,
//                        "fixedDuration": true, "offset": 0, "canTransitionToSelf": true } ] }
//
// Parameter types: "Trigger", "Bool", "Int", "Float" ("default" sets the starting value).
// Condition modes: "If" and "IfNot" (triggers and bools), "Greater" and "Less" (ints and
// floats), "Equals" and "NotEqual" (ints), each against "threshold".
// A state without a clip lasts 1 s. "loop" defaults to the clip's wrap mode (Loop or PingPong
// loop). "duration" is in seconds, or a fraction of the source state's length when
// "fixedDuration" is false; "offset" is where the destination starts (normalised time).
//
// Bad entries are logged (naming the source) and left out: a state without a name, a second
// state of the same name, a transition to or from an unknown state, a condition on an unknown
// parameter or of a mode its type can't take, and a transition with neither exit time nor a
// condition (it would fire every frame). An unknown default state falls back to the first.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0; // bools and triggers: non-zero is set
};

struct AnimatorCondition {
    int parameter = 0; // into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// One number some state's clip drives: an object (by path) and a property.
struct AnimatorBinding {
    std::string path;
    AnimProperty property = AnimProperty::LocalPositionX;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // nullptr: an empty state of 1 s
    float speed = 1;
    bool loop = false;
    std::vector<bool> drives; // per controller binding: whether this state's clip drives it
    float Length() const { return clip && clip->length > 0 ? clip->length : 1.f; }
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState; // a state index, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; // normalised time of the source state
    float duration = 0; // seconds (fixedDuration) or a fraction of the source's length
    bool fixedDuration = true;
    float offset = 0;                // normalised start time in the destination
    bool canTransitionToSelf = true; // for Any State transitions
};

class AnimatorController {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; // Any State ones first, then in file order
    std::vector<AnimatorBinding> bindings;       // everything any state drives
    int defaultState = 0;

    // -1 when there is none of that name.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    // nullptr (with an error naming source) when the document is not an object or has no
    // usable state.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& source);
};

} // namespace engine
