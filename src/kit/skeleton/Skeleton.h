#pragma once
// A posed instance of skeleton data: each bone's current local transform and colour, and its
// transform and colour in skeleton space once UpdateWorldTransform has run. Animations write
// the local values (see AnimationState.h); the graphic reads the world ones.
#include <memory>
#include <vector>

#include "kit/skeleton/SkeletonData.h"

namespace kit {

// A 2D affine transform: (x, y) → (a x + b y + tx, c x + d y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // Translate, then rotate (degrees counter-clockwise), then scale, applied to a point scale first.
    static Affine2D TRS(float x, float y, float degrees, float scaleX, float scaleY);
    Affine2D operator*(const Affine2D& o) const;
    engine::Vector2 Apply(engine::Vector2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
};

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    engine::Color color = engine::Color::White();
    Affine2D world;
    engine::Color worldColor = engine::Color::White();
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *m_Data; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return m_Data; }
    int BoneCount() const { return static_cast<int>(m_Bones.size()); }
    BonePose& Bone(int index) { return m_Bones[static_cast<size_t>(index)]; }
    const BonePose& Bone(int index) const { return m_Bones[static_cast<size_t>(index)]; }
    // nullptr when there is no bone of that name.
    const BonePose* FindBone(std::string_view name) const;

    // Every bone back to the transform and colour its data gives it (then world values updated).
    void SetToSetupPose();
    // Recomputes the world values from the local ones, parents first.
    void UpdateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<BonePose> m_Bones;
};

} // namespace kit
