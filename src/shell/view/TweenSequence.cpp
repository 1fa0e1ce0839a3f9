// [SECTION] The animated property of each step kind (the kit's property table)
// [SECTION] One step: GetEulerAnglesAngle, ApplyFromValue, CreateTween
// [SECTION] The sequence component: build, play, complete, kill, reset, clone
// [SECTION] Prefab fields
#include "shell/view/TweenSequence.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/TypeName.h"
#include "kit/tween/Properties.h"
#include "kit/tween/Tweens.h"
#include "shell/view/TweenExtension.h"

namespace shell {
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
// The step kinds are the first 28 properties of the kit's table, in the same order.
constexpr int kStepCount = 28;
// Value is the last kind, so a kind added or removed before it without changing kStepCount stops
// the build here.
static_assert(static_cast<int>(TweenStepType::Value) + 1 == kStepCount);

// Guards lookups in the property table by step kind. The -1 that Deserialize stores for an
// unreadable kind fails here.
bool ValidKind(TweenStepType t) {
    int v = static_cast<int>(t);
    return v >= 0 && v < kStepCount;
}

// The table row of the step's kind when the component can take it; nullptr otherwise.
const kit::TweenPropertyInfo* InfoFor(TweenStepType kind, const engine::Component* c) {
    if (!ValidKind(kind)) return nullptr;
    const kit::TweenPropertyInfo& info = kit::PropertyInfo(kind);
    // Callers dereference the component as soon as they get a row, so accepts has to refuse null
    // as well as a wrong type.
    return info.accepts(c) ? &info : nullptr;
}

Vector3 V3(Vector4 v) {
    return {v.x, v.y, v.z};
}

// Only the components the kind uses count: with 2 components, from (0, 0, 0, 0) to (3, 4, 9, 0)
// the distance is 5 and the 9 is ignored.
float Distance(int components, Vector4 a, Vector4 b) {
    Vector4 d = b - a;
    switch (components) {
    case 1:
        return std::fabs(d.x);
    case 2:
        return Vector2(d.x, d.y).Magnitude();
    case 3:
        return Vector3(d.x, d.y, d.z).Magnitude();
    default:
        return d.Magnitude();
    }
}

// The components of a part within its whole property, and back.
Vector4 Extract(Vector4 whole, const kit::TweenPropertyInfo& part) {
    // The part's values move to the front, where steps keep them: with first 1 and components 1, a
    // whole of (5, 7, 9, 0) gives 7 in x.
    Vector4 out;
    for (int k = 0; k < part.components; ++k) out[k] = whole[part.first + k];
    return out;
}
// Only the part's own components are written, so the others keep what earlier steps left in them.
void Insert(Vector4& whole, const kit::TweenPropertyInfo& part, Vector4 value) {
    for (int k = 0; k < part.components; ++k) whole[part.first + k] = value[k];
}

// Joins a list into one callback that runs its entries in order. The callback holds a copy of the
// list, so listeners added after the build are not heard by a tween already made. An empty list
// gives nullptr, which lets callers leave the tween's callback unset.
std::function<void()> Hook(const EventList& list) {
    if (list.empty()) return nullptr;
    return [list] {
        for (auto& f : list)
            if (f) f();
    };
}
} // namespace

std::string_view TweenStepTypeName(TweenStepType type) {
    return ValidKind(type) ? kit::PropertyInfo(type).name : std::string_view("Unknown");
}

std::string ComponentClassName(const engine::Component* c) {
    if (!c) return "null";
    // typeid gives the object's real class only through a reference to it; applied to the pointer
    // it would give the pointer type.
    const engine::Component& component = *c;
    return framework::ShortTypeName(typeid(component));
}

// ---------------------------------------------------------------------------------------
float SequenceAnimation::GetEulerAnglesAngle(Vector3 a, Vector3 b) {
    Vector3 d;
    for (int i = 0; i < 3; ++i) {
        // From 350 to 10 the difference is -340, which repeats to 20; from 10 to 350 it is 340,
        // which becomes -20. Both turns therefore measure 20.
        float x = engine::math::Repeat360(b[i] - a[i]);
        if (x > 180.f) x -= 360.f;
        d[i] = x;
    }
    // Each axis is at most 180, so the length is at most about 311.8, and adding 360 before the
    // modulo gives the same length back.
    return std::fmod(d.Magnitude() + 360.f, 360.f);
}

bool SequenceAnimation::ApplyFromValue() {
    // The kind is tested first so that WriteProperty is not called with a value outside the step
    // kinds.
    return ValidKind(AnimationType) && kit::WriteProperty(AnimationType, Target.Get(), FromValue);
}

