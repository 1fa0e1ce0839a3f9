#pragma once
// A text drawn in the world (pop texts over table items, labels on entities): UTF-8 text in
// one font, size, colour and style, laid out by the same TextLayout as the UI Text (rich-text
// tags, CJK line breaks, inline sprites), drawn through the object's transform and sorted with
// the other world renderers by sorting layer and order.
//
// Size: one em (the font size) is fontSize × characterSize / 10 world units before the
// transform's scale, so font size 4 makes a line about 0.4 units high. The glyphs are
// rasterised at a pixel size close to the one they cover on screen, picked from a short
// ladder of sizes, so that scaling or zooming a text neither blurs it much nor fills the font
// atlas with a size per frame.
//
// Placement: the anchor is the point of the text block that sits on the object's origin
// (UpperLeft puts the block's top-left corner there, MiddleCenter its centre); the alignment
// places each line within the block (left, centred, right). Lines break only at "\n".
//
// Colour: untagged text uses the colour; a <color> tag's alpha is multiplied by the colour's
// alpha, so fading the colour fades all of it.
//
// Prefab fields ("type": "TextMesh"): Renderer's, plus "text", "font" (a font file or an
// asset path), "fontSize", "characterSize", "fontStyle" ("Normal", "Bold", "Italic",
// "BoldAndItalic"), "color", "anchor" (a TextAnchor name: "UpperLeft" … "LowerRight"),
// "alignment" ("Left", "Center", "Right"), "lineSpacing", "richText".
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
public:
    TextMesh() = default;
    TextMesh(const TextMesh&) = default;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    // nullptr means the default font.
    const std::shared_ptr<Font>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font);
    float GetFontSize() const { return m_FontSize; }
    // Sizes at or below 0 read as 0: the text draws nothing.
    void SetFontSize(float size);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    Color GetColor() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    TextAnchor GetAnchor() const { return m_Anchor; }
    void SetAnchor(TextAnchor anchor);
    TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment alignment);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool on);

    // The text block in the object's local space (world units before the transform), placed
    // by the anchor; an empty rectangle for an empty text or a size of 0.
    Rect LocalBounds();
    // The characters on each line as laid out (for tests and tools).
    const std::vector<std::u32string>& LineTexts();

    void Draw(DrawList& out, const RenderView& view) override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

    // Glyph pixel sizes the text is rasterised at: the smallest of these that covers the
    // size on screen, the largest when none does.
    static constexpr int kRasterSizes[] = {12, 16, 24, 32, 48, 64, 96, 128};

private:
    Font* ActiveFont() const;
    float EmWorld() const { return m_FontSize * m_CharacterSize * 0.1f; }
    // The layout at a raster size (rebuilt when stale or the size changes).
    const TextLayout& LayoutAt(int rasterSize);
    void MarkDirty() { m_LayoutSize = 0; }

    std::string m_Text;
    std::shared_ptr<Font> m_Font;
    float m_FontSize = 13.f;
    float m_CharacterSize = 1.f;
    FontStyle m_FontStyle = FontStyle::Normal;
    Color m_Color = Color::White();
    TextAnchor m_Anchor = TextAnchor::UpperLeft;
    TextAlignment m_Alignment = TextAlignment::Left;
    float m_LineSpacing = 1.f;
    bool m_RichText = true;

    TextLayout m_Layout;
    int m_LayoutSize = 0; // raster size of m_Layout; 0 when stale
};

} // namespace engine
