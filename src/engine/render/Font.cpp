/*
 * Opens font faces through SDL_ttf and turns glyphs into rectangles on atlas pages. GetGlyph
 * answers from its map or gets a face from Face, renders the code point, trims it to its covered
 * pixels, has Pack reserve a place and copies the coverage there. Faces, glyph records and pages
 * stay until the font is destroyed, which keeps a glyph's texture pointer good. Fonts are shared
 * through a map of weak pointers.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
bool EnsureTtf() {
    // The static runs its initialiser once, so a failed start is logged once and later calls
    // return the same false.
    static const bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Errorf("SDL_ttf couldn't start: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

bool IsBlank(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == 0x00A0 || cp == 0x3000 || cp < 0x20;
}

// Weak pointers let a font die with its last user; lock() in Load then fails and the file is
// opened anew.
std::unordered_map<std::string, std::weak_ptr<Font>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<Font>> cache;
    return cache;
}
} // namespace

Font::Font(std::string file, int faceIndex) : m_File(std::move(file)), m_FaceIndex(faceIndex) {
    if (!EnsureTtf()) return;
    TTF_Font* probe = TTF_OpenFontIndex(m_File.c_str(), 16, faceIndex);
    if (!probe) return;
    // The probe is kept as the face for size 16, normal style (key 64), so Face needn't open it
    // again.
    m_Faces[16 * 4] = probe;
    m_Valid = true;
}

Font::~Font() {
    for (auto& [key, face] : m_Faces) TTF_CloseFont(face);
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = [] {
        auto f = std::shared_ptr<Font>(new Font(kDefaultFile, 0));
        if (!f->IsValid())
            Log::Errorf("The default font '{}' couldn't be opened ({}); texts stay empty.", kDefaultFile,
                        TTF_GetError());
        Cache()[kDefaultFile] = f;
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::Load(const std::string& file, int faceIndex) {
    // The default face has a single instance, which lives to the end of the program. It is
    // returned even when invalid, where other files give nullptr.
    if (file == kDefaultFile && faceIndex == 0) return Default();
    std::string key = file + "#" + std::to_string(faceIndex);
    if (auto it = Cache().find(key); it != Cache().end())
        if (auto f = it->second.lock()) return f;
    // make_shared can't call the private constructor.
    auto f = std::shared_ptr<Font>(new Font(file, faceIndex));
    if (!f->IsValid()) {
        Log::Errorf("Font '{}' couldn't be opened: {}", file, TTF_GetError());
        return nullptr;
    }
    Cache()[key] = f;
    return f;
}

TTF_Font* Font::Face(int size, FontStyle style) {
    if (!m_Valid) return nullptr;
    size = std::clamp(size, kMinSize, kMaxSize);
    // Styles run from 0 to 3, so keys never collide: size 20 gives 80 to 83.
    int key = size * 4 + static_cast<int>(style);
    if (auto it = m_Faces.find(key); it != m_Faces.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(m_File.c_str(), size, m_FaceIndex);
    if (!f) {
        Log::Errorf("Font '{}' couldn't be opened at size {}: {}", m_File, size, TTF_GetError());
        return nullptr;
    }
    // Our style numbers are SDL_ttf's bold and italic bits.
    TTF_SetFontStyle(f, static_cast<int>(style));
    m_Faces[key] = f;
    return f;
}

Font::Metrics Font::GetMetrics(int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    if (!f) {
        float s = static_cast<float>(std::clamp(size, kMinSize, kMaxSize));
        return {s * 0.8f, s * 0.2f, s * 1.2f};
    }
    // SDL_ttf reports the descent as a negative number, while Metrics holds it as positive.
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

void Font::NewPage() {
    auto page = std::make_shared<Texture2D>(kPageSize, kPageSize, m_File + " atlas " + std::to_string(m_Pages.size()));
    // Clear texels are white too, so filtering across a glyph's edge fades the coverage without
    // darkening the colour.
    page->Fill({255, 255, 255, 0});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) page->SetPixel(x, y, {255, 255, 255, 255});
    page->Apply();
    m_Pages.push_back(std::move(page));
    // Packing starts right of the 4 x 4 white block, which glyphs must not overwrite.
    m_ShelfX = 4;
    m_ShelfY = 0;
    m_ShelfHeight = 4;
}

void Font::WhiteSpot(Texture2D*& texture, Rect& uv) {
    if (m_Pages.empty()) NewPage();
    texture = m_Pages[0].get();
    const float p = static_cast<float>(kPageSize);
    // Covers the inner 2 x 2 texels of the white block, leaving a white texel on every side for
    // filtering.
    uv = {1.f / p, 1.f / p, 2.f / p, 2.f / p};
}

bool Font::Pack(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    if (m_Pages.empty()) NewPage();
    // Glyphs fill a shelf from left to right. At x = 1000 a width of 30 would end at 1030, past
    // 1024, so a new shelf starts above the tallest glyph of this one. When the height runs out, a
    // new page starts and older pages get no more glyphs.
    if (m_ShelfX + w > kPageSize) {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + h > kPageSize) NewPage();
    page = static_cast<int>(m_Pages.size()) - 1;
    x = m_ShelfX;
    y = m_ShelfY;
    m_ShelfX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int size, FontStyle style) {
    size = std::clamp(size, kMinSize, kMaxSize);
    // The code point takes bits 0 to 20, the size (at most 512) bits 21 to 30 and the style starts
    // at bit 32, so the fields can't overlap.
    uint64_t key = static_cast<uint64_t>(cp & 0x1FFFFF) | (static_cast<uint64_t>(size) << 21) |
                   (static_cast<uint64_t>(style) << 32);
    if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return it->second;
    // The entry goes in before rasterising, so a failure below leaves a blank glyph that isn't
    // tried again. References into an unordered_map survive later insertions.
    Glyph& g = m_Glyphs[key];
    TTF_Font* face = Face(size, style);
    if (!face) {
        g.advance = size * 0.5f;
        return g;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(face, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = size / 2;
    g.advance = static_cast<float>(advance);
    if (IsBlank(cp)) {
        if (cp == U'\t') g.advance = static_cast<float>(advance) * 4.f;
        return g;
    }
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(face, cp, SDL_Color{255, 255, 255, 255});
    if (!raw) return g;
    // alphaAt reads the top byte of each pixel, which is the alpha only in this format.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? raw
                         : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) {
        SDL_FreeSurface(raw);
        return g;
    }
    SDL_LockSurface(s);
    auto alphaAt = [s](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        return static_cast<uint8_t>(row[x] >> 24);
    };
    // The box starts inside out; if no pixel is covered, right stays -1 and the glyph has only an
    // advance.
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    int page = 0, px = 0, py = 0;
    if (right >= 0) {
        int bw = right - left + 1, bh = bottom - top + 1;
        // One transparent pixel around each glyph keeps bilinear sampling from bleeding.
        if (Pack(bw + 2, bh + 2, page, px, py)) {
            Texture2D& tex = *m_Pages[static_cast<size_t>(page)];
            // Surface rows run downwards and texture rows upwards, so the bottom row is written
            // first, at py + 1.
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    tex.SetPixel(px + 1 + (c - left), py + 1 + (bottom - r), {255, 255, 255, alphaAt(c, r)});
            tex.Upload({px, py, bw + 2, bh + 2});
            // The surface puts the baseline at row "ascent" and the pen at -minx when minx < 0.
            const float ascent = static_cast<float>(TTF_FontAscent(face));
            const float penX = minx < 0 ? static_cast<float>(-minx) : 0.f;
            const float p = static_cast<float>(kPageSize);
            g.texture = &tex;
            // The box's lower edge is measured up from the baseline: with ascent 20, a last
            // covered row of 19 gives 0 and one of 24 gives -5.
            g.box = {left - penX, ascent - static_cast<float>(bottom) - 1.f, static_cast<float>(bw),
                     static_cast<float>(bh)};
            g.uv = {(px + 1) / p, (py + 1) / p, bw / p, bh / p};
        }
    }
    SDL_UnlockSurface(s);
    // A converted surface is a second allocation; without conversion both names mean one surface,
    // to be freed once.
    if (s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    return g;
}

} // namespace engine
