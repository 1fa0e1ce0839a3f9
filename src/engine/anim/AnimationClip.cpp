/*
 * Holds the data side of animation: it parses clips from JSON and writes their curves to objects.
 * Each curve names a target by its path below a root and one float property; sampling evaluates
 * the curve, finds the target anew and hands the value to WriteAnimProperty. Curves whose target
 * or component is absent are skipped silently. LoadAsset keeps parsed clips in a cache that is
 * shared by its callers, so a loaded clip must be treated as read-only.
 */
#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <unordered_map>

#include "engine/assets/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The match is exact and case-sensitive. On false, out is untouched, so callers keep the mode they
// had and only log a warning.
bool ParseWrapMode(std::string_view t, WrapMode& out) {
    if (t == "Default")
        out = WrapMode::Default;
    else if (t == "Once")
        out = WrapMode::Once;
    else if (t == "Loop")
        out = WrapMode::Loop;
    else if (t == "PingPong")
        out = WrapMode::PingPong;
    else if (t == "ClampForever")
        out = WrapMode::ClampForever;
    else
        return false;
    return true;
}

// Looks the text up in a fixed table by exact match, and leaves out unwritten when nothing
// matches. A new property needs an entry here as well as a case in both WriteAnimProperty and
// ReadAnimProperty.
bool ParseAnimProperty(std::string_view t, AnimProperty& out) {
    static const std::pair<std::string_view, AnimProperty> names[] = {
        {"localPosition.x", AnimProperty::LocalPositionX},
        {"localPosition.y", AnimProperty::LocalPositionY},
        {"localPosition.z", AnimProperty::LocalPositionZ},
        {"localEulerAngles.x", AnimProperty::LocalEulerX},
        {"localEulerAngles.y", AnimProperty::LocalEulerY},
        {"localEulerAngles.z", AnimProperty::LocalEulerZ},
        {"localScale.x", AnimProperty::LocalScaleX},
        {"localScale.y", AnimProperty::LocalScaleY},
        {"localScale.z", AnimProperty::LocalScaleZ},
        {"anchoredPosition.x", AnimProperty::AnchoredPositionX},
        {"anchoredPosition.y", AnimProperty::AnchoredPositionY},
        {"sizeDelta.x", AnimProperty::SizeDeltaX},
        {"sizeDelta.y", AnimProperty::SizeDeltaY},
        {"color.r", AnimProperty::ColorR},
        {"color.g", AnimProperty::ColorG},
        {"color.b", AnimProperty::ColorB},
        {"color.a", AnimProperty::ColorA},
        {"alpha", AnimProperty::Alpha},
    };
    for (auto& [name, p] : names)
        if (name == t) {
            out = p;
            return true;
        }
    return false;
}

// Changes a single component by reading the whole value, replacing one element and setting it
// back, so the other axes or channels keep what they had. The element index is the distance from
// the group's first enumerator, so the enumerators of a group must stay consecutive and in x, y, z
// or r, g, b, a order.
void WriteAnimProperty(GameObject& go, AnimProperty p, float v) {
    Transform* t = go.GetTransform();
    // Takes the vector by value, so the edit is made on a copy and reaches the object only through
    // the setter.
    auto setComponent = [v](auto vec, int i) {
        vec[i] = v;
        return vec;
    };
    switch (p) {
    case AnimProperty::LocalPositionX:
    case AnimProperty::LocalPositionY:
    case AnimProperty::LocalPositionZ:
        // Here the enumerator itself is the index, which relies on LocalPositionX being 0.
        t->SetLocalPosition(setComponent(t->GetLocalPosition(), static_cast<int>(p) - 0));
        return;
    case AnimProperty::LocalEulerX:
    case AnimProperty::LocalEulerY:
    case AnimProperty::LocalEulerZ:
        t->SetLocalEulerAngles(
            setComponent(t->GetLocalEulerAngles(), static_cast<int>(p) - static_cast<int>(AnimProperty::LocalEulerX)));
        return;
    case AnimProperty::LocalScaleX:
    case AnimProperty::LocalScaleY:
    case AnimProperty::LocalScaleZ:
        t->SetLocalScale(
            setComponent(t->GetLocalScale(), static_cast<int>(p) - static_cast<int>(AnimProperty::LocalScaleX)));
        return;
    case AnimProperty::AnchoredPositionX:
    case AnimProperty::AnchoredPositionY:
        // Anchored position and size exist only on a RectTransform; on a plain Transform the curve
        // has no effect.
        if (auto* rt = go.GetRectTransform())
            rt->SetAnchoredPosition(setComponent(
                rt->AnchoredPosition(), static_cast<int>(p) - static_cast<int>(AnimProperty::AnchoredPositionX)));
        return;
    case AnimProperty::SizeDeltaX:
    case AnimProperty::SizeDeltaY:
        if (auto* rt = go.GetRectTransform())
            rt->SetSizeDelta(
                setComponent(rt->SizeDelta(), static_cast<int>(p) - static_cast<int>(AnimProperty::SizeDeltaX)));
        return;
    case AnimProperty::ColorR:
    case AnimProperty::ColorG:
    case AnimProperty::ColorB:
    case AnimProperty::ColorA:
        if (auto* g = go.GetComponent<Graphic>()) {
            Color c = g->GetColor();
            // The pointers are in enumerator order, so ColorB, two after ColorR, selects c.b.
            float* ch[] = {&c.r, &c.g, &c.b, &c.a};
            *ch[static_cast<int>(p) - static_cast<int>(AnimProperty::ColorR)] = v;
            g->SetColor(c);
        }
        return;
    case AnimProperty::Alpha:
        // A CanvasGroup takes precedence and the Graphic's own alpha is then left alone. The
        // Graphic is used only when the object has no group.
        if (auto* cg = go.GetComponent<CanvasGroup>()) {
            cg->SetAlpha(v);
        } else if (auto* g = go.GetComponent<Graphic>()) {
            Color c = g->GetColor();
            c.a = v;
            g->SetColor(c);
        }
        return;
    }
}

