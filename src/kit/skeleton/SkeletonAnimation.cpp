/*
 * Draws a posed skeleton as textured quads in the world and keeps its animation running. Update
 * only advances the tracks, while LocalBounds and Draw bring the pose up to date through m_Rig
 * when they need it. Deserialize just records names and settings; Awake then reads the data and
 * starts the first animation. Without a state in m_Rig, updating, measuring and drawing all return
 * early.
 */
#include "kit/skeleton/SkeletonAnimation.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

// m_Rig is left out of the initialiser list and given only the data pointer, so the copy does not
// share a skeleton or playing state with the original.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& other)
    : engine::Renderer(other), timeScale(other.timeScale), useUnscaledTime(other.useUnscaledTime),
      m_DataAsset(other.m_DataAsset), m_WakeAnimation(other.m_WakeAnimation), m_WakeLoop(other.m_WakeLoop),
      m_Color(other.m_Color), m_PixelsPerUnit(other.m_PixelsPerUnit) {
    if (other.m_Rig.data) SetSkeletonData(other.m_Rig.data);
}

void SkeletonAnimation::SetSkeletonDataAsset(std::string assetPath) {
    m_DataAsset = std::move(assetPath);
    SetSkeletonData(nullptr);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    m_Rig.Reset(std::move(data));
}

bool SkeletonAnimation::Initialize(bool overwrite) {
    return m_Rig.Initialize(m_DataAsset, overwrite, "SkeletonAnimation", GetName());
}

void SkeletonAnimation::SetPixelsPerUnit(float ppu) {
    if (ppu > 0.f) m_PixelsPerUnit = ppu;
}

void SkeletonAnimation::StartWakeAnimation() {
    if (!m_Rig.state || m_WakeAnimation.empty()) return;
    // Looked up first so that a wrong name gives a warning naming this object, and track 0 keeps
    // whatever it had.
    if (!m_Rig.data->FindAnimation(m_WakeAnimation)) {
        engine::Log::Warningf("SkeletonAnimation on '{}': no animation '{}'", GetName(), m_WakeAnimation);
        return;
    }
    m_Rig.state->SetAnimation(0, m_WakeAnimation, m_WakeLoop);
}

void SkeletonAnimation::Awake() {
    // Data set before waking, as on a clone, is kept rather than read again. If Initialize fails
    // there is no state, and StartWakeAnimation returns at once.
    if (!m_Rig.state && !m_DataAsset.empty()) Initialize();
    StartWakeAnimation();
}

void SkeletonAnimation::Update() {
    if (!m_Rig.state || !m_Rig.state->IsAnimating()) return;
    const float dt = useUnscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
    m_Rig.state->Update(dt * timeScale);
}

engine::Rect SkeletonAnimation::LocalBounds() {
    if (!m_Rig.state) return {};
    m_Rig.PoseIfStale();
    const float k = 1.f / m_PixelsPerUnit;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    const auto& bones = m_Rig.data->Bones();
    for (int i : m_Rig.data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite) continue;
        const BonePose& pose = m_Rig.skeleton->Bone(i);
        // The pivot is a fraction of the size: pivot (0.5, 0.5) with size 100 by 40 puts this
        // corner at (-50, -20) in the bone's own space.
        const float bx0 = -b.pivot.x * b.size.x, by0 = -b.pivot.y * b.size.y;
        for (engine::Vector2 c :
             {engine::Vector2{bx0, by0}, engine::Vector2{bx0, by0 + b.size.y}, engine::Vector2{bx0 + b.size.x, by0},
              engine::Vector2{bx0 + b.size.x, by0 + b.size.y}}) {
            const engine::Vector2 p = pose.world.Apply(c) * k;
            // The first corner seeds the box; starting from zeros would stretch it to the origin
            // even when every picture lies away from it.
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
    if (!m_Rig.state || m_Color.a <= 0.f) return;
    m_Rig.PoseIfStale();
    const engine::Matrix4x4& m = GetTransform()->LocalToWorld();
    const float k = 1.f / m_PixelsPerUnit;
    const auto& bones = m_Rig.data->Bones();
    for (int i : m_Rig.data->DrawOrder()) {
        const BoneData& b = bones[static_cast<size_t>(i)];
        if (!b.sprite || !b.sprite->texture) continue;
        const BonePose& pose = m_Rig.skeleton->Bone(i);
        const engine::Color color = m_Color * pose.worldColor;
        if (color.a <= 0.f) continue;
        const float x0 = -b.pivot.x * b.size.x, y0 = -b.pivot.y * b.size.y;
        const float x1 = x0 + b.size.x, y1 = y0 + b.size.y;
        // The corners run round the rectangle and must keep this order, because AddQuad pairs them
        // with the UV rectangle.
        const engine::Vector2 local[4] = {pose.world.Apply({x0, y0}), pose.world.Apply({x0, y1}),
                                          pose.world.Apply({x1, y1}), pose.world.Apply({x1, y0})};
        engine::Vector2 screen[4];
        bool behind = false;
        for (int c = 0; c < 4; ++c) {
            const engine::Vector3 s = view.WorldToScreen(m.MultiplyPoint({local[c].x * k, local[c].y * k, 0}));
            // In a perspective view one corner at or behind the eye drops the whole picture, since
            // its projected position is not usable; the quad is not cut.
            if (view.perspective && s.z <= 1e-4f) behind = true;
            screen[c] = {s.x, s.y};
        }
        if (behind) continue;
        out.AddQuad(b.sprite->texture.get(), screen, b.sprite->UvRect(), engine::Color32::FromColor(color), view.clip);
    }
}

void SkeletonAnimation::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    engine::Renderer::Deserialize(data, context);
    // This only stores the path and drops any skeleton; the file is read in Awake.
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
