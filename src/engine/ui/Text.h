#pragma once
// A text label: UTF-8 text in one font size, colour and alignment inside its rectangle, with
// optional rich-text tags (see TextLayout.h for the tags and the line-breaking rules).
// The layout is cached and rebuilt only when the text, a setting or the rectangle's size
// changes; glyphs come from the font's shared atlas.
//
// Colours: untagged text uses the label's colour; a <color> tag sets the colour of its part,
// whose alpha is still multiplied by the label's alpha (so fading a label fades all of it).
// Inline sprites are found through the sprite lookup the game registers with SetSpriteLookup.
#include <memory>
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/layout/LayoutElement.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic, public ILayoutElement {
public:
    // Layout groups size a label by its text: preferred width on one line, preferred height
    // wrapped at the current width.
    float PreferredWidth() const override { return const_cast<Text*>(this)->GetPreferredWidth(); }
    float PreferredHeight() const override { return const_cast<Text*>(this)->GetPreferredHeight(); }

    Text() = default;
    Text(const Text&) = default;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    // nullptr means the default font.
    const std::shared_ptr<Font>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    // Clamped to the font's size range.
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    HorizontalWrapMode GetHorizontalOverflow() const { return m_Horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode GetVerticalOverflow() const { return m_Vertical; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool GetSupportRichText() const { return m_RichText; }
    void SetSupportRichText(bool v);

    // Width of the text on one line per forced break (no wrapping).
    float GetPreferredWidth();
    // Height of the text wrapped at the current width (when wrapping), all lines.
    float GetPreferredHeight();
    // The layout for the current rectangle (rebuilt when stale).
    const TextLayout& GetLayout();

    // How <sprite name="..."> finds its sprite; shared by every label. An empty function turns
    // the tag off (the tag then shows nothing).
    static void SetSpriteLookup(SpriteLookup lookup);

    void Draw(UIDrawContext& ctx) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    TextSettings Settings(Rect rect, bool wrap, bool truncate) const;
    Font* ActiveFont() const;
    void MarkDirty() { m_Dirty = m_PreferredDirty = true; }

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.f;
    HorizontalWrapMode m_Horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_Vertical = VerticalWrapMode::Truncate;
    bool m_RichText = true;

    TextLayout m_Layout;
    Rect m_LayoutRect;
    bool m_Dirty = true;
    TextLayout m_Preferred;
    float m_PreferredWidthFor = -1;
    bool m_PreferredDirty = true;
};

} // namespace engine