// Mirrors WriteAnimProperty. It returns false and leaves v unwritten when the object lacks the
// component that holds the property, so v may be used only after true.
bool ReadAnimProperty(GameObject& go, AnimProperty p, float& v) {
    Transform* t = go.GetTransform();
    const int i = static_cast<int>(p);
    switch (p) {
    case AnimProperty::LocalPositionX:
    case AnimProperty::LocalPositionY:
    case AnimProperty::LocalPositionZ:
        v = t->GetLocalPosition()[i - static_cast<int>(AnimProperty::LocalPositionX)];
        return true;
    case AnimProperty::LocalEulerX:
    case AnimProperty::LocalEulerY:
    case AnimProperty::LocalEulerZ:
        v = t->GetLocalEulerAngles()[i - static_cast<int>(AnimProperty::LocalEulerX)];
        return true;
    case AnimProperty::LocalScaleX:
    case AnimProperty::LocalScaleY:
    case AnimProperty::LocalScaleZ:
        v = t->GetLocalScale()[i - static_cast<int>(AnimProperty::LocalScaleX)];
        return true;
    case AnimProperty::AnchoredPositionX:
    case AnimProperty::AnchoredPositionY:
        if (auto* rt = go.GetRectTransform()) {
            v = rt->AnchoredPosition()[i - static_cast<int>(AnimProperty::AnchoredPositionX)];
            return true;
        }
        return false;
    case AnimProperty::SizeDeltaX:
    case AnimProperty::SizeDeltaY:
        if (auto* rt = go.GetRectTransform()) {
            v = rt->SizeDelta()[i - static_cast<int>(AnimProperty::SizeDeltaX)];
            return true;
        }
        return false;
    case AnimProperty::ColorR:
    case AnimProperty::ColorG:
    case AnimProperty::ColorB:
    case AnimProperty::ColorA:
        if (auto* g = go.GetComponent<Graphic>()) {
            Color c = g->GetColor();
            const float ch[] = {c.r, c.g, c.b, c.a};
            v = ch[i - static_cast<int>(AnimProperty::ColorR)];
            return true;
        }
        return false;
    case AnimProperty::Alpha:
        // The same precedence as in WriteAnimProperty, so a value read here belongs to the
        // component that a later write changes.
        if (auto* cg = go.GetComponent<CanvasGroup>()) {
            v = cg->GetAlpha();
            return true;
        }
        if (auto* g = go.GetComponent<Graphic>()) {
            v = g->GetColor().a;
            return true;
        }
        return false;
    }
    return false;
}

// An empty path means the root itself. Returns nullptr when nothing lies at the path, which the
// sampling methods take as a reason to skip the curve.
GameObject* FindAnimationTarget(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.GetTransform()->Find(path);
    return t ? t->GetGameObject() : nullptr;
}

