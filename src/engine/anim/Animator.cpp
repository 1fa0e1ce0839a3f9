/*
 * Plays the controller's states and writes the result onto the object each frame. Update feeds the
 * frame's time to Advance, which moves the playing states on, may start a transition, and ends in
 * SampleNow, which samples or blends the clips and then restores the undriven numbers. States,
 * parameters and bindings are referred to by index into the controller's lists, so m_Values runs
 * parallel to its parameters and m_Defaults to its bindings. Both have to be rebuilt when the
 * controller changes.
 */
#include "engine/anim/Animator.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// The name getters return references, so the empty answer needs a string that outlives the call.
const std::string kEmpty;
const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

// The values and playing states of the source are not copied. m_DefaultsTaken starts out false, so
// the copy reads the defaults from its own object when it is first enabled.
Animator::Animator(const Animator& o)
    : Behaviour(o), m_Controller(o.m_Controller), m_Speed(o.m_Speed), m_UpdateMode(o.m_UpdateMode) {
    ResetValues();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_Controller = std::move(controller);
    // The old defaults are indexed by the previous controller's bindings and would be written to
    // the wrong properties.
    m_DefaultsTaken = false;
    ResetValues();
    if (IsActiveAndEnabled()) Reset();
}

void Animator::ResetValues() {
    // Parameters can be set before the animator is first enabled; they must exist by then.
    m_Values.clear();
    if (m_Controller)
        for (const AnimatorParameter& p : m_Controller->parameters) m_Values.push_back(p.defaultValue);
}

// Reads what each binding's property holds before any clip has touched it. Reset calls this once
// per controller, because on a later enable the object may still carry an animated pose, which
// would then be taken for the default.
void Animator::TakeDefaults() {
    m_DefaultsTaken = true;
    m_Defaults.clear();
    GameObject* go = GetGameObject();
    if (!m_Controller || !go) return;
    for (const AnimatorBinding& b : m_Controller->bindings) {
        // NaN marks a binding whose object or component wasn't found. It is still pushed, so that
        // the indices stay in step with the bindings.
        float v = std::numeric_limits<float>::quiet_NaN();
        if (GameObject* target = FindAnimationTarget(*go, b.path)) ReadAnimProperty(*target, b.property, v);
        m_Defaults.push_back(v);
    }
}

void Animator::Reset() {
    // This has to come before Enter, which samples the default state and overwrites the
    // properties.
    if (!m_DefaultsTaken) TakeDefaults();
    m_Next = {};
    m_TransitionElapsed = m_TransitionDuration = 0;
    ResetValues();
    m_Current = {};
    if (!m_Controller) return;
    Enter(m_Controller->defaultState, 0.f);
}

// Index of a parameter for the setters, or -1 after a warning. The type must match exactly, so
// SetBool on a trigger is refused. The getters look names up themselves and neither warn nor check
// the type.
int Animator::Param(std::string_view name, AnimatorParameterType type, const char* what) const {
    int i = m_Controller ? m_Controller->FindParameter(name) : -1;
    if (i < 0) {
        Log::Warningf("Animator on '{}' has no parameter '{}' ({} ignored)", GetName(), name, what);
        return -1;
    }
    AnimatorParameterType actual = m_Controller->parameters[static_cast<size_t>(i)].type;
    if (actual != type) {
        Log::Warningf("Animator on '{}': parameter '{}' is a {}, not a {} ({} ignored)", GetName(), name,
                      TypeName(actual), TypeName(type), what);
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) m_Values[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        m_Values[static_cast<size_t>(i)] = 0;
}
void Animator::SetBool(std::string_view name, bool v) {
    // Every parameter type is stored as a float, with true as 1 and false as 0.
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) m_Values[static_cast<size_t>(i)] = v;
}
void Animator::SetInteger(std::string_view name, int v) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0)
        m_Values[static_cast<size_t>(i)] = static_cast<float>(v);
}
void Animator::SetFloat(std::string_view name, float v) {
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) m_Values[static_cast<size_t>(i)] = v;
}

