#pragma once
// Draws the particles of the ParticleSystem on its object, with a material (see Material.h):
// its shader's blend mode, its main texture and its colour multiplied into each particle's.
//
// Render modes:
//  - Billboard: each particle a camera-facing square of its size in world units, turned by
//    its rotation (counter-clockwise on screen).
//  - Mesh: each particle the renderer's mesh (a unit quad when none is set), scaled by its size,
//    turned by its rotation and facing the camera the same way, with the mesh's texture
//    coordinates (a star sprite's outline, for example).
// With texture-sheet animation the picture steps through the tiles of the texture (or the
// list of sprites); a mesh's coordinates are mapped into the tile.
//
// The texture is the sprite's when one is set (its rectangle of its texture), else the
// material's main texture, else none (untextured white). Without a material the renderer
// draws with "Particles/Standard Unlit". Sorting layer and order come from Renderer.
//
// Prefab fields: Renderer's, plus "material" (see Material.h), "renderMode" ("Billboard",
// "Mesh"), "sprite" (an image asset path; the mesh of a Mesh renderer is made from it too).
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class ParticleSystem;

enum class ParticleRenderMode { Billboard, Mesh };

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;

    // Never null: the default material when none was set.
    const std::shared_ptr<Material>& GetMaterial() const;
    // nullptr goes back to the default material.
    void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }
    // The material's blend mode.
    BlendMode GetBlendMode() const { return GetMaterial()->Blend(); }

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }

    ParticleRenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(ParticleRenderMode mode) { m_RenderMode = mode; }
    // The mesh of Mesh mode; nullptr (or an invalid mesh) draws the unit quad.
    const std::shared_ptr<const Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { m_Mesh = std::move(mesh); }

    void Draw(DrawList& out, const RenderView& view) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    std::shared_ptr<Material> m_Material;
    std::shared_ptr<Sprite> m_Sprite;
    ParticleRenderMode m_RenderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<const Mesh> m_Mesh;
    std::vector<DrawVertex> m_Scratch;
};

} // namespace engine
