#pragma once
// A keyframe clip: curves that drive one number each on the clip's object or on a child of it
// (named by a path relative to the object, "" for the object itself). The properties a clip
// can key are the transform's local position, Euler angles and scale, a UI rectangle's anchored
// position and size, a UI graphic's colour, and an alpha (a canvas group's when the object has
// one, else the graphic's).
//
// Clip JSON (inline in an Animation component or in a ".anim" asset):
//   { "name": "Open", "length": 0.5, "wrapMode": "Once",
//     "curves": [ { "path": "Panel", "property": "localScale.x", "keys": [[0, 0], [0.5, 1]] } ] }
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace engine {

class GameObject;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };
// "Once", "Loop", "PingPong", "ClampForever", "Default"; false when unknown.
bool ParseWrapMode(std::string_view text, WrapMode& out);

enum class AnimProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerX,
    LocalEulerY,
    LocalEulerZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Alpha,
};
// "localPosition.x", "localEulerAngles.z", "localScale.y", "anchoredPosition.x", "sizeDelta.y",
// "color.r" .. "color.a", "alpha"; false when unknown.
bool ParseAnimProperty(std::string_view text, AnimProperty& out);

// The object (path "" is root itself) a curve drives; nullptr when the path finds nothing.
GameObject* FindAnimationTarget(GameObject& root, const std::string& path);
// A keyable property's value on an object; false when the object lacks the component.
bool ReadAnimProperty(GameObject& object, AnimProperty property, float& value);
// Writes it; nothing happens when the object lacks the component.
void WriteAnimProperty(GameObject& object, AnimProperty property, float value);

class AnimationClip {
public:
    struct Curve {
        std::string path;
        AnimProperty property = AnimProperty::LocalPositionX;
        AnimationCurve curve;
    };

    std::string name;
    // Seconds; when not given, the time of the last key of any curve.
    float length = 0;
    WrapMode wrapMode = WrapMode::Default;
    std::vector<Curve> curves;

    // Writes every curve's value at time onto the objects under root. Curves whose object or
    // component is missing are skipped.
    void Sample(GameObject& root, float time) const;
    // Writes the blend of `from` at fromTime and this clip at time: weight 0 is all `from`,
    // 1 all this clip, curve by curve (matched by path and property). A curve that only one
    // of the two clips has takes that clip's value.
    void SampleBlended(GameObject& root, float time, const AnimationClip& from, float fromTime, float weight) const;

    // nullptr with an error line naming source when the document is not a clip object.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& doc, const std::string& source);
    // A ".anim" asset through the asset root, cached; nullptr with an error line when missing or bad.
    static std::shared_ptr<AnimationClip> LoadAsset(const std::string& assetPath);
};

} // namespace engine
