#include "kit/skeleton/SkeletonGraphic.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

SkeletonGraphic::SkeletonGraphic() {
    m_RaycastTarget = false; // art, not a control
}

SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& other)
    : engine::Graphic(other), timeScale(other.timeScale), m_DataAsset(other.m_DataAsset) {
    if (other.m_Data) SetSkeletonData(other.m_Data);
}

void SkeletonGraphic::SetSkeletonDataAsset(std::string assetPath) {
    m_DataAsset = std::move(assetPath);
    SetSkeletonData(nullptr);
}

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    m_Data = std::move(data);
    if (m_Data) {
        m_Skeleton = std::make_unique<Skeleton>(m_Data);
        m_State = std::make_unique<AnimationState>(m_Data);
    } else {
        m_Skeleton.reset();
        m_State.reset();
    }
    m_PosedVersion = 0;
}

bool SkeletonGraphic::Initialize(bool overwrite) {
    if (m_State && !overwrite) return true;
    if (m_DataAsset.empty()) {
        engine::Log::Errorf("SkeletonGraphic on '{}' names no skeleton data", GetName());
        return false;
    }
    std::string error;
    auto data = SkeletonData::LoadAsset(m_DataAsset, &error);
    if (!data) {
        engine::Log::Errorf("SkeletonGraphic on '{}': the skeleton couldn't be read: {}", GetName(), error);
        SetSkeletonData(nullptr);
        return false;
    }
    SetSkeletonData(std::move(data));
    return true;
}

void SkeletonGraphic::Awake() {
    if (!m_State && !m_DataAsset.empty()) Initialize();
}

void SkeletonGraphic::Update() {
    if (!m_State || !m_State->IsAnimating()) return;
    m_State->Update(engine::Time::DeltaTime() * timeScale);
}

void SkeletonGraphic::PoseIfStale() {
    if (m_PosedVersion == m_State->Version()) return;
    m_State->Apply(*m_Skeleton);
    m_PosedVersion = m_State->Version();
}

void SkeletonGraphic::Draw(engine::UIDrawContext& ctx) {
    if (!m_State) return;
    PoseIfStale();
    const auto& bones = m_Data->Bones();
    for (int i : m_Data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite || !b.sprite->texture) continue;
        const BonePose& pose = m_Skeleton->Bone(i);
        engine::Color color = m_Color * pose.worldColor;
        if (color.a <= 0.f) continue;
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
