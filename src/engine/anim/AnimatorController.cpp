/*
 * Builds a controller from JSON and resolves its names to indices, so that the animator needn't
 * compare strings while it plays. FromJson reads parameters first, then states, then transitions,
 * because each transition looks up states and parameters already stored. Between states and
 * transitions it gathers the properties that the clips drive and marks which state drives which. A
 * faulty parameter, state or transition is dropped with a warning, while a document that isn't an
 * object or has no usable state gives nullptr.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// Returns the position in states, which transitions and the animator keep as a state's identity;
// reordering the list afterwards would break them. -1 means not found.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
bool ParseType(std::string_view t, AnimatorParameterType& out) {
    if (t == "Float")
        out = AnimatorParameterType::Float;
    else if (t == "Int")
        out = AnimatorParameterType::Int;
    else if (t == "Bool")
        out = AnimatorParameterType::Bool;
    else if (t == "Trigger")
        out = AnimatorParameterType::Trigger;
    else
        return false;
    return true;
}

bool ParseMode(std::string_view t, AnimatorConditionMode& out) {
    static const std::pair<std::string_view, AnimatorConditionMode> names[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual},
    };
    for (auto& [n, m] : names)
        if (n == t) {
            out = m;
            return true;
        }
    return false;
}

// Says whether a condition makes sense for a parameter's type. Equals and NotEqual are for Int
// only, which suits the animator's test, since that compares whole numbers.
bool ModeFits(AnimatorConditionMode m, AnimatorParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    switch (m) {
    case M::If:
    case M::IfNot:
        return t == T::Bool || t == T::Trigger;
    case M::Greater:
    case M::Less:
        return t == T::Int || t == T::Float;
    case M::Equals:
    case M::NotEqual:
        return t == T::Int;
    }
    return false;
}

float Number(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    // Lets a Bool parameter be written with true or false as its default, stored as 1 or 0.
    if (it->is_boolean()) return it->get<bool>() ? 1.f : 0.f;
    return it->is_number() ? it->get<float>() : fallback;
}
} // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& d, const std::string& source) {
    if (!d.is_object()) {
        Log::Errorf("{}: an animator controller is not a JSON object", source);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (auto it = d.find("parameters"); it != d.end() && it->is_array()) {
        for (const auto& p : *it) {
            AnimatorParameter param;
            // value() throws on anything but an object, so other entries get empty strings here
            // and are left out below.
            param.name = p.is_object() ? p.value("name", std::string()) : std::string();
            std::string type = p.is_object() ? p.value("type", std::string()) : std::string();
            if (param.name.empty() || !ParseType(type, param.type)) {
                Log::Warningf("{}: animator parameter {} has no name or an unknown type; it is left out", source,
                              p.dump());
                continue;
            }
            if (c->FindParameter(param.name) >= 0) {
                Log::Warningf("{}: animator parameter '{}' is given twice; the first counts", source, param.name);
                continue;
            }
            param.defaultValue = Number(p, "default", 0.f);
            c->parameters.push_back(std::move(param));
        }
    }
    if (auto it = d.find("states"); it != d.end() && it->is_array()) {
        for (const auto& s : *it) {
            AnimatorState state;
            state.name = s.is_object() ? s.value("name", std::string()) : std::string();
            if (state.name.empty()) {
                Log::Warningf("{}: an animator state has no name; it is left out", source);
                continue;
            }
            if (c->FindState(state.name) >= 0) {
                Log::Warningf("{}: animator state '{}' is given twice; the first counts", source, state.name);
                continue;
            }
            // A string is an asset path, anything else is read as an inline clip. If loading fails
            // the state is kept without a clip, so transitions to it still work.
            if (auto clip = s.find("clip"); clip != s.end()) {
                if (clip->is_string())
                    state.clip = AnimationClip::LoadAsset(clip->get<std::string>());
                else
                    state.clip = AnimationClip::FromJson(*clip, source);
            }
            state.speed = Number(s, "speed", 1.f);
            state.loop =
                state.clip && (state.clip->wrapMode == WrapMode::Loop || state.clip->wrapMode == WrapMode::PingPong);
            // An explicit "loop" overrides what the clip's wrap mode says. Without it, only Loop
            // and PingPong clips repeat.
            if (auto l = s.find("loop"); l != s.end() && l->is_boolean()) state.loop = l->get<bool>();
            c->states.push_back(std::move(state));
        }
    }
    // From here on there is at least one state, which makes index 0 a valid default state.
    if (c->states.empty()) {
        Log::Errorf("{}: an animator controller has no states", source);
        return nullptr;
    }
    // Collects each path and property pair once over all states. This must finish before the next
    // loop, which sizes every state's drives by the full list. If one state keys localScale.x and
    // another alpha, there are two bindings, and the first state's drives are true, false.
    for (const AnimatorState& state : c->states) {
        if (!state.clip) continue;
        for (const AnimationClip::Curve& curve : state.clip->curves) {
            bool known = std::any_of(c->bindings.begin(), c->bindings.end(), [&](const AnimatorBinding& b) {
                return b.path == curve.path && b.property == curve.property;
            });
            if (!known) c->bindings.push_back({curve.path, curve.property});
        }
    }
    for (AnimatorState& state : c->states) {
        state.drives.assign(c->bindings.size(), false);
        if (!state.clip) continue;
        for (size_t i = 0; i < c->bindings.size(); ++i)
            for (const AnimationClip::Curve& curve : state.clip->curves)
                if (curve.path == c->bindings[i].path && curve.property == c->bindings[i].property)
                    state.drives[i] = true;
    }
    if (auto it = d.find("defaultState"); it != d.end() && it->is_string()) {
        int i = c->FindState(it->get<std::string>());
        if (i < 0)
            Log::Warningf("{}: animator default state '{}' is not a state; '{}' is used", source,
                          it->get<std::string>(), c->states.front().name);
        // An unknown name gives -1, which becomes 0, the first state.
        c->defaultState = std::max(i, 0);
    }
    if (auto it = d.find("transitions"); it != d.end() && it->is_array()) {
        // Kept apart so that the Any State transitions can go in front while each group keeps its
        // file order. The animator starts the first one that can fire, so the order is the
        // priority.
        std::vector<AnimatorTransition> any, own;
        for (const auto& t : *it) {
            if (!t.is_object()) continue;
            AnimatorTransition tr;
            std::string from = t.value("from", std::string("Any"));
            std::string to = t.value("to", std::string());
            // "Any" is tested before the states are searched, so a state with that name can't be a
            // source of its own. A transition without "from" counts as Any.
            tr.from = from == "Any" ? AnimatorTransition::kAnyState : c->FindState(from);
            tr.to = c->FindState(to);
            if ((tr.from < 0 && from != "Any") || tr.to < 0) {
                Log::Warningf("{}: animator transition '{}' -> '{}' names an unknown state; it is left out", source,
                              from, to);
                continue;
            }
            bool ok = true;
            if (auto conds = t.find("conditions"); conds != t.end() && conds->is_array()) {
                for (const auto& k : *conds) {
                    AnimatorCondition cond;
                    std::string param = k.is_object() ? k.value("parameter", std::string()) : std::string();
                    std::string mode = k.is_object() ? k.value("mode", std::string("If")) : std::string();
                    cond.parameter = c->FindParameter(param);
                    // The lookup is checked first, because ModeFits uses the index to read the
                    // parameter's type.
                    if (cond.parameter < 0 || !ParseMode(mode, cond.mode) ||
                        !ModeFits(cond.mode, c->parameters[static_cast<size_t>(cond.parameter)].type)) {
                        Log::Warningf("{}: animator transition '{}' -> '{}' has a condition {} that can't be tested; "
                                      "the transition is left out",
                                      source, from, to, k.dump());
                        // One bad condition drops the whole transition. Leaving out just the
                        // condition would let the transition fire more easily than the data asks
                        // for.
                        ok = false;
                        break;
                    }
                    cond.threshold = Number(k, "threshold", 0.f);
                    tr.conditions.push_back(cond);
                }
            }
            if (!ok) continue;
            if (auto h = t.find("hasExitTime"); h != t.end() && h->is_boolean()) tr.hasExitTime = h->get<bool>();
            // Fields that aren't given keep the defaults of AnimatorTransition. Negative times
            // become 0, and the offset is held between 0 and 1.
            tr.exitTime = std::max(0.f, Number(t, "exitTime", tr.exitTime));
            tr.duration = std::max(0.f, Number(t, "duration", tr.duration));
            if (auto f = t.find("fixedDuration"); f != t.end() && f->is_boolean()) tr.fixedDuration = f->get<bool>();
            tr.offset = std::clamp(Number(t, "offset", tr.offset), 0.f, 1.f);
            if (auto f = t.find("canTransitionToSelf"); f != t.end() && f->is_boolean())
                tr.canTransitionToSelf = f->get<bool>();
            // With nothing to wait for, it would fire on the first update in its source state.
            if (!tr.hasExitTime && tr.conditions.empty()) {
                Log::Warningf("{}: animator transition '{}' -> '{}' has neither exit time nor a condition; it is "
                              "left out",
                              source, from, to);
                continue;
            }
            (tr.from == AnimatorTransition::kAnyState ? any : own).push_back(std::move(tr));
        }
        c->transitions = std::move(any);
        c->transitions.insert(c->transitions.end(), own.begin(), own.end());
    }
    return c;
}

} // namespace engine
