#include "engine/particles/ParticleSystemRenderer.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

void ParticleSystemRenderer::Draw(DrawList& out, const RenderView& view) {
    ParticleSystem* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0) return;
    if (GameObject* go = GetGameObject(); go && !(view.cullingMask & (1 << go->Layer()))) return;

    Matrix4x4 toWorld = ps->SimulationToWorld();
    // Screen pixels per world unit at a point, measured along the world's x axis; the same
    // everywhere for an orthographic view.
    auto pixelsPerUnit = [&view](Vector3 world, Vector3 screen) {
        Vector3 d = view.WorldToScreen(world + Vector3{1, 0, 0}) - screen;
        return Vector2(d.x, d.y).Magnitude();
    };
    const float sizeScale = ps->ScaleFactor();
    float orthoPixels = 0;
    if (!view.perspective) {
        Vector3 o = toWorld.MultiplyPoint({});
        orthoPixels = pixelsPerUnit(o, view.WorldToScreen(o));
    }

    const auto& sheet = ps->textureSheetAnimation;
    const bool useSheet = sheet.enabled;
    const bool spriteFrames = useSheet && !sheet.sprites.empty();
    Texture2D* baseTexture = m_Sprite ? m_Sprite->texture.get() : nullptr;
    Rect baseUv = m_Sprite ? m_Sprite->UvRect() : Rect{0, 0, 1, 1};
    int tilesX = std::max(1, sheet.tilesX), tilesY = std::max(1, sheet.tilesY);

    for (const Particle& p : ps->Particles()) {
        Vector3 world = toWorld.MultiplyPoint(p.position);
        Vector3 c = view.WorldToScreen(world);
        if (view.perspective && c.z <= 0) continue; // behind the camera
        float ppu = view.perspective ? pixelsPerUnit(world, c) : orthoPixels;
        float half = ps->SizeOf(p) * sizeScale * ppu * 0.5f;
        if (half <= 0.f) continue;
        float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        auto corner = [&](float x, float y) { return Vector2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
        Vector2 corners[4] = {corner(-half, -half), corner(-half, half), corner(half, half), corner(half, -half)};

        Texture2D* tex = baseTexture;
        Rect uv = baseUv;
        if (useSheet) {
            int frame = ps->FrameOf(p);
            if (spriteFrames) {
                const auto& s = sheet.sprites[static_cast<size_t>(frame)];
                tex = s ? s->texture.get() : nullptr;
                uv = s ? s->UvRect() : Rect{0, 0, 1, 1};
            } else {
                // Tiles run row by row from the top left; uv rows run bottom up.
                int col = frame % tilesX, row = frame / tilesX;
                float w = baseUv.width / static_cast<float>(tilesX), h = baseUv.height / static_cast<float>(tilesY);
                uv = {baseUv.x + w * static_cast<float>(col), baseUv.y + h * static_cast<float>(tilesY - 1 - row), w,
                      h};
            }
        }
        out.AddQuad(tex, corners, uv, Color32::FromColor(ps->ColorOf(p)), view.clip, m_Blend);
    }
}

void ParticleSystemRenderer::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Renderer::Deserialize(d, ctx);
    if (auto it = d.find("sprite"); it != d.end() && it->is_string())
        m_Sprite = Sprite::LoadAsset(it->get<std::string>());
    if (auto it = d.find("blend"); it != d.end() && it->is_string()) {
        if (*it == "Additive")
            m_Blend = BlendMode::Additive;
        else if (*it == "Alpha")
            m_Blend = BlendMode::Alpha;
        else
            Log::Warningf("{}: unknown blend '{}' on '{}'", ctx.source, it->get<std::string>(), GetName());
    }
}

} // namespace engine
