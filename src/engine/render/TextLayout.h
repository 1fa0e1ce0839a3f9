#pragma once
// Lays out a UTF-8 text, optionally with rich-text tags, into glyph quads inside a rectangle.
//
// Rich-text tags (when richText is on; anything else between < and > stays literal text):
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=red> (also quoted) ... </color>
//   <size=N> ... </size>      pixel size of the font
//   <b> </b>  <i> </i>        bold and italic
//   <u> </u>                  underline
//   <sprite name="金币">      an inline sprite found through the sprite lookup, one line high
// Tags nest; a closing tag without an opening one is ignored.
//
// Lines break at "\n"; when wrapping, also where the next glyph would pass the rectangle's
// width: after a space, or between any two CJK characters (not before closing punctuation
// such as "，。！？" nor after opening brackets). A word longer than the line breaks where it
// must. With vertical truncation, lines that don't fit the rectangle's height are dropped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Finds the sprite for <sprite name="...">; nullptr when there is none by that name.
using SpriteLookup = std::function<std::shared_ptr<Sprite>(const std::string& name)>;

struct TextSettings {
    Font* font = nullptr;
    int fontSize = 14;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.f;
    bool wrap = true;     // false: lines run past the rectangle's width
    bool truncate = true; // false: lines run past the rectangle's height
    bool richText = true;
    Rect rect; // the layout box in the text's local space
    const SpriteLookup* sprites = nullptr;
};

struct TextQuad {
    Texture2D* texture = nullptr;
    Rect rect;
    Rect uv;
    Color color;         // the tag's colour when tagged
    bool tagged = false; // false: drawn in the text's own colour
};

struct TextLine {
    float width = 0;    // of the visible glyphs
    float top = 0;      // local y of the line's top
    float baseline = 0; // local y of the baseline
    float height = 0;   // baseline-to-baseline distance, with line spacing
};

class TextLayout {
public:
    void Build(std::string_view text, const TextSettings& settings);

    const std::vector<TextQuad>& Quads() const { return m_Quads; }
    const std::vector<TextLine>& Lines() const { return m_Lines; }
    // Widest line, and the height of the laid-out block (all lines, before truncation).
    float Width() const { return m_Width; }
    float Height() const { return m_Height; }
    // Sprites the quads point at, kept alive with the layout.
    const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return m_Sprites; }
    // The characters placed on each line (code points, sprites as U+FFFC), for tests and tools.
    const std::vector<std::u32string>& LineTexts() const { return m_LineTexts; }

private:
    struct Item {
        char32_t cp = 0; // U'\n' for a forced break, 0xFFFC for a sprite
        int size = 14;
        FontStyle style = FontStyle::Normal;
        Color color;
        bool tagged = false;
        bool underline = false;
        int sprite = -1; // index into m_Sprites
        const Font::Glyph* glyph = nullptr;
        float advance = 0;
    };
    void Parse(std::string_view text, const TextSettings& s);
    std::vector<Item> m_Items;
    std::vector<TextQuad> m_Quads;
    std::vector<TextLine> m_Lines;
    std::vector<std::u32string> m_LineTexts;
    std::vector<std::shared_ptr<Sprite>> m_Sprites;
    float m_Width = 0;
    float m_Height = 0;
};

// Named colours of the rich-text colour tag; false when the name is unknown.
bool RichTextColor(std::string_view value, Color& out);

} // namespace engine
