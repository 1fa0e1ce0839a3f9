/*
 * Turns a graphic's local-space quads and triangles into screen-space draw commands, and gives
 * graphics their default hit test and prefab loading. Each add call ends up mapping its points
 * through localToScreen, multiplying the colour by tint and alpha, and appending to out with the
 * current clip. So out and localToScreen must be set before a graphic draws.
 */
#include "engine/ui/Graphic.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Vector2 UIDrawContext::Map(Vector2 p) const {
    const Matrix4x4& m = localToScreen;
    float x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 3);
    float y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 3);
    // Without projective the matrix's bottom row is ignored and no divide takes place.
    if (!projective) return {x, y};
    float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 3);
    // Keeps the divide finite when w comes close to zero.
    if (std::fabs(w) < 1e-6f) w = 1e-6f;
    return {x / w, y / w};
}

Color32 UIDrawContext::Final(Color c) const {
    Color f = c * tint;
    f.a *= alpha;
    return Color32::FromColor(f);
}

void UIDrawContext::AddQuad(Texture2D* texture, const Vector2 local[4], Rect uv, Color color) {
    Vector2 s[4] = {Map(local[0]), Map(local[1]), Map(local[2]), Map(local[3])};
    out->AddQuad(texture, s, uv, Final(color), clip);
}

void UIDrawContext::AddRect(Texture2D* texture, Rect r, Rect uv, Color color) {
    // Only an exact zero is dropped; a negative width or height still goes through.
    if (r.width == 0 || r.height == 0) return;
    Vector2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    AddQuad(texture, c, uv, color);
}

void UIDrawContext::AddTriangles(Texture2D* texture, const Vector2* local, const Vector2* uv, size_t count,
                                 const uint32_t* indices, size_t indexCount, Color color) {
    Color32 c = Final(color);
    // Clearing keeps the vector's capacity, so later meshes can reuse the memory.
    m_Scratch.clear();
    for (size_t i = 0; i < count; ++i) m_Scratch.push_back({Map(local[i]), c, uv[i]});
    out->AddTriangles(texture, m_Scratch.data(), m_Scratch.size(), indices, indexCount, clip);
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::FindCanvasFor(GetGameObject());
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return false;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local)) return false;
    // GetRect is relative to the pivot, as is the local point. All four edges count as inside.
    Rect r = rt->GetRect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    if (auto it = d.find("color"); it != d.end()) m_Color = ReadColor(*it, m_Color);
    m_RaycastTarget = d.value("raycastTarget", m_RaycastTarget);
}

} // namespace engine
