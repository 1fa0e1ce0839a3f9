/*
 * Turns live particles into screen-space triangles for the draw list. Draw takes the material's
 * tint and blend, maps each particle through the system's simulation matrix to the world and then
 * to the screen, and sizes and rotates it there, which is why every particle faces the camera.
 * Size, colour and frame are asked of the ParticleSystem on the same object, so this class holds
 * only the look. Deserialize fills that look from prefab data.
 */
#include "engine/particles/ParticleSystemRenderer.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {

// The fallback is built once, on the first call, and shared by every renderer without a material,
// so changing it through the returned pointer changes all of them.
const std::shared_ptr<Material>& ParticleSystemRenderer::GetMaterial() const {
    static const std::shared_ptr<Material> fallback =
        std::make_shared<Material>(Shader::Find("Particles/Standard Unlit"));
    return m_Material ? m_Material : fallback;
}

void ParticleSystemRenderer::Draw(DrawList& out, const RenderView& view) {
    ParticleSystem* ps = GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0) return;
    // The culling mask holds one bit per layer: layer 3 is drawn only if bit 8 is set. A renderer
    // without an object skips this test.
    if (GameObject* go = GetGameObject(); go && !(view.cullingMask & (1 << go->Layer()))) return;
    const Material& material = *GetMaterial();
    const Color tint = material.GetColor();
    // The tint's alpha multiplies each particle's, so at zero they would all come out with zero
    // alpha.
    if (tint.a <= 0.f) return;
    const BlendMode blend = material.Blend();

    Matrix4x4 toWorld = ps->SimulationToWorld();
    // Screen pixels per world unit at a point, measured along the world's x axis; the same
    // everywhere for an orthographic view.
    auto pixelsPerUnit = [&view](Vector3 world, Vector3 screen) {
        Vector3 d = view.WorldToScreen(world + Vector3{1, 0, 0}) - screen;
        return Vector2(d.x, d.y).Magnitude();
    };
    const float sizeScale = ps->ScaleFactor();
    float orthoPixels = 0;
    // One measurement at the system's origin serves all particles here; in perspective the scale
    // changes with depth and is taken per particle in the loop.
    if (!view.perspective) {
        Vector3 o = toWorld.MultiplyPoint({});
        orthoPixels = pixelsPerUnit(o, view.WorldToScreen(o));
    }

    const auto& sheet = ps->textureSheetAnimation;
    const bool useSheet = sheet.enabled;
    const bool spriteFrames = useSheet && !sheet.sprites.empty();
    Texture2D* baseTexture = m_Sprite ? m_Sprite->texture.get() : material.MainTexture().get();
    Rect baseUv = m_Sprite ? m_Sprite->UvRect() : Rect{0, 0, 1, 1};
    // At least one tile each way, because both counts are divisors below.
    int tilesX = std::max(1, sheet.tilesX), tilesY = std::max(1, sheet.tilesY);
    const Mesh* mesh = nullptr;
    // Billboards leave mesh null, and the loop takes that as the sign to emit a plain quad.
    if (m_RenderMode == ParticleRenderMode::Mesh)
        mesh = m_Mesh && m_Mesh->IsValid() ? m_Mesh.get() : Mesh::Quad().get();

    for (const Particle& p : ps->Particles()) {
        Vector3 world = toWorld.MultiplyPoint(p.position);
        Vector3 c = view.WorldToScreen(world);
        if (view.perspective && c.z <= 0) continue; // behind the camera
        float ppu = view.perspective ? pixelsPerUnit(world, c) : orthoPixels;
        // From units to pixels: a size of 0.5 with scale factor 2 at 100 pixels per unit gives
        // 100.
        float size = ps->SizeOf(p) * sizeScale * ppu;
        if (size <= 0.f) continue;
        float cs = std::cos(p.rotation), sn = std::sin(p.rotation);

        Texture2D* tex = baseTexture;
        Rect uv = baseUv;
        if (useSheet) {
            int frame = ps->FrameOf(p);
            if (spriteFrames) {
                // The frame indexes the list directly, so FrameOf must count over this same list.
                // A null entry draws untextured.
                const auto& s = sheet.sprites[static_cast<size_t>(frame)];
                tex = s ? s->texture.get() : nullptr;
                uv = s ? s->UvRect() : Rect{0, 0, 1, 1};
            } else {
                // Tiles run row by row from the top left; uv rows run bottom up.
                int col = frame % tilesX, row = frame / tilesX;
                float w = baseUv.width / static_cast<float>(tilesX), h = baseUv.height / static_cast<float>(tilesY);
                // The grid divides baseUv, not the whole texture, so a sprite inside a larger
                // texture stays in its rectangle. With 4 by 2 tiles over the full texture, frame 5
                // is column 1, row 1, giving x 0.25, y 0, width 0.25, height 0.5.
                uv = {baseUv.x + w * static_cast<float>(col), baseUv.y + h * static_cast<float>(tilesY - 1 - row), w,
                      h};
            }
        }
        Color pc = ps->ColorOf(p);
        Color32 color = Color32::FromColor({pc.r * tint.r, pc.g * tint.g, pc.b * tint.b, pc.a * tint.a});

        if (!mesh) {
            float half = size * 0.5f;
            auto corner = [&](float x, float y) { return Vector2{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
            Vector2 corners[4] = {corner(-half, -half), corner(-half, half), corner(half, half), corner(half, -half)};
            out.AddQuad(tex, corners, uv, color, view.clip, blend);
            continue;
        }
        // The mesh's own coordinates cover the base picture; the frame's tile takes their place.
        m_Scratch.resize(mesh->vertices.size());
        // The buffer is refilled for the next particle, so AddTriangles must be done with it when
        // it returns. The mesh needs one uv per vertex.
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            float x = mesh->vertices[i].x * size, y = mesh->vertices[i].y * size;
            Vector2 mu = mesh->uv[i];
            // First to a 0..1 fraction of the base picture, then into the tile: u 0.625 in a base
            // starting at 0.5 and 0.25 wide is 0.5, the tile's middle. Without a sheet uv equals
            // baseUv and the coordinate comes back unchanged.
            float fu = baseUv.width != 0 ? (mu.x - baseUv.x) / baseUv.width : mu.x;
            float fv = baseUv.height != 0 ? (mu.y - baseUv.y) / baseUv.height : mu.y;
            m_Scratch[i] = {
                {c.x + x * cs - y * sn, c.y + x * sn + y * cs}, color, {uv.x + fu * uv.width, uv.y + fv * uv.height}};
        }
        out.AddTriangles(tex, m_Scratch.data(), m_Scratch.size(), mesh->triangles.data(), mesh->triangles.size(),
                         view.clip, blend);
    }
}

void ParticleSystemRenderer::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Renderer::Deserialize(d, ctx);
    if (auto it = d.find("material"); it != d.end())
        if (auto m = Material::FromJson(*it, ctx.source)) m_Material = std::move(m);
    if (auto it = d.find("sprite"); it != d.end() && it->is_string())
        m_Sprite = Sprite::LoadAsset(it->get<std::string>());
    if (auto it = d.find("renderMode"); it != d.end() && it->is_string()) {
        if (*it == "Mesh")
            m_RenderMode = ParticleRenderMode::Mesh;
        else if (*it == "Billboard")
            m_RenderMode = ParticleRenderMode::Billboard;
        else
            Log::Warningf("{}: unknown particle render mode '{}' on '{}'", ctx.source, it->get<std::string>(),
                          GetName());
    }
    // Done last, when both mode and sprite are known, so the order of the JSON keys does not
    // matter. A later switch to Mesh mode by SetRenderMode builds no mesh from the sprite.
    if (m_RenderMode == ParticleRenderMode::Mesh && m_Sprite) m_Mesh = Mesh::FromSprite(m_Sprite.get());
}

} // namespace engine