std::optional<Vector4> SequenceAnimation::EndValue() const {
    engine::Component* target = Target.Get();
    const kit::TweenPropertyInfo* info = InfoFor(AnimationType, target);
    if (!info) return std::nullopt;
    if (UseToTarget) {
        // ToTarget is checked against the same kind as Target, since its value is used in the same
        // components. It is read once, at this call: a built tween doesn't follow a ToTarget that
        // changes later.
        if (const kit::TweenPropertyInfo* to = InfoFor(AnimationType, ToTarget.Get())) return to->get(ToTarget.Get());
        engine::Log::Warningf("A {} step on '{}' wants its end from a target it can't read; it uses its value.",
                              TweenStepTypeName(AnimationType), target->GetName());
    }
    return ToValue;
}

// Works in a fixed order: read the current value, settle start and end, write the start to the
// target, derive the duration, then make and configure the tween. TweenSequence::CreateTween calls
// it for each step in turn, so a step sees the start values that the steps built before it have
// written.
kit::TweenPtr SequenceAnimation::CreateTween(bool reverse, std::optional<Vector4> forwardStart) {
    engine::Component* target = Target.Get();
    const kit::TweenPropertyInfo* info = InfoFor(AnimationType, target);
    if (!info) return nullptr;

    // EndValue is empty just when InfoFor refuses the target, which the check above has ruled out,
    // so there is a value to take.
    Vector4 end = *EndValue();
    // Has to be read before the start value is written below, which overwrites it.
    const Vector4 now = info->get(target);
    Vector4 start = UseFromValue ? FromValue : now;
    // Forward, a step without a fixed start goes on from wherever the steps before it left
    // its target; the value read now only places the target and measures a speed.
    const bool startsWhereItIs = !UseFromValue && !reverse;
    // Start takes the end value before end is replaced. A step from 0 to 1 with UseFromValue then
    // runs from 1 to 0; without it, the end is forwardStart, or the current value when none was
    // given.
    if (reverse) {
        start = end;
        end = UseFromValue ? FromValue : forwardStart.value_or(now);
    }
    info->set(target, start);

    float duration = DurationOrSpeed;
    // DurationOrSpeed counts here as property units per unit of time: from 2 to 12 at speed 5 the
    // duration is 10 / 5 = 2. Reversing doesn't change the distance.
    if (SpeedBased) {
        float distance =
            info->rotation ? GetEulerAnglesAngle(V3(end), V3(start)) : Distance(info->components, start, end);
        if (DurationOrSpeed > 0.f) {
            duration = distance / DurationOrSpeed;
        } else {
            // A speed of 0 would divide by zero; the step ends at once instead.
            engine::Log::Warningf("A speed-based {} step on '{}' has speed {}; it runs with duration 0.",
                                  TweenStepTypeName(AnimationType), target->GetName(), DurationOrSpeed);
            duration = 0.f;
        }
    }

    kit::TweenPtr tween;
    if (AnimationType == TweenStepType::CanvasGroupFade) {
        // The cast relies on accepts having checked the component type for this kind. The fade is
        // a float tween, so its values come from the x component.
        auto t = TweenExtension::TweenAlpha(static_cast<engine::CanvasGroup*>(target), end.x, duration);
        if (!startsWhereItIs) t->SetStartValue(start.x);
        tween = t;
    } else {
        // Rotations tween the Euler angles as given, so a turn may pass 360 degrees.
        auto get = info->get;
        auto set = info->set;
        auto t = kit::Tweens::To<Vector4>([target, get] { return get(target); },
                                          [target, set](Vector4 v) { set(target, v); }, end, duration);
        if (!startsWhereItIs) t->SetStartValue(start);
        // Snapping takes effect only when the kind's table row allows it too; on other kinds the
        // step's flag is ignored.
        t->SetSnapping(Snapping && info->snapping);
        tween = t;
    }
    tween->SetAutoKill(true);
    // The getter and setter above hold a plain pointer to the component. Making it the tween's
    // target ties the tween to the component's life, so that they don't run after it is gone.
    tween->SetTarget(target);
    tween->SetLoops(Loops, LoopType);
    // Passing the tween's own flag back changes just the update type. The sequence sets the time
    // scale flag of its steps afterwards.
    tween->SetUpdate(UpdateType, tween->IgnoresTimeScale());
    if (Delay > 0.f) tween->SetDelay(Delay);
    if (CustomEase)
        tween->SetEase(EaseCurve);
    else
        tween->SetEase(Ease);
    if (auto h = Hook(OnPlay)) tween->OnPlay(h);
    if (auto h = Hook(OnUpdate)) tween->OnUpdate(h);
    if (auto h = Hook(OnComplete)) tween->OnComplete(h);
    return tween;
}

