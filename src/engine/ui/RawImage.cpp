/*
 * Draws a texture, or plain colour, as one quad over the rectangle and loads its settings from
 * prefab data.
 */
#include "engine/ui/RawImage.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!m_Texture || !rt) return;
    rt->SetAnchorMax(rt->AnchorMin());
    // A texture 256 wide with a uv width of 0.5 gives a width of 128.
    rt->SetSizeDelta({m_Texture->Width() * m_UvRect.width, m_Texture->Height() * m_UvRect.height});
}

void RawImage::Draw(UIDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    ctx.AddRect(m_Texture.get(), rt->GetRect(), m_Texture ? m_UvRect : Rect(0, 0, 1, 1), m_Color);
}

void RawImage::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Graphic::Deserialize(d, ctx);
    // Null, an empty string or a missing key leaves the current texture in place.
    if (auto it = d.find("texture"); it != d.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        m_Texture = Texture2D::LoadAsset(it->get<std::string>());
    if (auto it = d.find("uvRect"); it != d.end()) m_UvRect = ReadRect(*it, m_UvRect);
}

} // namespace engine
