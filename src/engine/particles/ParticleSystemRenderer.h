#pragma once
// Draws the particles of the ParticleSystem on its object as camera-facing quads (billboards):
// each particle's size in world units, turned by its rotation (counter-clockwise on screen),
// tinted by its colour, textured with the sprite (or the texture-sheet frame; untextured white
// without a sprite), blended by alpha or additively. Sorting layer and order come from
// Renderer.
//
// Prefab fields: Renderer's, plus "sprite" (an image asset path) and "blend" ("Alpha",
// "Additive").
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    BlendMode GetBlendMode() const { return m_Blend; }
    void SetBlendMode(BlendMode mode) { m_Blend = mode; }

    void Draw(DrawList& out, const RenderView& view) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    std::shared_ptr<Sprite> m_Sprite;
    BlendMode m_Blend = BlendMode::Alpha;
};

} // namespace engine
