/*
 * Lays text out in raster pixels and scales the resulting quads to world units when drawing. Draw
 * picks a raster size from the em's length on screen, LayoutAt builds or reuses the single cached
 * layout for it, and the glyph quads then go through the object's matrix to the draw list. Setters
 * that change the layout mark it stale by zeroing m_LayoutSize, while sizes and colour are applied
 * outside the layout and leave it valid. LocalBounds and LineTexts share that cache, so they can
 * build it too.
 */
#include "engine/world/TextMesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Where the anchor sits on the text block, as fractions of its width and height from the lower left.
std::pair<float, float> AnchorFraction(TextAnchor anchor) {
    // Relies on the anchors being numbered row by row from the top, three to a row. MiddleRight is
    // 5: 5 % 3 = 2 gives 1.0 across, and 2 - 5 / 3 = 1 gives 0.5 up.
    const int a = static_cast<int>(anchor);
    return {static_cast<float>(a % 3) * 0.5f, static_cast<float>(2 - a / 3) * 0.5f};
}
} // namespace

void TextMesh::SetText(std::string text) {
    // Setting the same text again, even once per frame, keeps the cached layout.
    if (text == m_Text) return;
    m_Text = std::move(text);
    MarkDirty();
}
void TextMesh::SetFont(std::shared_ptr<Font> font) {
    m_Font = std::move(font);
    MarkDirty();
}
void TextMesh::SetFontSize(float size) {
    // The layout is in raster pixels and only scaled by the font size, so no relayout.
    m_FontSize = std::max(0.f, size);
}
// Enters only through EmWorld, like the font size, so the layout stays valid.
void TextMesh::SetCharacterSize(float size) {
    m_CharacterSize = std::max(0.f, size);
}
void TextMesh::SetFontStyle(FontStyle style) {
    m_FontStyle = style;
    MarkDirty();
}
// The anchor is built into the quad positions by LayoutAt, so moving it needs a new layout.
void TextMesh::SetAnchor(TextAnchor anchor) {
    m_Anchor = anchor;
    MarkDirty();
}
void TextMesh::SetAlignment(TextAlignment alignment) {
    m_Alignment = alignment;
    MarkDirty();
}
void TextMesh::SetLineSpacing(float spacing) {
    m_LineSpacing = spacing;
    MarkDirty();
}
void TextMesh::SetRichText(bool on) {
    m_RichText = on;
    MarkDirty();
}

Font* TextMesh::ActiveFont() const {
    return m_Font ? m_Font.get() : Font::Default().get();
}

// Returns the one shared layout, so a call with another raster size overwrites what an earlier
// reference shows. Raster sizes must be above 0, because 0 marks a stale layout and would match
// it.
const TextLayout& TextMesh::LayoutAt(int rasterSize) {
    if (m_LayoutSize == rasterSize) return m_Layout;
    TextSettings s;
    s.font = ActiveFont();
    s.fontSize = rasterSize;
    s.style = m_FontStyle;
    s.lineSpacing = m_LineSpacing;
    s.wrap = false;
    s.truncate = false;
    s.richText = m_RichText;
    // Measure first, then place the block so that its anchor point is the origin.
    s.alignment = TextAnchor::UpperLeft;
    // A practically unlimited rectangle lets the first build measure the text's own width and
    // height.
    s.rect = {0, 0, 1e9f, 1e9f};
    m_Layout.Build(m_Text, s);
    const float w = m_Layout.Width(), h = m_Layout.Height();
    const auto [ax, ay] = AnchorFraction(m_Anchor);
    // The second build uses the measured size, shifted by the anchor: a block of 200 by 40 with
    // MiddleCenter gets the rectangle -100, -20, 200, 40.
    s.rect = {-w * ax, -h * ay, w, h};
    // Left, Center and Right are 0, 1 and 2, the same values as UpperLeft, UpperCenter and
    // UpperRight, so the cast gives the horizontal placement within the block.
    s.alignment = static_cast<TextAnchor>(static_cast<int>(m_Alignment));
    m_Layout.Build(m_Text, s);
    m_LayoutSize = rasterSize;
    return m_Layout;
}

Rect TextMesh::LocalBounds() {
    if (m_Text.empty() || EmWorld() <= 0.f) return {};
    constexpr int kMeasureSize = 64;
    // Reuses whatever raster size is cached, so measuring between frames does not force Draw to
    // rebuild. The scale must be worked out after this call, which leaves m_LayoutSize nonzero.
    const TextLayout& layout = LayoutAt(m_LayoutSize ? m_LayoutSize : kMeasureSize);
    const float scale = EmWorld() / static_cast<float>(m_LayoutSize);
    const float w = layout.Width(), h = layout.Height();
    const auto [ax, ay] = AnchorFraction(m_Anchor);
    return {-w * ax * scale, -h * ay * scale, w * scale, h * scale};
}

const std::vector<std::u32string>& TextMesh::LineTexts() {
    return LayoutAt(m_LayoutSize ? m_LayoutSize : kRasterSizes[0]).LineTexts();
}

