/*
 * Builds the geometry of a sprite for its three draw types and reports the sprite's size to
 * layout. Draw fits the rectangle, picks the texture and uv, and then adds one quad, up to nine
 * slices, or a partial fill. Positions and uvs are cut by the same fractions, so a partial fill
 * uncovers the sprite instead of squeezing it. A missing sprite or texture still draws, as plain
 * colour with the full uv range.
 */
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    m_FillAmount = math::Clamp01(amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!m_Sprite || !rt) return;
    // With both anchors at one point the parent's size no longer contributes, so the size delta is
    // the whole size.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(m_Sprite->Size());
}

Rect Image::DrawRect() const {
    RectTransform* rt = GetRectTransform();
    Rect r = rt->GetRect();
    // Slicing needs the full rectangle, so preserveAspect has no effect on it.
    if (!m_PreserveAspect || !m_Sprite || m_Type == Type::Sliced) return r;
    Vector2 s = m_Sprite->Size();
    if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteRatio = s.x / s.y, rectRatio = r.width / r.height;
    Vector2 pivot = rt->Pivot();
    // The side that is too long shrinks and the pivot shares out the spare space. A 200x100 sprite
    // in a 100x100 rectangle has ratio 2 against 1: the height becomes 50, and a pivot.y of 0.5
    // moves the quad up by 25.
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        r.y += (old - r.height) * pivot.y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * pivot.x;
    }
    return r;
}

void Image::Draw(UIDrawContext& ctx) {
    if (!GetRectTransform()) return;
    Rect r = DrawRect();
    Texture2D* tex = m_Sprite ? m_Sprite->texture.get() : nullptr;
    Rect uv = m_Sprite && tex ? m_Sprite->UvRect() : Rect(0, 0, 1, 1);
    switch (m_Type) {
    case Type::Simple:
        ctx.AddRect(tex, r, uv, m_Color);
        break;
    case Type::Sliced:
        DrawSliced(ctx, r, tex);
        break;
    case Type::Filled:
        DrawFilled(ctx, r, tex, uv);
        break;
    }
}