bool Animator::GetBool(std::string_view name) const {
    int i = m_Controller ? m_Controller->FindParameter(name) : -1;
    return i >= 0 && m_Values[static_cast<size_t>(i)] != 0;
}
int Animator::GetInteger(std::string_view name) const {
    int i = m_Controller ? m_Controller->FindParameter(name) : -1;
    return i >= 0 ? static_cast<int>(m_Values[static_cast<size_t>(i)]) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = m_Controller ? m_Controller->FindParameter(name) : -1;
    return i >= 0 ? m_Values[static_cast<size_t>(i)] : 0.f;
}
bool Animator::IsTriggerSet(std::string_view name) const {
    return GetBool(name);
}
bool Animator::HasParameter(std::string_view name) const {
    return m_Controller && m_Controller->FindParameter(name) >= 0;
}

bool Animator::HasState(std::string_view state) const {
    return m_Controller && m_Controller->FindState(state) >= 0;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    int i = m_Controller ? m_Controller->FindState(state) : -1;
    if (i < 0) {
        Log::Warningf("Animator on '{}' has no state '{}' to play", GetName(), state);
        return false;
    }
    // Dropping the next state cancels a cross-fade under way, otherwise Advance would go on
    // blending towards it.
    m_Next = {};
    Enter(i, normalizedTime);
    return true;
}

const std::string& Animator::GetCurrentStateName() const {
    return m_Controller && m_Current.state >= 0 ? m_Controller->states[static_cast<size_t>(m_Current.state)].name
                                                : kEmpty;
}

const std::string& Animator::GetNextStateName() const {
    return m_Controller && m_Next.state >= 0 ? m_Controller->states[static_cast<size_t>(m_Next.state)].name : kEmpty;
}

// Samples at once, so that the object shows the new pose without waiting for the next Advance.
void Animator::Enter(int state, float normalizedTime) {
    m_Current = {state, normalizedTime};
    SampleNow();
}

// Turns normalised time into seconds in the clip. With a length of 2, time 1.25 gives 2 for a
// state that doesn't loop, 0.5 for a looping one and 1.5 for ping-pong, whose odd-numbered plays
// run backwards.
float Animator::ClipTime(const Playing& p) const {
    const AnimatorState& s = m_Controller->states[static_cast<size_t>(p.state)];
    float len = s.Length();
    if (!s.loop) return std::clamp(p.time, 0.f, 1.f) * len;
    bool pingPong = s.clip && s.clip->wrapMode == WrapMode::PingPong;
    // floor rounds down below zero too, so f stays at 0 or above for negative times: -0.25 becomes
    // 0.75.
    float f = p.time - std::floor(p.time);
    if (pingPong && static_cast<int64_t>(std::floor(p.time)) % 2 != 0) f = 1.f - f;
    return f * len;
}

void Animator::SampleNow() {
    GameObject* go = GetGameObject();
    if (!go || !m_Controller || m_Current.state < 0) return;
    const AnimatorState& cur = m_Controller->states[static_cast<size_t>(m_Current.state)];
    if (m_Next.state >= 0) {
        const AnimatorState& next = m_Controller->states[static_cast<size_t>(m_Next.state)];
        float w = m_TransitionDuration > 0 ? std::clamp(m_TransitionElapsed / m_TransitionDuration, 0.f, 1.f) : 1.f;
        // Blending needs both clips. When one of the states has none, the other's clip is applied
        // at full weight for the whole fade.
        if (next.clip && cur.clip)
            next.clip->SampleBlended(*go, ClipTime(m_Next), *cur.clip, ClipTime(m_Current), w);
        else if (next.clip)
            next.clip->Sample(*go, ClipTime(m_Next));
        else if (cur.clip)
            cur.clip->Sample(*go, ClipTime(m_Current));
        WriteDefaults(cur, &next);
        return;
    }
    if (cur.clip) cur.clip->Sample(*go, ClipTime(m_Current));
    WriteDefaults(cur, nullptr);
}

// Puts back the numbers that neither playing state drives. If one state keys the scale and the
// idle state doesn't, the scale returns to its default as soon as idle plays alone. During a fade,
// a number driven by either state is left to the clips.
void Animator::WriteDefaults(const AnimatorState& a, const AnimatorState* b) {
    GameObject* go = GetGameObject();
    const auto& bindings = m_Controller->bindings;
    for (size_t i = 0; i < bindings.size() && i < m_Defaults.size(); ++i) {
        if (a.drives[i] || (b && b->drives[i]) || std::isnan(m_Defaults[i])) continue;
        if (GameObject* target = FindAnimationTarget(*go, bindings[i].path))
            WriteAnimProperty(*target, bindings[i].property, m_Defaults[i]);
    }
}