// ---------------------------------------------------------------------------------------
TweenSequence::TweenSequence(const TweenSequence& o)
    : engine::Behaviour(o), m_Sequence(o.m_Sequence), m_PlayOnAwake(o.m_PlayOnAwake), m_ResetOnAwake(o.m_ResetOnAwake),
      m_Delay(o.m_Delay), m_Ease(o.m_Ease), m_Loops(o.m_Loops), m_LoopType(o.m_LoopType), m_UpdateType(o.m_UpdateType),
      m_IgnoreTimeScale(o.m_IgnoreTimeScale), m_OnPlay(o.m_OnPlay), m_OnUpdate(o.m_OnUpdate),
      m_OnComplete(o.m_OnComplete) {}

std::vector<std::optional<Vector4>> TweenSequence::ForwardStarts() const {
    // Walks the steps as a forward play would leave their targets, on copies of the values,
    // so that nothing is written and no change event fires.
    struct Slot {
        engine::ObjectId target;
        kit::TweenProperty base;
        Vector4 value;
    };
    std::vector<Slot> slots;
    // One entry per step, filled or not, so that an index into starts is also an index into
    // m_Sequence.
    std::vector<std::optional<Vector4>> starts(m_Sequence.size());
    for (size_t i = 0; i < m_Sequence.size(); ++i) {
        const SequenceAnimation& step = m_Sequence[i];
        engine::Component* target = step.Target.Get();
        const kit::TweenPropertyInfo* info = InfoFor(step.AnimationType, target);
        if (!info) continue;
        // Slots are keyed by the base property, not by the kind, so a step on one axis and a step
        // on the whole property of the same component share one running value.
        auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) {
            return s.target == target->GetInstanceId() && s.base == info->base;
        });
        if (slot == slots.end()) {
            // The live value is read once, when a step first touches the property; later steps go
            // on from the copy.
            slots.push_back({target->GetInstanceId(), info->base, kit::PropertyInfo(info->base).get(target)});
            // push_back may move the vector's storage, so the iterator is taken again.
            slot = slots.end() - 1;
        }
        // For a scale step from a fixed 0 to 1.2, then one to 1.0 without a fixed start: the first
        // start is 0 and the slot becomes 1.2; the second start is 1.2 and the slot becomes 1.0.
        starts[i] = step.UseFromValue ? step.FromValue : Extract(slot->value, *info);
        Insert(slot->value, *info, *step.EndValue());
    }
    return starts;
}

// Makes each step's tween, adds it to a new sequence, then applies the component's own settings
// and hooks to the whole. It doesn't touch m_Tween: a caller that uses it directly has to keep the
// result itself if it wants to complete or kill it.
kit::SequencePtr TweenSequence::CreateTween(bool reverse) {
    if (m_Sequence.empty()) return nullptr;
    auto seq = kit::Tweens::NewSequence();
    const size_t n = m_Sequence.size();
    std::vector<std::optional<Vector4>> forwardStarts;
    // Must come before the loop: building a step writes its start value to the target, and
    // ForwardStarts reads the targets' live values.
    if (reverse) forwardStarts = ForwardStarts();
    for (size_t k = 0; k < n; ++k) {
        // With three steps, reversed, i runs 2, 1, 0. It stays the index in the authored list,
        // which is also what the log reports.
        size_t i = reverse ? n - 1 - k : k;
        SequenceAnimation& step = m_Sequence[i];
        kit::TweenPtr t = step.CreateTween(reverse, reverse ? forwardStarts[i] : std::nullopt);
        if (!t) {
            engine::Log::Errorf("Tweener is null. Index:{}, Animation Type:{}, Component Type:{}", i,
                                TweenStepTypeName(step.AnimationType), ComponentClassName(step.Target.Get()));
            // A skipped step adds nothing, so a Join after it joins the last step that did make a
            // tween.
            continue;
        }
        // The time scale flag belongs to the sequence as a whole, so it replaces the one each
        // step's tween was made with.
        t->SetUpdate(m_IgnoreTimeScale);
        if (step.AddType == AddType::Join)
            seq->Join(t);
        else
            seq->Append(t);
    }
    seq->SetEase(m_Ease);
    seq->SetUpdate(m_UpdateType, m_IgnoreTimeScale);
    seq->SetLoops(m_Loops, m_LoopType);
    seq->SetDelay(m_Delay);
    if (auto h = Hook(m_OnPlay)) seq->OnPlay(h);
    if (auto h = Hook(m_OnUpdate)) seq->OnUpdate(h);
    if (auto h = Hook(m_OnComplete)) seq->OnComplete(h);
    seq->SetAutoKill(true);
    // The hooks usually call into the object that holds this component: the sequence ends
    // with it.
    seq->SetTarget(this);
    return seq;
}

