#pragma once
// A TrueType font rasterised through SDL2_ttf. Each (pixel size, style) is opened once; glyphs
// are rendered on first use into shared atlas textures (white, coverage in alpha, tinted by
// the vertex colour) and kept for the font's life, so a frame of text costs no rasterising.
// The default font is WenQuanYi Micro Hei, which covers Latin and Chinese.
//
// Glyph boxes are relative to the pen on the baseline, y up. A code point the font lacks draws
// the font's missing-glyph box. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

struct _TTF_Font;

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
public:
    struct Glyph {
        Texture2D* texture = nullptr; // nullptr for blanks (space); valid while the font lives
        Rect uv;
        Rect box;          // quad relative to the pen position on the baseline
        float advance = 0; // pen movement
    };
    struct Metrics {
        float ascent = 0;     // above the baseline
        float descent = 0;    // below the baseline, positive
        float lineHeight = 0; // baseline to baseline
    };

    static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // The shared default font. Never null; when the font file is missing it logs one error and
    // every glyph comes back blank.
    static const std::shared_ptr<Font>& Default();
    // A font file, shared by path; nullptr with an error line when it can't be opened.
    static std::shared_ptr<Font> Load(const std::string& file, int faceIndex = 0);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool IsValid() const { return m_Valid; }
    const std::string& File() const { return m_File; }

    // Sizes are clamped to kMinSize..kMaxSize.
    Metrics GetMetrics(int pixelSize, FontStyle style = FontStyle::Normal);
    // Rasterises on first use; the reference stays valid while the font lives.
    const Glyph& GetGlyph(char32_t codePoint, int pixelSize, FontStyle style = FontStyle::Normal);
    // A small opaque white spot on the first atlas page (for underlines drawn in the same batch).
    void WhiteSpot(Texture2D*& texture, Rect& uv);

    // Diagnostics: atlas pages made so far and glyphs cached.
    size_t PageCount() const { return m_Pages.size(); }
    size_t GlyphCount() const { return m_Glyphs.size(); }

    static constexpr int kPageSize = 1024;

private:
    Font(std::string file, int faceIndex);
    _TTF_Font* Face(int pixelSize, FontStyle style);
    bool Pack(int w, int h, int& page, int& x, int& y);
    void NewPage();

    std::string m_File;
    int m_FaceIndex = 0;
    bool m_Valid = false;
    std::unordered_map<int, _TTF_Font*> m_Faces;  // key: size * 4 + style
    std::unordered_map<uint64_t, Glyph> m_Glyphs; // key: code point, size, style
    std::vector<std::shared_ptr<Texture2D>> m_Pages;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
};

} // namespace engine
