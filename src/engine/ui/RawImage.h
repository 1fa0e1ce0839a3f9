#pragma once
// Draws a texture (or plain colour without one) over its rectangle, showing the uvRect part of
// it (0..1 of the texture, (0, 0, 1, 1) by default). Scratch masks and textures filled at run
// time are shown this way.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    // nullptr draws a plain rectangle of the colour.
    const std::shared_ptr<Texture2D>& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { m_Texture = std::move(texture); }
    Rect GetUvRect() const { return m_UvRect; }
    void SetUvRect(Rect uv) { m_UvRect = uv; }
    // Gives the rectangle the texture's size times the uv rectangle's (anchors collapsed to
    // anchorMin); nothing without a texture.
    void SetNativeSize();

    void Draw(UIDrawContext& ctx) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    std::shared_ptr<Texture2D> m_Texture;
    Rect m_UvRect{0, 0, 1, 1};
};

} // namespace engine