kit::SequencePtr TweenSequence::PlayTween() {
    // From here CompleteTween and KillTween reach only the new sequence. To stop an earlier one,
    // call KillTween before playing again. With no steps, m_Tween becomes null.
    m_Tween = CreateTween(false);
    return m_Tween;
}

kit::SequencePtr TweenSequence::PlayTweenReversed() {
    m_Tween = CreateTween(true);
    return m_Tween;
}

void TweenSequence::CompleteTween(bool withCallback) {
    if (m_Tween) m_Tween->Complete(withCallback);
}

void TweenSequence::KillTween() {
    if (!m_Tween) return;
    m_Tween->Kill(false);
    // With the pointer cleared, a second KillTween or a later CompleteTween does nothing.
    m_Tween = nullptr;
}

void TweenSequence::ResetToFromValue() {
    // Steps are applied in list order, so when several with UseFromValue write the same property,
    // the last one's FromValue is what stays.
    for (SequenceAnimation& step : m_Sequence)
        if (step.UseFromValue) step.ApplyFromValue();
}

void TweenSequence::Awake() {
    // Playing takes precedence over resetting, since the build already writes each usable step's
    // start value to its target.
    if (m_PlayOnAwake)
        PlayTween();
    else if (m_ResetOnAwake)
        ResetToFromValue();
}

// The copied steps still refer to the original's components. Each set reference is changed to the
// id that remap gives, so that the clone animates its own objects.
void TweenSequence::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    auto map = [&remap](engine::Ref<engine::Component>& r) {
        // Unset references are left alone. An id that leads to no component makes the reference
        // null, and a step with such a Target is then logged and left out at the build.
        if (r.Id())
            r = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(engine::Object::Find(remap(r.Id()))));
    };
    for (SequenceAnimation& s : m_Sequence) {
        map(s.Target);
        map(s.ToTarget);
    }
}

// ---------------------------------------------------------------------------------------
namespace {
// Accepts an index or an exact, case-sensitive name. A name's position is its enum value, so names
// must be listed in enum order from 0. On failure out is unchanged, so the field keeps its
// default.
template <class E> bool ReadEnum(const nlohmann::json& j, std::initializer_list<std::string_view> names, E& out) {
    int i = 0;
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= static_cast<int>(names.size())) return false;
        out = static_cast<E>(v);
        return true;
    }
    if (!j.is_string()) return false;
    for (auto n : names) {
        if (n == j.get<std::string>()) {
            out = static_cast<E>(i);
            return true;
        }
        ++i;
    }
    return false;
}

// Works like ReadEnum, but takes the names from the kit's property table, so the index of the
// matching row is the kind.
bool ReadStepType(const nlohmann::json& j, TweenStepType& out) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= kStepCount) return false;
        out = static_cast<TweenStepType>(v);
        return true;
    }
    if (!j.is_string()) return false;
    for (int i = 0; i < kStepCount; ++i)
        if (kit::PropertyInfo(static_cast<kit::TweenProperty>(i)).name == j.get<std::string>()) {
            out = static_cast<TweenStepType>(i);
            return true;
        }
    return false;
}

// Only a name is accepted; a number is refused and the caller warns.
bool ReadEase(const nlohmann::json& j, kit::Ease& out) {
    return j.is_string() && kit::ParseEase(j.get<std::string>(), out);
}

// The order is the meaning: "Yoyo" at position 1 is read as the loop type with value 1. The same
// holds for the update names below.
const std::initializer_list<std::string_view> kLoopNames = {"Restart", "Yoyo", "Incremental"};
const std::initializer_list<std::string_view> kUpdateNames = {"Normal", "Late", "Fixed", "Manual"};

engine::Component* ResolveComponent(const nlohmann::json& j, engine::PrefabContext& ctx) {
    engine::GameObject* go = ctx.ResolveObject(j);
    if (!go) return nullptr;
    // value() throws on JSON that is not an object, so other forms of reference count as naming no
    // component and resolve to the transform.
    std::string type = j.is_object() ? j.value("component", std::string()) : std::string();
    if (type.empty()) return go->GetTransform();
    if (engine::Component* c = engine::ComponentRegistry::FindOn(*go, type)) return c;
    engine::Log::Warningf("{}: '{}' has no {} for a tween step", ctx.source, go->GetName(), type);
    // The step stays in the list without this component. As a Target, that makes the build skip
    // it; as a ToTarget, the step falls back to ToValue.
    return nullptr;
}

