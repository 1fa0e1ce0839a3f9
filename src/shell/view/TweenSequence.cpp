// [SECTION] The animated property of each step kind
// [SECTION] One step: GetEulerAnglesAngle, ApplyFromValue, CreateTween
// [SECTION] The sequence component: build, play, complete, kill, reset, clone
// [SECTION] Prefab fields
#include "shell/view/TweenSequence.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <typeinfo>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/layout/LayoutElement.h"
#include "framework/core/TypeName.h"
#include "kit/tween/Tweens.h"
#include "shell/view/TweenExtension.h"

namespace shell {
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
constexpr std::string_view kStepNames[] = {
    "Move",        "MoveX",         "MoveY",     "MoveZ",           "LocalMove",  "LocalMoveX",
    "LocalMoveY",  "LocalMoveZ",    "Scale",     "ScaleX",          "ScaleY",     "ScaleZ",
    "Rotate",      "LocalRotate",   "AnchorPos", "AnchorPosX",      "AnchorPosY", "AnchorPosZ",
    "AnchorPos3D", "Color",         "Fade",      "CanvasGroupFade", "FillAmount", "FlexibleSize",
    "MinSize",     "PreferredSize", "SizeDelta", "Value",
};
constexpr int kStepCount = static_cast<int>(std::size(kStepNames));

bool ValidKind(TweenStepType t) {
    int v = static_cast<int>(t);
    return v >= 0 && v < kStepCount;
}

// The animated property of a step kind on one component, as up to four numbers.
struct Property {
    int components = 1;
    bool snapping = false;
    bool rotation = false;
    engine::CanvasGroup* canvasGroup = nullptr;
    std::function<Vector4()> get;
    std::function<void(Vector4)> set;
};

Vector4 V(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector4 V(Vector2 v) {
    return {v.x, v.y, 0, 0};
}
Vector4 V(float x) {
    return {x, 0, 0, 0};
}
Vector3 V3(Vector4 v) {
    return {v.x, v.y, v.z};
}
Vector2 V2(Vector4 v) {
    return {v.x, v.y};
}

template <int Axis> Property AxisOf(std::function<Vector3()> get, std::function<void(Vector3)> set, bool snap) {
    Property p;
    p.components = 1;
    p.snapping = snap;
    p.get = [get] { return V(get()[Axis]); };
    p.set = [get, set](Vector4 v) {
        Vector3 cur = get();
        cur[Axis] = v.x;
        set(cur);
    };
    return p;
}

Property Vec3Of(std::function<Vector3()> get, std::function<void(Vector3)> set, bool snap) {
    Property p;
    p.components = 3;
    p.snapping = snap;
    p.get = [get] { return V(get()); };
    p.set = [set](Vector4 v) { set(V3(v)); };
    return p;
}

std::optional<Property> PropertyOf(TweenStepType kind, engine::Component* c) {
    if (!c || !ValidKind(kind)) return std::nullopt;
    using K = TweenStepType;
    switch (kind) {
    case K::Move:
    case K::MoveX:
    case K::MoveY:
    case K::MoveZ:
    case K::LocalMove:
    case K::LocalMoveX:
    case K::LocalMoveY:
    case K::LocalMoveZ:
    case K::Scale:
    case K::ScaleX:
    case K::ScaleY:
    case K::ScaleZ:
    case K::Rotate:
    case K::LocalRotate: {
        auto* t = dynamic_cast<engine::Transform*>(c);
        if (!t) return std::nullopt;
        std::function<Vector3()> pos = [t] { return t->GetPosition(); };
        std::function<void(Vector3)> setPos = [t](Vector3 v) { t->SetPosition(v); };
        std::function<Vector3()> local = [t] { return t->GetLocalPosition(); };
        std::function<void(Vector3)> setLocal = [t](Vector3 v) { t->SetLocalPosition(v); };
        std::function<Vector3()> scale = [t] { return t->GetLocalScale(); };
        std::function<void(Vector3)> setScale = [t](Vector3 v) { t->SetLocalScale(v); };
        switch (kind) {
        case K::Move:
            return Vec3Of(pos, setPos, true);
        case K::MoveX:
            return AxisOf<0>(pos, setPos, true);
        case K::MoveY:
            return AxisOf<1>(pos, setPos, true);
        case K::MoveZ:
            return AxisOf<2>(pos, setPos, true);
        case K::LocalMove:
            return Vec3Of(local, setLocal, true);
        case K::LocalMoveX:
            return AxisOf<0>(local, setLocal, true);
        case K::LocalMoveY:
            return AxisOf<1>(local, setLocal, true);
        case K::LocalMoveZ:
            return AxisOf<2>(local, setLocal, true);
        case K::Scale:
            return Vec3Of(scale, setScale, false);
        case K::ScaleX:
            return AxisOf<0>(scale, setScale, false);
        case K::ScaleY:
            return AxisOf<1>(scale, setScale, false);
        case K::ScaleZ:
            return AxisOf<2>(scale, setScale, false);
        case K::Rotate: {
            Property p = Vec3Of([t] { return t->GetEulerAngles(); }, [t](Vector3 v) { t->SetEulerAngles(v); }, false);
            p.rotation = true;
            return p;
        }
        default: {
            Property p =
                Vec3Of([t] { return t->GetLocalEulerAngles(); }, [t](Vector3 v) { t->SetLocalEulerAngles(v); }, false);
            p.rotation = true;
            return p;
        }
        }
    }
    case K::AnchorPos:
    case K::AnchorPosX:
    case K::AnchorPosY:
    case K::AnchorPosZ:
    case K::AnchorPos3D:
    case K::SizeDelta: {
        auto* r = dynamic_cast<engine::RectTransform*>(c);
        if (!r) return std::nullopt;
        std::function<Vector3()> a3 = [r] { return r->AnchoredPosition3D(); };
        std::function<void(Vector3)> setA3 = [r](Vector3 v) { r->SetAnchoredPosition3D(v); };
        Property p;
        p.snapping = true;
        switch (kind) {
        case K::AnchorPos:
            p.components = 2;
            p.get = [r] { return V(r->AnchoredPosition()); };
            p.set = [r](Vector4 v) { r->SetAnchoredPosition(V2(v)); };
            return p;
        case K::AnchorPosX:
            return AxisOf<0>(a3, setA3, true);
        case K::AnchorPosY:
            return AxisOf<1>(a3, setA3, true);
        case K::AnchorPosZ:
            return AxisOf<2>(a3, setA3, true);
        case K::AnchorPos3D:
            return Vec3Of(a3, setA3, true);
        default:
            p.components = 2;
            p.get = [r] { return V(r->SizeDelta()); };
            p.set = [r](Vector4 v) { r->SetSizeDelta(V2(v)); };
            return p;
        }
    }
    case K::Color:
    case K::Fade: {
        auto* g = dynamic_cast<engine::Graphic*>(c);
        if (!g) return std::nullopt;
        Property p;
        if (kind == K::Color) {
            p.components = 4;
            p.get = [g] {
                engine::Color col = g->GetColor();
                return Vector4{col.r, col.g, col.b, col.a};
            };
            p.set = [g](Vector4 v) { g->SetColor({v.x, v.y, v.z, v.w}); };
        } else {
            p.get = [g] { return V(g->GetColor().a); };
            p.set = [g](Vector4 v) {
                engine::Color col = g->GetColor();
                col.a = v.x;
                g->SetColor(col);
            };
        }
        return p;
    }
    case K::CanvasGroupFade: {
        auto* cg = dynamic_cast<engine::CanvasGroup*>(c);
        if (!cg) return std::nullopt;
        Property p;
        p.canvasGroup = cg;
        p.get = [cg] { return V(cg->GetAlpha()); };
        p.set = [cg](Vector4 v) { cg->SetAlpha(v.x); };
        return p;
    }
    case K::FillAmount: {
        auto* img = dynamic_cast<engine::Image*>(c);
        if (!img) return std::nullopt;
        Property p;
        p.get = [img] { return V(img->GetFillAmount()); };
        p.set = [img](Vector4 v) { img->SetFillAmount(v.x); };
        return p;
    }
    case K::FlexibleSize:
    case K::MinSize:
    case K::PreferredSize: {
        auto* e = dynamic_cast<engine::LayoutElement*>(c);
        if (!e) return std::nullopt;
        Property p;
        p.components = 2;
        p.snapping = true;
        if (kind == K::FlexibleSize) {
            p.get = [e] { return Vector4{e->FlexibleWidth(), e->FlexibleHeight(), 0, 0}; };
            p.set = [e](Vector4 v) {
                e->SetFlexibleWidth(v.x);
                e->SetFlexibleHeight(v.y);
            };
        } else if (kind == K::MinSize) {
            p.get = [e] { return Vector4{e->MinWidth(), e->MinHeight(), 0, 0}; };
            p.set = [e](Vector4 v) {
                e->SetMinWidth(v.x);
                e->SetMinHeight(v.y);
            };
        } else {
            p.get = [e] { return Vector4{e->PreferredWidth(), e->PreferredHeight(), 0, 0}; };
            p.set = [e](Vector4 v) {
                e->SetPreferredWidth(v.x);
                e->SetPreferredHeight(v.y);
            };
        }
        return p;
    }
    case K::Value: {
        auto* s = dynamic_cast<engine::Slider*>(c);
        if (!s) return std::nullopt;
        Property p;
        p.snapping = true;
        p.get = [s] { return V(s->GetValue()); };
        p.set = [s](Vector4 v) { s->SetValue(v.x); };
        return p;
    }
    }
    return std::nullopt;
}

float Distance(const Property& p, Vector4 a, Vector4 b) {
    Vector4 d = b - a;
    switch (p.components) {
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

std::function<void()> Hook(const EventList& list) {
    if (list.empty()) return nullptr;
    return [list] {
        for (auto& f : list)
            if (f) f();
    };
}
} // namespace

std::string_view TweenStepTypeName(TweenStepType type) {
    return ValidKind(type) ? kStepNames[static_cast<int>(type)] : std::string_view("Unknown");
}

std::string ComponentClassName(const engine::Component* c) {
    if (!c) return "null";
    const engine::Component& component = *c;
    return framework::ShortTypeName(typeid(component));
}

// ---------------------------------------------------------------------------------------
float SequenceAnimation::GetEulerAnglesAngle(Vector3 a, Vector3 b) {
    Vector3 d;
    for (int i = 0; i < 3; ++i) {
        float x = engine::math::Repeat360(b[i] - a[i]);
        if (x > 180.f) x -= 360.f;
        d[i] = x;
    }
    return std::fmod(d.Magnitude() + 360.f, 360.f);
}

bool SequenceAnimation::ApplyFromValue() {
    auto prop = PropertyOf(AnimationType, Target.Get());
    if (!prop) return false;
    prop->set(FromValue);
    return true;
}

kit::TweenPtr SequenceAnimation::CreateTween(bool reverse) {
    engine::Component* target = Target.Get();
    auto prop = PropertyOf(AnimationType, target);
    if (!prop) return nullptr;

    Vector4 end = ToValue;
    if (UseToTarget) {
        if (auto to = PropertyOf(AnimationType, ToTarget.Get())) {
            end = to->get();
        } else {
            engine::Log::Warningf("A {} step on '{}' wants its end from a target it can't read; it uses its value.",
                                  TweenStepTypeName(AnimationType), target->GetName());
        }
    }
    Vector4 start = UseFromValue ? FromValue : prop->get();
    if (reverse) std::swap(start, end);
    prop->set(start);

    float duration = DurationOrSpeed;
    if (SpeedBased) {
        float distance = prop->rotation ? GetEulerAnglesAngle(V3(end), V3(start)) : Distance(*prop, start, end);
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
    if (prop->canvasGroup) {
        auto t = TweenExtension::TweenAlpha(prop->canvasGroup, end.x, duration);
        t->SetStartValue(start.x);
        tween = t;
    } else {
        // Rotations tween the Euler angles as given, so a turn may pass 360 degrees.
        auto t = kit::Tweens::To<Vector4>(prop->get, prop->set, end, duration);
        t->SetStartValue(start);
        t->SetSnapping(Snapping && prop->snapping);
        tween = t;
    }
    tween->SetAutoKill(true);
    tween->SetTarget(target);
    tween->SetLoops(Loops, LoopType);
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

kit::SequencePtr TweenSequence::CreateTween(bool reverse) {
    if (m_Sequence.empty()) return nullptr;
    auto seq = kit::Tweens::NewSequence();
    const size_t n = m_Sequence.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = reverse ? n - 1 - k : k;
        SequenceAnimation& step = m_Sequence[i];
        kit::TweenPtr t = step.CreateTween(reverse);
        if (!t) {
            engine::Log::Errorf("Tweener is null. Index:{}, Animation Type:{}, Component Type:{}", i,
                                TweenStepTypeName(step.AnimationType), ComponentClassName(step.Target.Get()));
            continue;
        }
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
    m_Tween = nullptr;
}

void TweenSequence::ResetToFromValue() {
    for (SequenceAnimation& step : m_Sequence)
        if (step.UseFromValue && ValidKind(step.AnimationType)) step.ApplyFromValue();
}

void TweenSequence::Awake() {
    if (m_PlayOnAwake)
        PlayTween();
    else if (m_ResetOnAwake)
        ResetToFromValue();
}

void TweenSequence::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    auto map = [&remap](engine::Ref<engine::Component>& r) {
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

bool ReadStepType(const nlohmann::json& j, TweenStepType& out) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v < 0 || v >= kStepCount) return false;
        out = static_cast<TweenStepType>(v);
        return true;
    }
    if (!j.is_string()) return false;
    for (int i = 0; i < kStepCount; ++i)
        if (kStepNames[i] == j.get<std::string>()) {
            out = static_cast<TweenStepType>(i);
            return true;
        }
    return false;
}

bool ReadEase(const nlohmann::json& j, kit::Ease& out) {
    return j.is_string() && kit::ParseEase(j.get<std::string>(), out);
}

const std::initializer_list<std::string_view> kLoopNames = {"Restart", "Yoyo", "Incremental"};
const std::initializer_list<std::string_view> kUpdateNames = {"Normal", "Late", "Fixed", "Manual"};

engine::Component* ResolveComponent(const nlohmann::json& j, engine::PrefabContext& ctx) {
    engine::GameObject* go = ctx.ResolveObject(j);
    if (!go) return nullptr;
    std::string type = j.is_object() ? j.value("component", std::string()) : std::string();
    if (type.empty()) return go->GetTransform();
    if (engine::Component* c = engine::ComponentRegistry::FindOn(*go, type)) return c;
    engine::Log::Warningf("{}: '{}' has no {} for a tween step", ctx.source, go->GetName(), type);
    return nullptr;
}

void Warn(engine::PrefabContext& ctx, const std::string& owner, const char* field, const nlohmann::json& v) {
    engine::Log::Warningf("{}: TweenSequence on '{}' has a bad {} ({})", ctx.source, owner, field, v.dump());
}
} // namespace

void TweenSequence::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    const std::string owner = GetName();
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("m_Sequence"); it != d.end() && it->is_array()) {
        m_Sequence.clear();
        for (const auto& s : *it) {
            if (!s.is_object()) continue;
            SequenceAnimation a;
            if (auto f = s.find("AddType"); f != s.end() && !ReadEnum(*f, {"Append", "Join"}, a.AddType))
                Warn(ctx, owner, "AddType", *f);
            // A step of an unknown kind stays in the list so that its index in the log matches.
            if (auto f = s.find("AnimationType"); f != s.end() && !ReadStepType(*f, a.AnimationType)) {
                Warn(ctx, owner, "AnimationType", *f);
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