// Writes in curve order, so if two curves drive the same property of the same object, the later
// one wins. Time is used as given; wrapping and clamping are up to the caller.
void AnimationClip::Sample(GameObject& root, float time) const {
    for (const Curve& c : curves)
        if (GameObject* target = FindAnimationTarget(root, c.path))
            WriteAnimProperty(*target, c.property, c.curve.Evaluate(time));
}

// Blends from the other clip towards this one: weight 0 gives the pose of from and weight 1 gives
// this clip's. Properties that only one of the clips animates are written at that clip's full
// value, whatever the weight. The weight is not clamped.
void AnimationClip::SampleBlended(GameObject& root, float time, const AnimationClip& from, float fromTime,
                                  float weight) const {
    // Curves pair up when both property and path text are equal; the first match is taken.
    auto find = [](const AnimationClip& clip, const Curve& like) -> const Curve* {
        for (const Curve& c : clip.curves)
            if (c.property == like.property && c.path == like.path) return &c;
        return nullptr;
    };
    for (const Curve& c : curves) {
        GameObject* target = FindAnimationTarget(root, c.path);
        if (!target) continue;
        float v = c.curve.Evaluate(time);
        if (const Curve* f = find(from, c))
            v = f->curve.Evaluate(fromTime) + (v - f->curve.Evaluate(fromTime)) * weight;
        WriteAnimProperty(*target, c.property, v);
    }
    // The second pass covers the curves that the first could not reach, those that exist only in
    // from.
    for (const Curve& f : from.curves)
        if (!find(*this, f))
            if (GameObject* target = FindAnimationTarget(root, f.path))
                WriteAnimProperty(*target, f.property, f.curve.Evaluate(fromTime));
}

// Returns nullptr only when the value is not an object. Lesser problems cost just the part
// concerned: an unknown wrap mode leaves the clip's mode as it was, and a curve of unknown
// property is dropped with a warning.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& d, const std::string& source) {
    if (!d.is_object()) {
        Log::Errorf("{}: an animation clip is not a JSON object", source);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = d.value("name", std::string());
    if (auto it = d.find("wrapMode"); it != d.end() && it->is_string())
        if (!ParseWrapMode(it->get<std::string>(), clip->wrapMode))
            Log::Warningf("{}: clip '{}' has an unknown wrap mode '{}'", source, clip->name, it->get<std::string>());
    float lastKey = 0;
    if (auto it = d.find("curves"); it != d.end() && it->is_array()) {
        for (const auto& c : *it) {
            if (!c.is_object()) continue;
            // Has no value until ParseAnimProperty succeeds, so the failure branch must leave
            // before it is read.
            AnimProperty prop;
            std::string propName = c.value("property", std::string());
            if (!ParseAnimProperty(propName, prop)) {
                Log::Warningf("{}: clip '{}' skips a curve of unknown property '{}'", source, clip->name, propName);
                continue;
            }
            Curve curve;
            curve.path = c.value("path", std::string());
            curve.property = prop;
            if (auto k = c.find("keys"); k != c.end()) curve.curve = ReadAnimationCurve(*k);
            // Tracks the latest end over the accepted curves: ends at 0.5 and 1.2 give 1.2.
            // Skipped curves do not count.
            lastKey = std::max(lastKey, curve.curve.EndTime());
            clip->curves.push_back(std::move(curve));
        }
    }
    clip->length = lastKey;
    // An explicit length replaces the computed one, even when it is shorter than the curves; a
    // negative one becomes 0.
    if (auto it = d.find("length"); it != d.end() && it->is_number()) clip->length = std::max(0.f, it->get<float>());
    return clip;
}

// Returns the same clip object for repeated loads of a path. Failures are not cached, so a later
// call tries the file again and logs again.
std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& assetPath) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<AnimationClip>> cache;
    {
        // The lock covers only the lookup, so reading and parsing do not hold up other threads.
        // Two threads that miss on the same path each parse it, and the later store stays in the
        // cache.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    }
    auto text = AssetPaths::ReadText(assetPath);
    if (!text) {
        Log::Errorf("Animation clip '{}' not found", assetPath);
        return nullptr;
    }
    // The false argument turns parse exceptions off; bad text gives a discarded value, which is
    // checked next.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) {
        Log::Errorf("Animation clip '{}' is not valid JSON", assetPath);
        return nullptr;
    }
    auto clip = FromJson(doc, assetPath);
    if (clip) {
        std::lock_guard lock(mutex);
        // The cache's own reference keeps the clip alive after its last user is gone, since
        // entries are never removed.
        cache[assetPath] = clip;
    }
    return clip;
}

} // namespace engine