void Warn(engine::PrefabContext& ctx, const std::string& owner, const char* field, const nlohmann::json& v) {
    engine::Log::Warningf("{}: TweenSequence on '{}' has a bad {} ({})", ctx.source, owner, field, v.dump());
}
} // namespace

// Reads over the current fields: a missing key keeps the value already there. Bad names and
// indices give a warning, and loading goes on with the next field.
void TweenSequence::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    const std::string owner = GetName();
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("m_Sequence"); it != d.end() && it->is_array()) {
        // A list in the data replaces the present steps rather than adding to them; without one
        // they stay.
        m_Sequence.clear();
        for (const auto& s : *it) {
            // Entries that are not objects are dropped, so they don't count in the step index that
            // the build logs.
            if (!s.is_object()) continue;
            // Each step starts from the struct's defaults, so an empty object is an appended Move
            // with duration 1 and no target.
            SequenceAnimation a;
            if (auto f = s.find("AddType"); f != s.end() && !ReadEnum(*f, {"Append", "Join"}, a.AddType))
                Warn(ctx, owner, "AddType", *f);
            // A step of an unknown kind stays in the list so that its index in the log matches.
            if (auto f = s.find("AnimationType"); f != s.end() && !ReadStepType(*f, a.AnimationType)) {
                Warn(ctx, owner, "AnimationType", *f);
                // No table row matches -1, so the build logs this step with the kind "Unknown" and
                // leaves it out.
                a.AnimationType = static_cast<TweenStepType>(-1);
            }
            if (auto f = s.find("Target"); f != s.end() && !f->is_null()) a.Target = ResolveComponent(*f, ctx);
            if (auto f = s.find("ToValue"); f != s.end()) a.ToValue = engine::ReadVector4(*f);
            a.UseToTarget = s.value("UseToTarget", a.UseToTarget);
            if (auto f = s.find("ToTarget"); f != s.end() && !f->is_null()) a.ToTarget = ResolveComponent(*f, ctx);
            a.UseFromValue = s.value("UseFromValue", a.UseFromValue);
            if (auto f = s.find("FromValue"); f != s.end()) a.FromValue = engine::ReadVector4(*f);
            a.SpeedBased = s.value("SpeedBased", a.SpeedBased);
            a.DurationOrSpeed = s.value("DurationOrSpeed", a.DurationOrSpeed);
            a.Delay = s.value("Delay", a.Delay);
            if (auto f = s.find("UpdateType"); f != s.end() && !ReadEnum(*f, kUpdateNames, a.UpdateType))
                Warn(ctx, owner, "UpdateType", *f);
            a.CustomEase = s.value("CustomEase", a.CustomEase);
            if (auto f = s.find("EaseCurve"); f != s.end()) a.EaseCurve = engine::ReadAnimationCurve(*f);
            if (auto f = s.find("Ease"); f != s.end() && !ReadEase(*f, a.Ease)) Warn(ctx, owner, "Ease", *f);
            a.Loops = s.value("Loops", a.Loops);
            if (auto f = s.find("LoopType"); f != s.end() && !ReadEnum(*f, kLoopNames, a.LoopType))
                Warn(ctx, owner, "LoopType", *f);
            a.Snapping = s.value("Snapping", a.Snapping);
            m_Sequence.push_back(std::move(a));
        }
    }
    // The current value is passed as the default, so a key that is absent changes nothing.
    m_PlayOnAwake = d.value("m_PlayOnAwake", m_PlayOnAwake);
    m_ResetOnAwake = d.value("m_ResetOnAwake", m_ResetOnAwake);
    m_Delay = d.value("m_Delay", m_Delay);
    if (auto f = d.find("m_Ease"); f != d.end() && !ReadEase(*f, m_Ease)) Warn(ctx, owner, "m_Ease", *f);
    m_Loops = d.value("m_Loops", m_Loops);
    if (auto f = d.find("m_LoopType"); f != d.end() && !ReadEnum(*f, kLoopNames, m_LoopType))
        Warn(ctx, owner, "m_LoopType", *f);
    if (auto f = d.find("m_UpdateType"); f != d.end() && !ReadEnum(*f, kUpdateNames, m_UpdateType))
        Warn(ctx, owner, "m_UpdateType", *f);
    m_IgnoreTimeScale = d.value("m_IgnoreTimeScale", m_IgnoreTimeScale);
}

} // namespace shell
