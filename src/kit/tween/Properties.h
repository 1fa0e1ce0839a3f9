#pragma once
// The tweenable properties of engine components, in one table that the shortcuts
// (Shortcuts.h) and the game's tween sequence component both build on: for each property, the
// component type it lives on, how many numbers it has, whether whole-number snapping applies
// to it, and how to read and write it as four floats (the value in the first components).
//
// Parts of a bigger property (MoveX of Move, Fade of Color, AnchorPos of AnchorPos3D) name
// that property as their base and the first component they cover, so that code following
// several steps on one target can tell when two steps touch the same numbers.
//
// The first 28 values are the step kinds of the tween sequence, in its order.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Component;
}

namespace kit {

enum class TweenProperty : int32_t {
    Move = 0,             // world position (transform; 3)
    MoveX = 1,            // (transform; 1)
    MoveY = 2,            // (transform; 1)
    MoveZ = 3,            // (transform; 1)
    LocalMove = 4,        // local position (transform; 3)
    LocalMoveX = 5,       // (transform; 1)
    LocalMoveY = 6,       // (transform; 1)
    LocalMoveZ = 7,       // (transform; 1)
    Scale = 8,            // local scale (transform; 3)
    ScaleX = 9,           // (transform; 1)
    ScaleY = 10,          // (transform; 1)
    ScaleZ = 11,          // (transform; 1)
    Rotate = 12,          // world Euler angles (transform; 3)
    LocalRotate = 13,     // local Euler angles (transform; 3)
    AnchorPos = 14,       // anchored position (UI rectangle; 2)
    AnchorPosX = 15,      // (UI rectangle; 1)
    AnchorPosY = 16,      // (UI rectangle; 1)
    AnchorPosZ = 17,      // anchored 3D position z (UI rectangle; 1)
    AnchorPos3D = 18,     // anchored 3D position (UI rectangle; 3)
    Color = 19,           // colour (UI graphic; 4)
    Fade = 20,            // colour alpha (UI graphic; 1)
    CanvasGroupFade = 21, // group alpha (canvas group; 1)
    FillAmount = 22,      // fill amount (UI image; 1)
    FlexibleSize = 23,    // flexible width and height (layout element; 2)
    MinSize = 24,         // minimum width and height (layout element; 2)
    PreferredSize = 25,   // preferred width and height (layout element; 2)
    SizeDelta = 26,       // size delta (UI rectangle; 2)
    Value = 27,           // slider value (UI slider; 1)
    TextMeshFade = 28,    // colour alpha (world text; 1)
    BodyPosition = 29,    // position (2D physics body; 2), written through MovePosition
};
inline constexpr int kTweenPropertyCount = 30;

struct TweenPropertyInfo {
    std::string_view name; // the enumerator's name
    int components = 1;    // 1..4
    bool snapping = false; // whole-number snapping applies
    bool rotation = false; // Euler angles
    TweenProperty base;    // the whole property this is part of (itself when whole)
    int first = 0;         // its first component within base
    // Whether the component is of the property's type (a null one is not).
    bool (*accepts)(const engine::Component*);
    // Read and write; only for a component the property accepts.
    engine::Vector4 (*get)(engine::Component*);
    void (*set)(engine::Component*, engine::Vector4);
};

bool IsValidTweenProperty(TweenProperty property);
// The table row; property must be valid.
const TweenPropertyInfo& PropertyInfo(TweenProperty property);
// The property's value on c; nothing when the property is invalid or c is not of its type.
std::optional<engine::Vector4> ReadProperty(TweenProperty property, engine::Component* c);
// false (nothing written) in the same cases.
bool WriteProperty(TweenProperty property, engine::Component* c, engine::Vector4 value);

} // namespace kit
