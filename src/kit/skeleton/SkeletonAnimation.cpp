#include "kit/skeleton/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : engine::Renderer(other), timeScale(other.timeScale), useUnscaledTime(other.useUnscaledTime),
      m_DataAsset(other.m_DataAsset), m_WakeAnimation(other.m_WakeAnimation), m_WakeLoop(other.m_WakeLoop),
      m_Color(other.m_Color), m_PixelsPerUnit(other.m_PixelsPerUnit) {
    if (other.m_Data) SetSkeletonData(other.m_Data);
}

void SkeletonAnimation::SetSkeletonDataAsset(std::string assetPath) {
    m_DataAsset = std::move(assetPath);
    SetSkeletonData(nullptr);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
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

bool SkeletonAnimation::Initialize(bool overwrite) {
    if (m_State && !overwrite) return true;
    if (m_DataAsset.empty()) {
        engine::Log::Errorf("SkeletonAnimation on '{}' names no skeleton data", GetName());
        return false;
    }
    std::string error;
    auto data = SkeletonData::LoadAsset(m_DataAsset, &error);
    if (!data) {
        engine::Log::Errorf("SkeletonAnimation on '{}': the skeleton couldn't be read: {}", GetName(), error);
        SetSkeletonData(nullptr);
        return false;
    }
    SetSkeletonData(std::move(data));
    return true;
}

void SkeletonAnimation::SetPixelsPerUnit(float ppu) {
    if (ppu > 0.f) m_PixelsPerUnit = ppu;
}

void SkeletonAnimation::StartWakeAnimation() {
    if (!m_State || m_WakeAnimation.empty()) return;
    if (!m_Data->FindAnimation(m_WakeAnimation)) {
        engine::Log::Warningf("SkeletonAnimation on '{}': no animation '{}'", GetName(), m_WakeAnimation);
        return;
    }
    m_State->SetAnimation(0, m_WakeAnimation, m_WakeLoop);
}

void SkeletonAnimation::Awake() {
    if (!m_State && !m_DataAsset.empty()) Initialize();
    StartWakeAnimation();
}

void SkeletonAnimation::Update() {
    if (!m_State || !m_State->IsAnimating()) return;
    const float dt = useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    m_State->Update(dt * timeScale);
}

void SkeletonAnimation::PoseIfStale() {
    if (m_PosedVersion == m_State->Version()) return;
    m_State->Apply(*m_Skeleton);
    m_PosedVersion = m_State->Version();
}

engine::Rect SkeletonAnimation::LocalBounds() {
    if (!m_State) return {};
    PoseIfStale();
    const float k = 1.f / m_PixelsPerUnit;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto& bones = m_Data->Bones();
    for (int i : m_Data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite) continue;
        const BonePose& pose = m_Skeleton->Bone(i);
        const float bx0 = -b.pivot.x * b.size.x, by0 = -b.pivot.y * b.size.y;
        for (engine::Vector2 c :
             {engine::Vector2{bx0, by0}, engine::Vector2{bx0, by0 + b.size.y}, engine::Vector2{bx0 + b.size.x, by0},
              engine::Vector2{bx0 + b.size.x, by0 + b.size.y}}) {
            const engine::Vector2 p = pose.world.Apply(c) * k;
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return any ? engine::Rect::MinMax(x0, y0, x1, y1) : engine::Rect{};
}

void SkeletonAnimation::Draw(engine::DrawList& out, const engine::RenderView& view) {
    if (!m_State || m_Color.a <= 0.f) return;
    PoseIfStale();
    const engine::Matrix4x4& m = GetTransform()->LocalToWorld();
    const float k = 1.f / m_PixelsPerUnit;
    const auto& bones = m_Data->Bones();
    for (int i : m_Data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite || !b.sprite->texture) continue;
        const BonePose& pose = m_Skeleton->Bone(i);
        const engine::Color color = m_Color * pose.worldColor;
        if (color.a <= 0.f) continue;
        const float x0 = -b.pivot.x * b.size.x, y0 = -b.pivot.y * b.size.y;
        const float x1 = x0 + b.size.x, y1 = y0 + b.size.y;
        const engine::Vector2 local[4] = {pose.world.Apply({x0, y0}), pose.world.Apply({x0, y1}),
                                          pose.world.Apply({x1, y1}), pose.world.Apply({x1, y0})};
        engine::Vector2 screen[4];
        bool behind = false;
        for (int c = 0; c < 4; ++c) {
            const engine::Vector3 s = view.WorldToScreen(m.MultiplyPoint({local[c].x * k, local[c].y * k, 0}));
            if (view.perspective && s.z <= 1e-4f) behind = true;
            screen[c] = {s.x, s.y};
        }
        if (behind) continue;
        out.AddQuad(b.sprite->texture.get(), screen, b.sprite->UvRect(), engine::Color32::FromColor(color), view.clip);
    }
}

void SkeletonAnimation::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    engine::Renderer::Deserialize(data, context);
    if (auto it = data.find("skeletonData"); it != data.end() && it->is_string())
        SetSkeletonDataAsset(it->get<std::string>());
    if (auto it = data.find("pixelsPerUnit"); it != data.end() && it->is_number()) SetPixelsPerUnit(it->get<float>());
    if (auto it = data.find("timeScale"); it != data.end() && it->is_number()) timeScale = it->get<float>();
    if (auto it = data.find("useUnscaledTime"); it != data.end() && it->is_boolean()) useUnscaledTime = it->get<bool>();
    if (auto it = data.find("color"); it != data.end()) m_Color = engine::ReadColor(*it, m_Color);
    if (auto it = data.find("animation"); it != data.end() && it->is_string()) m_WakeAnimation = it->get<std::string>();
    if (auto it = data.find("loop"); it != data.end() && it->is_boolean()) m_WakeLoop = it->get<bool>();
}

} // namespace kit
