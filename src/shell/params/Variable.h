#pragma once
// The kinds of value a parameter bag holds (RefParams.h). A value keeps the kind it was written
// with, and a read names the kind it expects: a key written as one kind reads as nothing under
// any other, even where the C++ types would convert.
//
//   int32_t, int64_t, uint32_t, float ("single"), bool, std::string, engine::Vector2,
//   engine::Vector3   the framework's kinds
//   VarObject         any value (std::any), for the untyped Set and Get
//   VarFloat          the game's float: a kind of its own, apart from float
//   VarAction         a callback without arguments ("LangChangedCb")
//   VarVector3Array   a list of 3-vectors
//
// "BrushScale" travels as a float; "Duration", "FontSize", "LifeTime", "MoveDuration",
// "StartDelay" and "RemainingTime" travel as VarFloat.
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Math.h"

namespace shell {

struct VarFloat {
    float Value = 0.f;
    VarFloat() = default;
    VarFloat(float value) : Value(value) {}
    operator float() const { return Value; }
};

struct VarAction {
    std::function<void()> Value;
    VarAction() = default;
    VarAction(std::function<void()> value) : Value(std::move(value)) {}
    explicit operator bool() const { return static_cast<bool>(Value); }
    // Does nothing for an empty action.
    void operator()() const {
        if (Value) Value();
    }
};

struct VarVector3Array {
    std::vector<engine::Vector3> Value;
    VarVector3Array() = default;
    VarVector3Array(std::vector<engine::Vector3> value) : Value(std::move(value)) {}
};

using VarObject = std::any;

using Variable = std::variant<int32_t, int64_t, uint32_t, float, VarFloat, bool, std::string, engine::Vector2,
                              engine::Vector3, VarObject, VarAction, VarVector3Array>;

namespace detail {
template <class T, class V> struct IsAlternative;
template <class T, class... A> struct IsAlternative<T, std::variant<A...>> : std::disjunction<std::is_same<T, A>...> {};
} // namespace detail

// One of the kinds above, exactly.
template <class T>
concept VariableKind = detail::IsAlternative<T, Variable>::value;

} // namespace shell