void Image::DrawSliced(UIDrawContext& ctx, Rect r, Texture2D* tex) {
    Vector4 b = m_Sprite ? m_Sprite->border : Vector4{};
    // Without a texture or any border there is nothing to slice, so one stretched quad does.
    if (!tex || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        ctx.AddRect(tex, r, m_Sprite && tex ? m_Sprite->UvRect() : Rect(0, 0, 1, 1), m_Color);
        return;
    }
    const Rect sr = m_Sprite->rect;
    const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    // Border x, y, z, w are left, bottom, right and top in texture pixels. These cuts pair up
    // index by index with the x and y cuts below.
    float u[4] = {sr.xMin() / tw, (sr.xMin() + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
    float v[4] = {sr.yMin() / th, (sr.yMin() + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
    // Borders shrink together when the rectangle can't hold both.
    float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.f;
    // Borders of 10 and 30 in a height of 20 scale by 0.5 to 5 and 15, which leaves a middle row
    // of zero height. The test for a positive sum keeps the division away from zero.
    float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.f;
    float x[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    float y[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !m_FillCenter) continue;
            Rect q = Rect::MinMax(x[col], y[row], x[col + 1], y[row + 1]);
            // Drops the cells of a zero border or of a middle that the borders have used up.
            if (q.width <= 0 || q.height <= 0) continue;
            ctx.AddRect(tex, q, Rect::MinMax(u[col], v[row], u[col + 1], v[row + 1]), m_Color);
        }
}

void Image::DrawFilled(UIDrawContext& ctx, Rect r, Texture2D* tex, Rect uv) {
    float f = m_FillAmount;
    if (f <= 0.f) return;
    if (m_FillMethod == FillMethod::Horizontal) {
        bool fromRight = m_FillOrigin == 1;
        // From the right, a width of 200 filled to 0.25 starts at xMax - 50, and the uv starts a
        // quarter of its width before its own right end.
        Rect q{fromRight ? r.xMax() - r.width * f : r.x, r.y, r.width * f, r.height};
        Rect quv{fromRight ? uv.xMax() - uv.width * f : uv.x, uv.y, uv.width * f, uv.height};
        ctx.AddRect(tex, q, quv, m_Color);
        return;
    }
    if (m_FillMethod == FillMethod::Vertical) {
        bool fromTop = m_FillOrigin == 1;
        Rect q{r.x, fromTop ? r.yMax() - r.height * f : r.y, r.width, r.height * f};
        Rect quv{uv.x, fromTop ? uv.yMax() - uv.height * f : uv.y, uv.width, uv.height * f};
        ctx.AddRect(tex, q, quv, m_Color);
        return;
    }
    // A full circle would start and end the fan at the same point; the plain quad covers it.
    if (f >= 1.f) {
        ctx.AddRect(tex, r, uv, m_Color);
        return;
    }
    // Radial: a fan from the centre to where the sweep meets the rectangle's edge, through
    // every corner the sweep passes.
    const Vector2 c = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    if (hw <= 0 || hh <= 0) return;
    // Follows a ray from the centre to the nearer of the two sides it could meet. With half sizes
    // 50 and 20 at 45 degrees the distances are about 70.7 and 28.3, so the point lies at (20, 20)
    // from the centre. A ray almost parallel to a side gets a huge distance, so the other side
    // wins.
    auto edgePoint = [&](float deg) {
        float a = deg * kDeg2Rad, dx = std::cos(a), dy = std::sin(a);
        float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    // Angles in degrees, counter-clockwise from the right, indexed by fill origin. The clamp is
    // needed because SetFillOrigin stores its value unchecked.
    static constexpr float kStart[4] = {-90.f, 0.f, 90.f, 180.f};
    const float start = kStart[std::clamp(m_FillOrigin, 0, 3)];
    const float dir = m_FillClockwise ? -1.f : 1.f;
    const float sweep = f * 360.f;
    struct Corner {
        float rel;
        Vector2 p;
    } corners[4];
    int n = 0;
    const Vector2 cornerPts[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (const Vector2& p : cornerPts) {
        float a = std::atan2(p.y - c.y, p.x - c.x) * kRad2Deg;
        // How far the sweep travels before it reaches this corner. On a square, clockwise from the
        // bottom (-90), the bottom-left corner at -135 gives 45 and the top-left at 135 gives
        // -225, wrapped to 135.
        float rel = math::Repeat360((a - start) * dir);
        // A corner exactly at the end of the sweep is left out, since edgePoint adds that point
        // anyway.
        if (rel > 0.f && rel < sweep) corners[n++] = {rel, p};
    }
    for (int i = 1; i < n; ++i) // at most four: insertion sort
        for (int j = i; j > 0 && corners[j].rel < corners[j - 1].rel; --j) std::swap(corners[j], corners[j - 1]);
    // Room for the centre, the start, four corners and the end.
    Vector2 pts[7];
    int count = 0;
    pts[count++] = c;
    pts[count++] = edgePoint(start);
    for (int i = 0; i < n; ++i) pts[count++] = corners[i].p;
    pts[count++] = edgePoint(start + dir * sweep);
    Vector2 uvs[7];
    for (int i = 0; i < count; ++i)
        uvs[i] = {uv.x + (pts[i].x - r.x) / r.width * uv.width, uv.y + (pts[i].y - r.y) / r.height * uv.height};
    // Seven points make at most five triangles. A half-filled square has five points (centre,
    // start, two corners, end) and so three triangles.
    uint32_t idx[15];
    size_t ni = 0;
    for (int i = 1; i + 1 < count; ++i) {
        idx[ni++] = 0;
        idx[ni++] = static_cast<uint32_t>(i);
        idx[ni++] = static_cast<uint32_t>(i + 1);
    }
    ctx.AddTriangles(tex, pts, uvs, static_cast<size_t>(count), idx, ni, m_Color);
}

// The width below which DrawSliced begins to shrink the side borders.
float Image::MinWidth() const {
    return m_Sprite && m_Type == Type::Sliced ? m_Sprite->border.x + m_Sprite->border.z : 0.f;
}
float Image::MinHeight() const {
    return m_Sprite && m_Type == Type::Sliced ? m_Sprite->border.y + m_Sprite->border.w : 0.f;
}
float Image::PreferredWidth() const {
    return m_Sprite ? m_Sprite->rect.width : 0.f;
}
float Image::PreferredHeight() const {
    return m_Sprite ? m_Sprite->rect.height : 0.f;
}

void Image::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Graphic::Deserialize(d, ctx);
    // A null clears the sprite, while a missing key or an empty string keeps the current one.
    if (auto it = d.find("sprite"); it != d.end()) {
        if (it->is_string() && !it->get_ref<const std::string&>().empty())
            m_Sprite = Sprite::LoadAsset(it->get<std::string>());
        else if (it->is_null())
            m_Sprite = nullptr;
    }
    // "type" names the component itself in a prefab entry, so the draw type has its own key.
    if (auto it = d.find("imageType"); it != d.end() && it->is_string()) {
        const std::string& t = it->get_ref<const std::string&>();
        // An unknown name falls back to Simple, and an unknown fill method below to Radial360.
        m_Type = t == "Sliced" ? Type::Sliced : t == "Filled" ? Type::Filled : Type::Simple;
    }
    if (auto it = d.find("fillMethod"); it != d.end() && it->is_string()) {
        const std::string& m = it->get_ref<const std::string&>();
        m_FillMethod = m == "Horizontal" ? FillMethod::Horizontal
                       : m == "Vertical" ? FillMethod::Vertical
                                         : FillMethod::Radial360;
    }
    m_FillOrigin = std::clamp(d.value("fillOrigin", m_FillOrigin), 0, 3);
    SetFillAmount(d.value("fillAmount", m_FillAmount));
    m_FillClockwise = d.value("fillClockwise", m_FillClockwise);
    m_FillCenter = d.value("fillCenter", m_FillCenter);
    m_PreserveAspect = d.value("preserveAspect", m_PreserveAspect);
}

} // namespace engine
