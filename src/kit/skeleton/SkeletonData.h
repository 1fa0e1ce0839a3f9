#pragma once
// Skeleton data: bones, the pictures they carry, and named animations that key the bones'
// transforms. Read from a JSON asset ("Assets/ZIVAvav/Skeletons/<name>.json"):
//
//   { "name": "Shenshou",
//     "bones": [ { "name": "root" },
//                { "name": "body", "parent": "root", "x": 0, "y": 40, "rotation": 0,
//                  "scaleX": 1, "scaleY": 1, "color": "#FFFFFFFF",
//                  "sprite": "Assets/ZIVAvav/Sprites/Shenshou/body.png",
//                  "size": [220, 240], "pivot": [0.5, 0.1] } ],
//     "drawOrder": ["tail", "body", ...],
//     "animations": { "shenshou": { "duration": 1.5, "bones": { "body": {
//         "translate": [ { "time": 0, "x": 0, "y": 300, "ease": "OutBounce" }, { "time": 0.6 } ],
//         "rotate":    [ { "time": 0, "angle": 10 } ],
//         "scale":     [ { "time": 0, "x": 0.2, "y": 0.2, "ease": "OutBack" } ],
//         "color":     [ { "time": 0, "color": "#FFFFFF00" } ] } } } } }
//
// Space: units are canvas pixels, y up, rotation in degrees counter-clockwise. A bone's
// transform is relative to its parent; a parent is listed before its children. A bone with a
// "sprite" draws it at "size" (default: the sprite's own pixel size) with the sprite's "pivot"
// point (fractions, default the centre) on the bone's origin. Pictures draw in "drawOrder",
// back to front; bones it leaves out follow in bone order; without it, bone order. A bone's
// colour multiplies into its children's, so fading a parent fades what hangs on it.
//
// Animation keys are relative to the setup pose: translate adds to the bone's position (x and
// y default to 0), rotate adds degrees, scale multiplies (default 1), colour replaces the
// bone's colour. Keys are in time order; before the first key the first key's value holds,
// after the last the last's. A key's "ease" (a tween ease name, default Linear) shapes the
// way to the next key. "duration" defaults to the time of the last key of the animation.
//
// Bad data never half-loads: any fault gives no data and an error naming the file and the
// place. A sprite that can't be found only leaves its bone without a picture (a warning).
// Limits: 1 MiB of text, 16 levels of nesting, 128 bones, 64 animations, 1,024 keys a timeline.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"
#include "kit/tween/Ease.h"

namespace kit {

class Skeleton;

struct BoneData {
    std::string name;
    int parent = -1; // index into the bones; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    engine::Color color = engine::Color::White();
    // The picture; no sprite path means the bone draws nothing.
    std::string spritePath;
    std::shared_ptr<engine::Sprite> sprite;
    engine::Vector2 size;
    engine::Vector2 pivot{0.5f, 0.5f};
};

class BoneAnimation {
public:
    enum class Channel { Translate, Rotate, Scale, Color };
    struct Key {
        float time = 0;
        float value[4] = {0, 0, 0, 0};
        Ease ease = Ease::Linear;
    };
    struct Timeline {
        int bone = 0;
        Channel channel = Channel::Translate;
        std::vector<Key> keys;
    };

    const std::string& Name() const { return m_Name; }
    float Duration() const { return m_Duration; }
    const std::vector<Timeline>& Timelines() const { return m_Timelines; }

    // Poses the keyed bones at `time` (seconds, clamped to the keys) over their setup values.
    void Apply(Skeleton& skeleton, float time) const;

private:
    friend class SkeletonData;
    std::string m_Name;
    float m_Duration = 0;
    std::vector<Timeline> m_Timelines;
};

class SkeletonData {
public:
    static constexpr size_t kMaxTextBytes = 1 << 20;
    static constexpr int kMaxDepth = 16;
    static constexpr size_t kMaxBones = 128;
    static constexpr size_t kMaxAnimations = 64;
    static constexpr size_t kMaxKeys = 1024;

    // Reads a document; nullptr with the reason in error (prefixed by source) when it is bad.
    static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& doc, const std::string& source,
                                                        std::string* error = nullptr);
    // Parses text first (bounded in size and nesting).
    static std::shared_ptr<const SkeletonData> FromText(std::string_view text, const std::string& source,
                                                        std::string* error = nullptr);
    // Reads an asset through the asset root; cached by path while anyone holds the data.
    static std::shared_ptr<const SkeletonData> LoadAsset(const std::string& assetPath, std::string* error = nullptr);

    const std::string& Name() const { return m_Name; }
    const std::vector<BoneData>& Bones() const { return m_Bones; }
    // Indices of the bones with pictures, back to front.
    const std::vector<int>& DrawOrder() const { return m_DrawOrder; }
    const std::vector<BoneAnimation>& Animations() const { return m_Animations; }
    // nullptr when there is no animation or bone of that name.
    const BoneAnimation* FindAnimation(std::string_view name) const;
    int FindBone(std::string_view name) const; // -1 when absent

private:
    std::string m_Name;
    std::vector<BoneData> m_Bones;
    std::vector<int> m_DrawOrder;
    std::vector<BoneAnimation> m_Animations;
};

} // namespace kit
