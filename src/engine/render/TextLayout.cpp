/*
 * Turns marked-up UTF-8 text into positioned quads in a y-up box. Build drives it: Parse strips
 * the tags into a flat list of items carrying size, style and colour, a glyph or sprite then gives
 * each item its advance, a greedy pass cuts the list into index ranges, and the last pass places
 * each kept range against the anchor. Later stages refer to items by index or pointer, so the item
 * list must not change size once Parse returns. Widths and underlines leave out trailing spaces,
 * though the pen still moves over them.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
constexpr char32_t kSpriteChar = 0xFFFC;

// Spaces never start a wrapped line or trigger a wrap, and they don't count towards a line's width
// when they trail.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0;
}

// Ranges of CJK characters and full-width forms, beside which a line may break without a space.
// The sprite character counts as wide so that text can wrap on either side of an inline sprite.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF) ||
           c == kSpriteChar;
}

// Characters that may not start a line, and ones that may not end it.
constexpr std::u32string_view kNoStart = U"，。！？、；：）」』】》〉’”…—～·,.!?;:)]}%";
// Consulted only when one neighbour is wide: "(中" stays together because of the bracket, while
// "(a" has no break anyway.
constexpr std::u32string_view kNoEnd = U"（「『【《〈‘“([{";

// Whether a line may end with prev and the next one begin with next. The order of the tests
// matters: a space stays on the line it follows, and after a space a break is allowed even before
// characters in kNoStart.
bool CanBreakBetween(char32_t prev, char32_t next) {
    if (IsSpace(next)) return false;
    if (IsSpace(prev)) return true;
    if (!IsWide(prev) && !IsWide(next)) return false;
    if (kNoStart.find(next) != std::u32string_view::npos) return false;
    if (kNoEnd.find(prev) != std::u32string_view::npos) return false;
    return true;
}

// Changes ASCII letters only, byte for byte, so the result has the length of the input and offsets
// found in it also fit the original. Parse relies on this to cut out tag values with their case
// intact.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
    return s;
}

// Strips one pair of matching quotes; a lone quote mark or a mismatched pair stays. The result is
// a view into the caller's text, and spaces inside the quotes are kept.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

// Adds bits to the base style (1 for bold, 2 for italic), so a closing tag can't remove bold that
// the settings ask for.
FontStyle Combine(FontStyle base, int bold, int italic) {
    int s = static_cast<int>(base);
    if (bold > 0) s |= 1;
    if (italic > 0) s |= 2;
    return static_cast<FontStyle>(s);
}
} // namespace

// Names match in any ASCII case, quoted or not, and go through the same hex parser as "#" values.
// An unknown name leaves out untouched.
bool RichTextColor(std::string_view value, Color& out) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') return Color::TryParseHtml(std::string(value), out);
    struct Named {
        const char* name;
        const char* hex;
    };
    static constexpr Named kNames[] = {
        {"aqua", "#00FFFF"},    {"black", "#000000"},    {"blue", "#0000FF"},      {"brown", "#A52A2A"},
        {"cyan", "#00FFFF"},    {"darkblue", "#0000A0"}, {"fuchsia", "#FF00FF"},   {"green", "#00FF00"},
        {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
        {"magenta", "#FF00FF"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#FFA500"},  {"purple", "#800080"},   {"red", "#FF0000"},       {"silver", "#C0C0C0"},
        {"teal", "#008080"},    {"white", "#FFFFFF"},    {"yellow", "#FFFF00"},
    };
    std::string lower = Lower(value);
    for (const Named& n : kNames)
        if (lower == n.name) return Color::TryParseHtml(n.hex, out);
    return false;
}

// Fills m_Items, one entry per character or sprite. Colours and sizes are stacks whose top
// applies; bold, italic and underline are nesting counts. It appends to m_Sprites without clearing
// it, so Build must empty that first.
void TextLayout::Parse(std::string_view text, const TextSettings& s) {
    m_Items.clear();
    std::vector<Color> colors;
    std::vector<int> sizes;
    int bold = 0, italic = 0, underline = 0;
    // Returns true when the tag is consumed and false when its text should appear literally. A
    // malformed colour or size is therefore shown, while a sprite that can't be found vanishes.
    auto handleTag = [&](std::string_view tag) -> bool {
        if (tag.size() > 96) return false;
        std::string lower = Lower(Trim(tag));
        if (lower == "b") return ++bold, true;
        // Stopping at zero keeps a stray closing tag from cancelling a later opening one.
        if (lower == "/b") return bold = std::max(0, bold - 1), true;
        if (lower == "i") return ++italic, true;
        if (lower == "/i") return italic = std::max(0, italic - 1), true;
        if (lower == "u") return ++underline, true;
        if (lower == "/u") return underline = std::max(0, underline - 1), true;
        if (lower == "/color") {
            if (!colors.empty()) colors.pop_back();
            return true;
        }
        if (lower == "/size") {
            if (!sizes.empty()) sizes.pop_back();
            return true;
        }
        std::string_view t = Trim(tag);
        if (lower.rfind("color=", 0) == 0) {
            Color c;
            if (!RichTextColor(t.substr(6), c)) return false;
            colors.push_back(c);
            return true;
        }
        if (lower.rfind("size=", 0) == 0) {
            std::string_view v = Unquote(t.substr(5));
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // The whole value must be a positive number: "12px" stops short of the end and is
            // rejected, as is a number too large for int.
            if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return false;
            sizes.push_back(std::min(n, Font::kMaxSize));
            return true;
        }
        if (lower.rfind("sprite", 0) == 0) {
            size_t at = lower.find("name=");
            if (at == std::string::npos) return false;
            std::string name(Unquote(t.substr(at + 5)));
            std::shared_ptr<Sprite> sprite = s.sprites && *s.sprites ? (*s.sprites)(name) : nullptr;
            if (!sprite || !sprite->texture) {
                // Once per name: labels that refresh every frame would repeat it endlessly.
                static std::unordered_set<std::string> warned;
                if (warned.insert(name).second) Log::Warningf("Text: no sprite named '{}' for a sprite tag", name);
                return true;
            }
            // Style, colour and underline keep their defaults, so a sprite inside underlined text
            // ends the underline run.
            Item it;
            it.cp = kSpriteChar;
            it.size = sizes.empty() ? s.fontSize : sizes.back();
            it.sprite = static_cast<int>(m_Sprites.size());
            m_Sprites.push_back(std::move(sprite));
            m_Items.push_back(it);
            return true;
        }
        return false;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        if (s.richText && text[pos] == '<') {
            size_t end = text.find('>', pos + 1);
            // When the tag is refused, only the "<" is taken as text and scanning resumes right
            // after it. In "<<b>" the first "<" is literal and "<b>" still switches bold on.
            if (end != std::string_view::npos && handleTag(text.substr(pos + 1, end - pos - 1))) {
                pos = end + 1;
                continue;
            }
        }
        char32_t cp = text::DecodeUtf8(text, pos);
        if (cp == U'\r') continue;
        Item it;
        it.cp = cp;
        it.size = sizes.empty() ? s.fontSize : sizes.back();
        it.style = Combine(s.style, bold, italic);
        it.tagged = !colors.empty();
        if (it.tagged) it.color = colors.back();
        it.underline = underline > 0;
        m_Items.push_back(it);
    }
}

// Replaces the previous result completely. The outputs are cleared before the font check, so
// without a font the layout is empty instead of stale.
void TextLayout::Build(std::string_view text, const TextSettings& s) {
    m_Quads.clear();
    m_Lines.clear();
    m_LineTexts.clear();
    m_Sprites.clear();
    m_Width = m_Height = 0;
    if (!s.font) return;
    Font& font = *s.font;
    Parse(text, s);

    for (Item& it : m_Items) {
        if (it.cp == U'\n') continue;
        if (it.sprite >= 0) {
            const Sprite& sp = *m_Sprites[static_cast<size_t>(it.sprite)];
            Font::Metrics m = font.GetMetrics(it.size);
            float h = m.ascent + m.descent;
            // Scales the sprite to the line's ascent plus descent, keeping its proportions: at a
            // height of 20, a 64 x 32 sprite advances 40. A sprite of zero height is treated as
            // square.
            it.advance = sp.rect.height > 0 ? h * sp.rect.width / sp.rect.height : h;
            continue;
        }
        it.glyph = &font.GetGlyph(it.cp, it.size, it.style);
        it.advance = it.glyph->advance;
    }

    // Line breaking: greedy, breaking at the last opportunity before the overflowing glyph.
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> ranges;
    const size_t n = m_Items.size();
    const float maxWidth = s.rect.width;
    size_t lineStart = 0;
    size_t lastBreak = 0;
    float pen = 0;
    for (size_t i = 0; i < n; ++i) {
        const Item& it = m_Items[i];
        if (it.cp == U'\n') {
            ranges.push_back({lineStart, i});
            lineStart = i + 1;
            // Zero means no break found yet, since only a lastBreak greater than lineStart is
            // used.
            lastBreak = 0;
            pen = 0;
            continue;
        }
        if (i > lineStart && CanBreakBetween(m_Items[i - 1].cp, it.cp)) lastBreak = i;
        // Requiring i > lineStart leaves at least one item on each wrapped line, even in a box
        // narrower than a glyph. The 0.01 absorbs float error in the summed advances.
        if (s.wrap && !IsSpace(it.cp) && i > lineStart && pen + it.advance > maxWidth + 0.01f) {
            // With advances of 10 and a width of 35, "ab cd" overflows at "c", where lastBreak is
            // 3, giving "ab " and "cd". "abcdef" has no break, so it is cut at the overflowing
            // "d".
            size_t brk = lastBreak > lineStart ? lastBreak : i;
            ranges.push_back({lineStart, brk});
            lineStart = brk;
            pen = 0;
            // Items between the break and i move to the new line, so their advances are summed
            // again. No later break is lost by the reset, because brk was the last one up to i.
            for (size_t k = lineStart; k < i; ++k) pen += m_Items[k].advance;
            lastBreak = 0;
        }
        pen += it.advance;
    }
    // Runs even when nothing is left, so empty text has one line and a final newline adds a blank
    // one.
    ranges.push_back({lineStart, n});

    // Line metrics.
    const Font::Metrics base = font.GetMetrics(s.fontSize, s.style);
    struct LineInfo {
        float width, ascent, descent, skip;
    };
    std::vector<LineInfo> info;
    info.reserve(ranges.size());
    for (const Range& r : ranges) {
        LineInfo li{0, 0, 0, 0};
        float x = 0;
        bool any = false;
        for (size_t i = r.begin; i < r.end; ++i) {
            const Item& it = m_Items[i];
            Font::Metrics m = it.size == s.fontSize ? base : font.GetMetrics(it.size, it.style);
            li.ascent = std::max(li.ascent, m.ascent);
            li.descent = std::max(li.descent, m.descent);
            li.skip = std::max(li.skip, m.lineHeight);
            any = true;
            x += it.advance;
            // Spaces count only once something visible follows them, which keeps centred and
            // right-aligned lines from shifting.
            if (!IsSpace(it.cp)) li.width = x;
        }
        // A blank line takes the base font's metrics, otherwise it would have no height.
        if (!any) li = {0, base.ascent, base.descent, base.lineHeight};
        info.push_back(li);
        m_Width = std::max(m_Width, li.width);
    }
    // The last line adds its ascent and descent, not its line height. Three lines with ascent 12,
    // descent 3 and skip 18 at spacing 1 measure 18 + 18 + 15 = 51.
    auto blockHeight = [&](size_t count) {
        float h = 0;
        for (size_t i = 0; i + 1 < count; ++i) h += info[i].skip * s.lineSpacing;
        if (count > 0) h += info[count - 1].ascent + info[count - 1].descent;
        return h;
    };
    m_Height = blockHeight(info.size());
    size_t kept = info.size();
    // Drops lines from the end until the rest fits, possibly all of them. A block of 51 in a box
    // 40 high loses one line and fits at 33.
    if (s.truncate)
        while (kept > 0 && blockHeight(kept) > s.rect.height + 0.5f) --kept;
    const float keptHeight = blockHeight(kept);

    const int anchor = static_cast<int>(s.alignment);
    // Relies on TextAnchor being declared row by row, three to a row: MiddleRight is 5, so row 1
    // and column 2.
    const int row = anchor / 3, col = anchor % 3;
    float top = row == 0   ? s.rect.yMax()
                : row == 1 ? s.rect.center().y + keptHeight * 0.5f
                           : s.rect.yMin() + keptHeight;

    Texture2D* white = nullptr;
    Rect whiteUv;
    for (size_t li = 0; li < kept; ++li) {
        const Range& r = ranges[li];
        const LineInfo& L = info[li];
        TextLine line;
        line.width = L.width;
        line.top = top;
        // Only the baseline is rounded; top stays exact, so rounding errors don't add up from line
        // to line.
        line.baseline = std::round(top - L.ascent);
        line.height = L.skip * s.lineSpacing;
        float x0 = col == 0 ? s.rect.xMin() : col == 1 ? s.rect.center().x - L.width * 0.5f : s.rect.xMax() - L.width;
        x0 = std::round(x0);
        std::u32string chars;
        float pen = 0;
        // Underline runs: start x, end x, and the look of the run.
        float ulStart = 0, ulEnd = 0;
        const Item* ulItem = nullptr;
        // Emits the current run as one quad and ends it. A run of nothing but spaces has no extent
        // and draws nothing.
        auto flushUnderline = [&] {
            if (!ulItem || ulEnd <= ulStart) {
                ulItem = nullptr;
                return;
            }
            if (!white) font.WhiteSpot(white, whiteUv);
            // Thickness follows the font size, 1 at size 14 and 2 at size 28, and is never below
            // 1.
            float t = std::max(1.f, std::round(ulItem->size / 14.f));
            // The lower edge of the stroke, since y points up: the gap under the baseline and the
            // thickness are both subtracted.
            float y = line.baseline - std::max(1.f, std::round(L.descent * 0.35f)) - t;
            m_Quads.push_back({white, {x0 + ulStart, y, ulEnd - ulStart, t}, whiteUv, ulItem->color, ulItem->tagged});
            ulItem = nullptr;
        };
        for (size_t i = r.begin; i < r.end; ++i) {
            const Item& it = m_Items[i];
            chars.push_back(it.cp);
            if (it.sprite >= 0) {
                const Sprite& sp = *m_Sprites[static_cast<size_t>(it.sprite)];
                Font::Metrics m = font.GetMetrics(it.size);
                // White and marked as tagged, so the sprite isn't drawn in the text's own colour.
                m_Quads.push_back({sp.texture.get(),
                                   {x0 + pen, line.baseline - m.descent, it.advance, m.ascent + m.descent},
                                   sp.UvRect(),
                                   Color::White(),
                                   true});
            } else if (it.glyph && it.glyph->texture) {
                const Rect& b = it.glyph->box;
                m_Quads.push_back({it.glyph->texture,
                                   {x0 + pen + b.x, line.baseline + b.y, b.width, b.height},
                                   it.glyph->uv,
                                   it.color,
                                   it.tagged});
            }
            // Size splits a run because it sets the thickness. Colour is compared only for tagged
            // items, as untagged ones take the text's colour; bold and italic don't interrupt the
            // line.
            bool sameRun = ulItem && it.underline && it.tagged == ulItem->tagged &&
                           (!it.tagged || it.color == ulItem->color) && it.size == ulItem->size;
            if (!sameRun) {
                flushUnderline();
                if (it.underline) {
                    ulItem = &it;
                    ulStart = ulEnd = pen;
                }
            }
            pen += it.advance;
            // Moving the end only at visible characters bridges the spaces between words but
            // leaves trailing ones without a line.
            if (it.underline && !IsSpace(it.cp)) ulEnd = pen;
        }
        flushUnderline();
        while (!chars.empty() && IsSpace(chars.back())) chars.pop_back();
        // Pushed together with m_Lines, so both have the same index per line; truncated lines
        // appear in neither.
        m_LineTexts.push_back(std::move(chars));
        m_Lines.push_back(line);
        top -= line.height;
    }
}

} // namespace engine
