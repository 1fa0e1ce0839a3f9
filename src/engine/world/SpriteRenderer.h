#pragma once
// Draws a sprite in the world: a quad of the sprite's size in world units (pixels divided by
// its pixels per unit) around its pivot, through the object's transform, tinted by the colour
// and mirrored by flipX / flipY. Draw order among world renderers: sorting layer, sorting
// order, then distance from the camera (farther first), then hierarchy order.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    // nullptr draws nothing.
    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    bool GetFlipX() const { return m_FlipX; }
    void SetFlipX(bool v) { m_FlipX = v; }
    bool GetFlipY() const { return m_FlipY; }
    void SetFlipY(bool v) { m_FlipY = v; }

    // The sprite's rectangle in local space (world units, pivot at the origin); empty without a sprite.
    Rect LocalRect() const;

    void Draw(DrawList& out, const RenderView& view) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    std::shared_ptr<Sprite> m_Sprite;
    Color m_Color = Color::White();
    bool m_FlipX = false;
    bool m_FlipY = false;
};

} // namespace engine