// All conditions must hold, so an empty list passes and the exit time alone decides. Nothing is
// reset here; a trigger tested by a transition that doesn't fire stays set.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = m_Values[static_cast<size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v != 0;
            break;
        case AnimatorConditionMode::IfNot:
            ok = v == 0;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Both sides are cut to whole numbers, so a threshold of 2.7 equals the value 2.
            ok = static_cast<int>(v) == static_cast<int>(c.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            ok = static_cast<int>(v) != static_cast<int>(c.threshold);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, float before, float after) const {
    if (!t.hasExitTime) return true;
    if (t.exitTime >= 1.f) return after >= t.exitTime;
    // Below 1 the exit time comes round once a loop; it counts in the frame that passes it.
    float a = before - t.exitTime, b = after - t.exitTime;
    // Shifted by the exit time, each whole number marks one pass. With exit time 0.75, a step from
    // 1.7 to 1.8 gives a = 0.95 and b = 1.05 and counts; a step from 0.8 to 0.9 stays between 0
    // and 1 and doesn't.
    return b >= 0 && (a < 0 || std::floor(b) > std::floor(a));
}

void Animator::BeginTransition(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (m_Controller->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            m_Values[static_cast<size_t>(c.parameter)] = 0;
    const AnimatorState& from = m_Controller->states[static_cast<size_t>(m_Current.state)];
    // A fixed duration is in seconds, otherwise it is a share of the current state's length: 0.25
    // of a 2 second state fades for 0.5 seconds.
    float duration = t.fixedDuration ? t.duration : t.duration * from.Length();
    if (duration <= 0.f) {
        m_Next = {};
        // The offset is the normalised time at which the target state starts.
        m_Current = {t.to, t.offset};
        return;
    }
    m_Next = {t.to, t.offset};
    m_TransitionElapsed = 0;
    m_TransitionDuration = duration;
}

void Animator::Advance(float dt) {
    if (!m_Controller || m_Current.state < 0) return;
    // The animator's speed scales the fade clock as well as the states, so a fade keeps its
    // proportion to the clips.
    dt *= m_Speed;
    auto step = [&](Playing& p) {
        const AnimatorState& s = m_Controller->states[static_cast<size_t>(p.state)];
        // Dividing by the length turns seconds into plays: 0.1 seconds at speed 2 in a 0.5 second
        // state adds 0.4.
        p.time += dt * s.speed / s.Length();
    };
    if (m_Next.state >= 0) {
        // Both states keep moving during the fade. When it ends, the next state becomes the
        // current one with its time kept, so its clip doesn't jump.
        step(m_Current);
        step(m_Next);
        m_TransitionElapsed += dt;
        if (m_TransitionElapsed >= m_TransitionDuration) {
            m_Current = m_Next;
            m_Next = {};
        }
        SampleNow();
        return;
    }
    // ExitTimeReached needs the time on both sides of the step to tell whether the exit time was
    // passed in this frame.
    const float before = m_Current.time;
    step(m_Current);
    // The list already has the Any State transitions in front, and the break lets at most one
    // start per call. One that starts a fade is sampled below at weight 0, so this frame still
    // shows the old state.
    for (const AnimatorTransition& t : m_Controller->transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != m_Current.state) continue;
        if (t.from == AnimatorTransition::kAnyState && !t.canTransitionToSelf && t.to == m_Current.state) continue;
        if (!ConditionsHold(t) || !ExitTimeReached(t, before, m_Current.time)) continue;
        BeginTransition(t);
        break;
    }
    SampleNow();
}

void Animator::OnEnable() {
    Reset();
}

void Animator::Update() {
    Advance(m_UpdateMode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void Animator::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("controller"); it != d.end()) {
        // A controller that can't be read comes back as nullptr, and Advance and SampleNow then
        // return early.
        m_Controller = AnimatorController::FromJson(*it, ctx.source);
        m_DefaultsTaken = false;
        ResetValues();
    }
    if (auto it = d.find("speed"); it != d.end() && it->is_number()) m_Speed = it->get<float>();
    if (auto it = d.find("updateMode"); it != d.end() && it->is_string()) {
        if (*it == "UnscaledTime")
            m_UpdateMode = AnimatorUpdateMode::UnscaledTime;
        else if (*it == "Normal")
            m_UpdateMode = AnimatorUpdateMode::Normal;
        else
            Log::Warningf("{}: Animator on '{}' has an unknown update mode '{}'", ctx.source, GetName(),
                          it->get<std::string>());
    }
}

} // namespace engine
