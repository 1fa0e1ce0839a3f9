/*
 * Turns a sprite into one quad per Draw: LocalRect places the rectangle around the pivot, the
 * corners go through the object's matrix and the view, and the texture rectangle is mirrored just
 * before the draw list takes both.
 */
#include "engine/world/SpriteRenderer.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"

namespace engine {

Rect SpriteRenderer::LocalRect() const {
    if (!m_Sprite) return {};
    // A pixelsPerUnit of 0 or less counts as 100, which avoids a division by zero: 50 pixels then
    // measure 0.5 units.
    float ppu = m_Sprite->pixelsPerUnit > 0 ? m_Sprite->pixelsPerUnit : 100.f;
    Vector2 size = m_Sprite->Size() / ppu;
    return {-m_Sprite->pivot.x * size.x, -m_Sprite->pivot.y * size.y, size.x, size.y};
}

void SpriteRenderer::Draw(DrawList& out, const RenderView& view) {
    if (!m_Sprite || !m_Sprite->texture || m_Color.a <= 0.f) return;
    Rect r = LocalRect();
    const Matrix4x4& m = GetTransform()->LocalToWorld();
    const Vector3 local[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 s = view.WorldToScreen(m.MultiplyPoint(local[i]));
        // One corner behind drops the whole quad; it is not cut at the camera plane.
        if (view.perspective && s.z <= 1e-4f) return; // behind the camera
        screen[i] = {s.x, s.y};
    }
    Rect uv = m_Sprite->UvRect();
    // Starting at the far edge with a negative width mirrors the picture but not the quad: u from
    // 0.25 to 0.5 becomes 0.5 with width -0.25.
    if (m_FlipX) uv = {uv.xMax(), uv.y, -uv.width, uv.height};
    if (m_FlipY) uv = {uv.x, uv.yMax(), uv.width, -uv.height};
    out.AddQuad(m_Sprite->texture.get(), screen, uv, Color32::FromColor(m_Color), view.clip);
}

void SpriteRenderer::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Renderer::Deserialize(d, ctx);
    if (auto it = d.find("sprite"); it != d.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        m_Sprite = Sprite::LoadAsset(it->get<std::string>());
    if (auto it = d.find("color"); it != d.end()) m_Color = ReadColor(*it, m_Color);
    m_FlipX = d.value("flipX", m_FlipX);
    m_FlipY = d.value("flipY", m_FlipY);
}

} // namespace engine
