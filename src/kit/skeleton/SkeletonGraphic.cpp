/*
 * Draws a skeleton on a canvas through a SkeletonRig that holds its data, pose and tracks. Setting
 * an asset path only empties the rig; Awake or an explicit Initialize then reads the asset. After
 * that Update advances the tracks, and Draw refreshes the pose and adds a quad for each visible
 * picture. A null rig state means nothing is loaded, and both return early on it.
 */
#include "kit/skeleton/SkeletonGraphic.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

SkeletonGraphic::SkeletonGraphic() {
    m_RaycastTarget = false; // art, not a control
}

// The rig is rebuilt over the shared data rather than copied, so each graphic poses its own bones.
// A source that has only a path passes on the path, and the copy reads it in its own Awake.
SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& other)
    : engine::Graphic(other), timeScale(other.timeScale), m_DataAsset(other.m_DataAsset) {
    if (other.m_Rig.data) SetSkeletonData(other.m_Rig.data);
}

void SkeletonGraphic::SetSkeletonDataAsset(std::string assetPath) {
    m_DataAsset = std::move(assetPath);
    SetSkeletonData(nullptr);
}

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    m_Rig.Reset(std::move(data));
}

bool SkeletonGraphic::Initialize(bool overwrite) {
    return m_Rig.Initialize(m_DataAsset, overwrite, "SkeletonGraphic", GetName());
}

void SkeletonGraphic::Awake() {
    if (!m_Rig.state && !m_DataAsset.empty()) Initialize();
}

void SkeletonGraphic::Update() {
    if (!m_Rig.state || !m_Rig.state->IsAnimating()) return;
    m_Rig.state->Update(engine::Time::DeltaTime() * timeScale);
}

void SkeletonGraphic::Draw(engine::UIDrawContext& ctx) {
    if (!m_Rig.state) return;
    m_Rig.PoseIfStale();
    const auto& bones = m_Rig.data->Bones();
    for (int i : m_Rig.data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite || !b.sprite->texture) continue;
        const BonePose& pose = m_Rig.skeleton->Bone(i);
        engine::Color color = m_Color * pose.worldColor;
        if (color.a <= 0.f) continue;
        // Places the picture so that its pivot falls on the bone's origin: size 220 by 240 with
        // pivot (0.5, 0.1) spans x from -110 to 110 and y from -24 to 216.
        const float x0 = -b.pivot.x * b.size.x, y0 = -b.pivot.y * b.size.y;
        const float x1 = x0 + b.size.x, y1 = y0 + b.size.y;
        const engine::Vector2 corners[4] = {pose.world.Apply({x0, y0}), pose.world.Apply({x0, y1}),
                                            pose.world.Apply({x1, y1}), pose.world.Apply({x1, y0})};
        ctx.AddQuad(b.sprite->texture.get(), corners, b.sprite->UvRect(), color);
    }
}

void SkeletonGraphic::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    engine::Graphic::Deserialize(data, context);
    if (auto it = data.find("skeletonData"); it != data.end() && it->is_string())
        SetSkeletonDataAsset(it->get<std::string>());
    if (auto it = data.find("timeScale"); it != data.end() && it->is_number()) timeScale = it->get<float>();
}

} // namespace kit
