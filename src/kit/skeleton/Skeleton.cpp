/*
 * Keeps one pose per bone of the shared data, in the same index order, and turns local poses into
 * skeleton-space ones. Callers change the local values first and then run UpdateWorldTransform,
 * since writing a local value recomputes nothing by itself. Resetting to the setup pose does both
 * steps.
 */
#include "kit/skeleton/Skeleton.h"

#include <cmath>

namespace kit {

// With 90 degrees and scales 2 and 1, the point (1, 0) scales to (2, 0) and turns to (0, 2) before
// x and y are added.
Affine2D Affine2D::TRS(float x, float y, float degrees, float scaleX, float scaleY) {
    const float r = degrees * 3.14159265358979323846f / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * scaleX, -sn * scaleY, sn * scaleX, cs * scaleY, x, y};
}

// The right-hand transform acts first, so parent.world * local takes a point from the bone to
// skeleton space.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d,        c * o.a + d * o.c,
            c * o.b + d * o.d, a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {
    // Must precede SetToSetupPose, which indexes m_Bones by the data's bones.
    m_Bones.resize(m_Data->Bones().size());
    SetToSetupPose();
}

const BonePose* Skeleton::FindBone(std::string_view name) const {
    int i = m_Data->FindBone(name);
    return i < 0 ? nullptr : &m_Bones[static_cast<size_t>(i)];
}

void Skeleton::SetToSetupPose() {
    const auto& bones = m_Data->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        BonePose& p = m_Bones[i];
        const BoneData& b = bones[i];
        p.x = b.x;
        p.y = b.y;
        p.rotation = b.rotation;
        p.scaleX = b.scaleX;
        p.scaleY = b.scaleY;
        p.color = b.color;
    }
    UpdateWorldTransform();
}

void Skeleton::UpdateWorldTransform() {
    const auto& bones = m_Data->Bones();
    // Parents come before their children in the data, so one pass in order is enough.
    for (size_t i = 0; i < bones.size(); ++i) {
        BonePose& p = m_Bones[i];
        Affine2D local = Affine2D::TRS(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        if (bones[i].parent >= 0) {
            const BonePose& parent = m_Bones[static_cast<size_t>(bones[i].parent)];
            p.world = parent.world * local;
            p.worldColor = parent.worldColor * p.color;
        } else {
            p.world = local;
            p.worldColor = p.color;
        }
    }
}

} // namespace kit