void TextMesh::Draw(DrawList& out, const RenderView& view) {
    const float em = EmWorld();
    if (m_Text.empty() || em <= 0.f || m_Color.a <= 0.f) return;
    const Matrix4x4& m = GetTransform()->LocalToWorld();
    // How many screen pixels one em covers here decides the raster size.
    Vector3 o = view.WorldToScreen(m.MultiplyPoint({0, 0, 0}));
    // The origin is tested before the em is measured, since a point behind the camera gives no
    // usable screen length. It hides the whole text, even if some glyphs lie in front.
    if (view.perspective && o.z <= 1e-4f) return;
    // One em along the local y axis, so the object's scale and the camera's zoom both count
    // towards the raster size.
    Vector3 up = view.WorldToScreen(m.MultiplyPoint({0, em, 0}));
    const float pixels = Vector2(up.x - o.x, up.y - o.y).Magnitude();
    if (pixels < 0.5f) return;
    // The largest size is the fallback, and the ascending ladder makes the first match the
    // smallest that fits: 40 pixels pick 48, 300 pixels keep 128.
    int raster = kRasterSizes[std::size(kRasterSizes) - 1];
    for (int size : kRasterSizes)
        if (static_cast<float>(size) >= pixels) {
            raster = size;
            break;
        }
    const TextLayout& layout = LayoutAt(raster);
    // Brings raster pixels back to world units: with an em of 0.4 and raster 48, a 24-pixel quad
    // is 0.2 units wide.
    const float scale = em / static_cast<float>(raster);
    for (const TextQuad& q : layout.Quads()) {
        const Rect r{q.rect.x * scale, q.rect.y * scale, q.rect.width * scale, q.rect.height * scale};
        const Vector3 local[4] = {
            {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
        Vector2 screen[4];
        bool behind = false;
        for (int i = 0; i < 4; ++i) {
            Vector3 s = view.WorldToScreen(m.MultiplyPoint(local[i]));
            behind = behind || (view.perspective && s.z <= 1e-4f);
            screen[i] = {s.x, s.y};
        }
        // Only this glyph is dropped; the rest of the text is still drawn.
        if (behind) continue;
        Color c = q.tagged ? Color(q.color.r, q.color.g, q.color.b, q.color.a * m_Color.a) : m_Color;
        out.AddQuad(q.texture, screen, q.uv, Color32::FromColor(c), view.clip);
    }
}

void TextMesh::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Renderer::Deserialize(d, ctx);
    if (auto it = d.find("text"); it != d.end() && it->is_string()) m_Text = it->get<std::string>();
    if (auto it = d.find("font"); it != d.end() && it->is_string()) {
        // Only assets: a name from a file never opens a file outside the asset root.
        if (auto file = AssetPaths::Resolve(it->get_ref<const std::string&>()))
            m_Font = Font::Load(*file);
        else
            Log::Errorf("{}: font '{}' not found", ctx.source, it->get<std::string>());
    }
    if (auto it = d.find("fontSize"); it != d.end() && it->is_number()) m_FontSize = std::max(0.f, it->get<float>());
    if (auto it = d.find("characterSize"); it != d.end() && it->is_number())
        m_CharacterSize = std::max(0.f, it->get<float>());
    if (auto it = d.find("fontStyle"); it != d.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        // An unknown style name becomes Normal without a warning, whereas an unknown anchor or
        // alignment is logged and keeps the current value.
        m_FontStyle = s == "Bold"            ? FontStyle::Bold
                      : s == "Italic"        ? FontStyle::Italic
                      : s == "BoldAndItalic" ? FontStyle::BoldAndItalic
                                             : FontStyle::Normal;
    }
    if (auto it = d.find("color"); it != d.end()) m_Color = ReadColor(*it, m_Color);
    if (auto it = d.find("anchor"); it != d.end() && it->is_string()) {
        static constexpr const char* kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
        bool found = false;
        // The index found is cast straight to the enum, so the names must stay in the order of the
        // TextAnchor values.
        for (int i = 0; i < 9; ++i)
            if (it->get_ref<const std::string&>() == kNames[i]) {
                m_Anchor = static_cast<TextAnchor>(i);
                found = true;
            }
        if (!found) Log::Warningf("{}: TextMesh '{}' has an unknown anchor {}", ctx.source, GetName(), it->dump());
    }
    if (auto it = d.find("alignment"); it != d.end() && it->is_string()) {
        const std::string& a = it->get_ref<const std::string&>();
        if (a == "Left")
            m_Alignment = TextAlignment::Left;
        else if (a == "Center")
            m_Alignment = TextAlignment::Center;
        else if (a == "Right")
            m_Alignment = TextAlignment::Right;
        else
            Log::Warningf("{}: TextMesh '{}' has an unknown alignment '{}'", ctx.source, GetName(), a);
    }
    if (auto it = d.find("lineSpacing"); it != d.end() && it->is_number()) m_LineSpacing = it->get<float>();
    if (auto it = d.find("richText"); it != d.end() && it->is_boolean()) m_RichText = it->get<bool>();
    // The fields above are written directly, past the setters, so the layout is marked stale once
    // here.
    MarkDirty();
}

} // namespace engine
