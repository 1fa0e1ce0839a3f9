/*
 * Hands a label's text and settings to TextLayout and draws the quads that come back. Two layouts
 * are cached: m_Layout for the real rectangle and m_Preferred for unbounded measuring. Each has
 * its own dirty flag; setters raise both through MarkDirty, and building waits until a getter or
 * Draw needs the result. Wrapped preferred height is the exception, measured anew on each call.
 * The sprite lookup is one function shared by all labels.
 */
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A function-local static is built on first use, so a lookup can be registered even during static
// initialisation.
SpriteLookup& Lookup() {
    static SpriteLookup lookup;
    return lookup;
}
} // namespace

void Text::SetSpriteLookup(SpriteLookup lookup) {
    // Labels already laid out aren't marked dirty, so register the lookup before the first layout.
    Lookup() = std::move(lookup);
}

void Text::SetText(std::string text) {
    // Setting the same text again, for instance once per frame, costs a comparison and no rebuild.
    if (text == m_Text) return;
    m_Text = std::move(text);
    MarkDirty();
}
void Text::SetFont(std::shared_ptr<Font> font) {
    m_Font = std::move(font);
    MarkDirty();
}
void Text::SetFontSize(int size) {
    // Clamped before the comparison, so repeating an oversized request doesn't rebuild either.
    size = std::clamp(size, Font::kMinSize, Font::kMaxSize);
    if (size == m_FontSize) return;
    m_FontSize = size;
    MarkDirty();
}
void Text::SetFontStyle(FontStyle style) {
    m_FontStyle = style;
    MarkDirty();
}
void Text::SetAlignment(TextAnchor a) {
    m_Alignment = a;
    MarkDirty();
}
void Text::SetLineSpacing(float s) {
    m_LineSpacing = s;
    MarkDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    m_Horizontal = m;
    MarkDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    m_Vertical = m;
    MarkDirty();
}
void Text::SetSupportRichText(bool v) {
    m_RichText = v;
    MarkDirty();
}

Font* Text::ActiveFont() const {
    // m_Font stays null for the default, so GetFont still tells an unset font from a chosen one.
    return m_Font ? m_Font.get() : Font::Default().get();
}

TextSettings Text::Settings(Rect rect, bool wrap, bool truncate) const {
    TextSettings s;
    s.font = ActiveFont();
    s.fontSize = m_FontSize;
    s.style = m_FontStyle;
    s.alignment = m_Alignment;
    s.lineSpacing = m_LineSpacing;
    s.wrap = wrap;
    s.truncate = truncate;
    s.richText = m_RichText;
    s.rect = rect;
    // Points at the shared static, so it stays valid as long as any layout needs it.
    s.sprites = &Lookup();
    return s;
}

const TextLayout& Text::GetLayout() {
    RectTransform* rt = GetRectTransform();
    Rect r = rt ? rt->GetRect() : Rect{};
    // The rectangle can change without a setter here being called, so the flag alone would miss a
    // resize.
    if (m_Dirty || !(r == m_LayoutRect)) {
        m_Layout.Build(m_Text,
                       Settings(r, m_Horizontal == HorizontalWrapMode::Wrap, m_Vertical == VerticalWrapMode::Truncate));
        m_LayoutRect = r;
        m_Dirty = false;
    }
    return m_Layout;
}

float Text::GetPreferredWidth() {
    if (m_PreferredDirty) {
        // The huge rectangle with wrapping and truncation off makes the result independent of the
        // real one, so the dirty flag alone can guard this cache.
        m_Preferred.Build(m_Text, Settings({0, 0, 1e9f, 1e9f}, false, false));
        m_PreferredDirty = false;
    }
    return m_Preferred.Width();
}

float Text::GetPreferredHeight() {
    RectTransform* rt = GetRectTransform();
    float width = rt ? rt->GetRect().width : 0.f;
    bool wrap = m_Horizontal == HorizontalWrapMode::Wrap;
    if (!wrap) {
        // Called for its side effect: it brings m_Preferred up to date before the height is read.
        GetPreferredWidth();
        return m_Preferred.Height();
    }
    // This height depends on the current width, which no cache here records, so it goes into a
    // local layout and leaves both cached ones untouched. The height limit is huge so that all
    // lines count.
    TextLayout scratch;
    scratch.Build(m_Text, Settings({0, 0, width, 1e9f}, true, false));
    return scratch.Height();
}

void Text::Draw(UIDrawContext& ctx) {
    if (m_Text.empty()) return;
    const TextLayout& layout = GetLayout();
    for (const TextQuad& q : layout.Quads()) {
        // A tag replaces the colour but not the fade: tag alpha 0.8 on a label at alpha 0.5 draws
        // at 0.4.
        Color c = q.tagged ? Color(q.color.r, q.color.g, q.color.b, q.color.a * m_Color.a) : m_Color;
        ctx.AddRect(q.texture, q.rect, q.uv, c);
    }
}

void Text::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Graphic::Deserialize(d, ctx);
    if (auto it = d.find("text"); it != d.end() && it->is_string()) m_Text = it->get<std::string>();
    // A fractional size loses its fraction before the clamp, so 14.9 loads as 14.
    if (auto it = d.find("fontSize"); it != d.end() && it->is_number())
        m_FontSize = std::clamp(it->get<int>(), Font::kMinSize, Font::kMaxSize);
    if (auto it = d.find("font"); it != d.end() && it->is_string()) {
        const std::string& f = it->get_ref<const std::string&>();
        // Through the asset root like every path content names: never a file of its own choosing.
        if (auto file = AssetPaths::Resolve(f))
            m_Font = Font::Load(*file);
        else
            Log::Errorf("{}: font '{}' not found", ctx.source, f);
    }
    if (auto it = d.find("fontStyle"); it != d.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        // Unknown names mean Normal.
        m_FontStyle = s == "Bold"            ? FontStyle::Bold
                      : s == "Italic"        ? FontStyle::Italic
                      : s == "BoldAndItalic" ? FontStyle::BoldAndItalic
                                             : FontStyle::Normal;
    }
    if (auto it = d.find("alignment"); it != d.end() && it->is_string()) {
        // The position in this table becomes the enum value, so TextAnchor must list its values in
        // the same order from 0: "MiddleRight" is index 5. An unknown name matches nothing and
        // keeps the current alignment.
        static constexpr const char* kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
        for (int i = 0; i < 9; ++i)
            if (it->get_ref<const std::string&>() == kNames[i]) m_Alignment = static_cast<TextAnchor>(i);
    }
    m_LineSpacing = d.value("lineSpacing", m_LineSpacing);
    // Here and below, a string other than "Overflow" selects the confining mode, Wrap or Truncate.
    if (auto it = d.find("horizontalOverflow"); it != d.end() && it->is_string())
        m_Horizontal = it->get<std::string>() == "Overflow" ? HorizontalWrapMode::Overflow : HorizontalWrapMode::Wrap;
    if (auto it = d.find("verticalOverflow"); it != d.end() && it->is_string())
        m_Vertical = it->get<std::string>() == "Overflow" ? VerticalWrapMode::Overflow : VerticalWrapMode::Truncate;
    m_RichText = d.value("richText", m_RichText);
    // The fields above were written without their setters, so both layouts are marked stale here.
    MarkDirty();
}

} // namespace engine
