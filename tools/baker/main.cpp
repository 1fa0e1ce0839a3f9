// The asset baker: draws the sprites that are made rather than authored (rounded panels,
// buttons, bars, the colour-emoji logo, CJK captions, item icons) from a manifest and writes
// them as PNG files into the build tree, next to a "<name>.png.json" with nine-slice borders,
// pixels per unit and pivot where asked. Item icons are stacks: emoji, captions and shapes on one fixed-size canvas.
//
//   baker --manifest assets/Bake/sprites.json --out <build>/assets [--stamp FILE]
//
// Manifest: { "fonts": { "emoji": path, "cjk": path },
//             "sprites": [ { "name": "UI/panel", "kind": "shape" | "emoji" | "text" | "stack",
//                            ... } ] }
// Fields by kind (colours are "#RRGGBB[AA]"; offsets are pixels with y down):
//   shape  "size": [w, h], "radius", "fill" or "gradient": [top, bottom],
//          "border": {"width", "color"}, "lip": {"height", "color"}, "gloss": 0..1,
//          "shadow": {"offset": [x, y], "blur", "color"}, "slice": true for nine-slice borders
//   emoji  "text", "size" (square, pixels), "duotone": [dark, light], "silhouette": colour,
//          "shadow"
//   text   "text", "pointSize", "font" (default "cjk"), "bold": true, "color",
//          "outline": {"width", "color"}, "shadow"
//   stack  "size": [w, h], "layers": [ ... ], "shadow" (kept inside the canvas). A layer is a
//          shape, emoji, text or stack entry without a name, or {"kind": "sprite", "sprite":
//          name} for a sprite listed earlier; after an optional "scale" and "rotate" (degrees,
//          clockwise) it is centred on the canvas and moved by "offset": [x, y]. Text layers
//          are centred on their visible glyphs, not on the font's line box.
// Any entry may add "pixelsPerUnit" (world placement, default 100) and "pivot": [x, y] (fractions
// from the lower left, default the centre); they go into the settings file beside the PNG.
// Names are UTF-8 ("Test/铜钱") and unique. Each sprite goes to <out>/Sprites/<name>.png. Any
// fault in the manifest or a font stops the bake with a message naming the sprite, so a broken
// entry fails the build instead of shipping a missing picture.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "BakeImage.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace baker {
namespace {

struct BakeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Rgba ColorField(const json& j, const char* key, Rgba fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    Rgba c;
    if (!it->is_string() || !ParseColor(it->get<std::string>(), c))
        throw BakeError(std::string("field '") + key + "' is not a colour \"#RRGGBB[AA]\"");
    return c;
}

float NumberField(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw BakeError(std::string("field '") + key + "' is not a number");
    return it->get<float>();
}

void PairField(const json& j, const char* key, float& a, float& b) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw BakeError(std::string("field '") + key + "' is not a pair of numbers");
    a = (*it)[0].get<float>();
    b = (*it)[1].get<float>();
}

std::string TextField(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty())
        throw BakeError(std::string("field '") + key + "' is missing or empty");
    return it->get<std::string>();
}

// A drop shadow: a blurred, offset copy of the shape's silhouette. Offsets are in image
// pixels with y down, so a positive y drops the shadow below the shape.
struct Shadow {
    bool on = false;
    float dx = 0, dy = 0, blur = 0;
    Rgba color{0, 0, 0, 0.35f};

    static Shadow Read(const json& j) {
        Shadow s;
        auto it = j.find("shadow");
        if (it == j.end()) return s;
        if (!it->is_object()) throw BakeError("field 'shadow' is not an object");
        s.on = true;
        PairField(*it, "offset", s.dx, s.dy);
        s.blur = std::max(0.f, NumberField(*it, "blur", 8));
        s.color = ColorField(*it, "color", s.color);
        return s;
    }
    // Room the shadow needs beyond the shape on each side.
    int Left() const { return on ? static_cast<int>(std::ceil(std::max(0.f, 1.5f * blur - dx))) : 0; }
    int Right() const { return on ? static_cast<int>(std::ceil(std::max(0.f, 1.5f * blur + dx))) : 0; }
    int Top() const { return on ? static_cast<int>(std::ceil(std::max(0.f, 1.5f * blur - dy))) : 0; }
    int Bottom() const { return on ? static_cast<int>(std::ceil(std::max(0.f, 1.5f * blur + dy))) : 0; }
};

// Signed distance from p to a rounded box centred at the origin (negative inside).
float RoundBox(float px, float py, float halfW, float halfH, float radius) {
    radius = std::min({radius, halfW, halfH});
    float qx = std::fabs(px) - halfW + radius;
    float qy = std::fabs(py) - halfH + radius;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

struct Sliced {
    BakeImage image;
    bool slice = false;
    int border[4] = {0, 0, 0, 0}; // left, bottom, right, top (bottom is the image's last rows)
};

// Rounded rectangles and circles: fill (flat or a top-to-bottom gradient), border, a darker
// lip under the body for pressable buttons, a gloss on the upper half, and a soft shadow.
Sliced BakeShape(const json& j) {
    float w = 0, h = 0;
    PairField(j, "size", w, h);
    if (w < 2 || h < 2 || w > 4096 || h > 4096) throw BakeError("field 'size' must be two numbers in 2..4096");
    float radius = std::max(0.f, NumberField(j, "radius", 0));
    Rgba top = ColorField(j, "fill", {1, 1, 1, 1}), bottom = top;
    if (auto g = j.find("gradient"); g != j.end()) {
        if (!g->is_array() || g->size() != 2 || !(*g)[0].is_string() || !(*g)[1].is_string() ||
            !ParseColor((*g)[0].get<std::string>(), top) || !ParseColor((*g)[1].get<std::string>(), bottom))
            throw BakeError("field 'gradient' must be two colours, top then bottom");
    }
    float borderWidth = 0;
    Rgba borderColor{0, 0, 0, 0};
    if (auto b = j.find("border"); b != j.end()) {
        if (!b->is_object()) throw BakeError("field 'border' is not an object");
        borderWidth = std::max(0.f, NumberField(*b, "width", 4));
        borderColor = ColorField(*b, "color", {0, 0, 0, 1});
    }
    float lip = 0;
    Rgba lipColor = borderColor;
    if (auto l = j.find("lip"); l != j.end()) {
        if (!l->is_object()) throw BakeError("field 'lip' is not an object");
        lip = std::max(0.f, NumberField(*l, "height", 6));
        lipColor = ColorField(*l, "color", borderColor);
    }
    float gloss = std::clamp(NumberField(j, "gloss", 0), 0.f, 1.f);
    Shadow shadow = Shadow::Read(j);

    int bodyW = static_cast<int>(std::ceil(w)), bodyH = static_cast<int>(std::ceil(h));
    int lipH = static_cast<int>(std::ceil(lip));
    // A pixel of room for the anti-aliased curve of rounded corners; square shapes fill
    // their image to the edge, so a stretched background shows no faint rim.
    int aa = radius > 0 ? 1 : 0;
    int padL = shadow.Left() + aa, padR = shadow.Right() + aa, padT = shadow.Top() + aa;
    int padB = std::max(shadow.Bottom() - lipH, 0) + aa;
    Sliced out;
    out.image = BakeImage(bodyW + padL + padR, bodyH + lipH + padT + padB);
    BakeImage& img = out.image;
    float cx = padL + w * 0.5f, cy = padT + h * 0.5f;
    float hw = w * 0.5f, hh = h * 0.5f;
    float innerR = std::max(0.f, radius - borderWidth);
    float glossInset = borderWidth + std::min(w, h) * 0.08f;

    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            float px = x + 0.5f - cx, py = y + 0.5f - cy;
            if (shadow.on) {
                // Shadow of the body and its lip together.
                float ds = RoundBox(px - shadow.dx, py - shadow.dy - lip * 0.5f, hw, hh + lip * 0.5f, radius);
                float sigma = std::max(shadow.blur * 0.5f, 0.5f);
                float a = 0.5f * std::erfc(ds / (sigma * 1.41421356f));
                img.Blend(x, y, shadow.color.Premultiplied(), a);
            }
            if (lip > 0) img.Blend(x, y, lipColor.Premultiplied(), Coverage(RoundBox(px, py - lip, hw, hh, radius)));
            float d = RoundBox(px, py, hw, hh, radius);
            if (borderWidth > 0) img.Blend(x, y, borderColor.Premultiplied(), Coverage(d));
            float t = std::clamp((py + hh) / h, 0.f, 1.f);
            Rgba fill{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                      top.a + (bottom.a - top.a) * t};
            float inner = RoundBox(px, py, hw - borderWidth, hh - borderWidth, innerR);
            img.Blend(x, y, fill.Premultiplied(), Coverage(inner));
            if (gloss > 0) {
                // The upper half of the face, fading out towards the middle.
                float gh = (h - 2 * glossInset) * 0.25f;
                float gd = RoundBox(px, py + hh * 0.5f - glossInset * 0.5f, hw - glossInset, gh,
                                    std::max(0.f, innerR - glossInset * 0.5f));
                float fade = std::clamp(1.f - (py + hh - glossInset) / std::max(1.f, 2 * gh), 0.f, 1.f);
                img.Blend(x, y, Rgba{1, 1, 1, gloss * (0.35f + 0.65f * fade)}.Premultiplied(), Coverage(gd));
            }
        }
    }

    out.slice = j.value("slice", false);
    if (out.slice) {
        int corner = static_cast<int>(std::ceil(std::max(radius, borderWidth))) + 2;
        int l = padL + corner, r = padR + corner, t = padT + corner, b = padB + lipH + corner;
        // Keep a stretchable middle of at least two pixels; a pill's caps then meet in the middle.
        auto fit = [](int& lo, int& hi, int size) {
            int room = size - 2;
            if (lo + hi > room) {
                lo = room / 2;
                hi = room - lo;
            }
        };
        fit(l, r, img.Width());
        fit(b, t, img.Height());
        out.border[0] = l;
        out.border[1] = b;
        out.border[2] = r;
        out.border[3] = t;
    }
    return out;
}

// Adds a drop shadow under an already drawn picture, growing the canvas to hold it.
BakeImage WithShadow(const BakeImage& content, const Shadow& s) {
    if (!s.on) return content;
    int l = s.Left(), r = s.Right(), t = s.Top(), b = s.Bottom();
    BakeImage out(content.Width() + l + r, content.Height() + t + b);
    BakeImage shade(out.Width(), out.Height());
    shade.Composite(content.Silhouette(s.color), l + static_cast<int>(std::lround(s.dx)),
                    t + static_cast<int>(std::lround(s.dy)));
    shade.Blur(s.blur);
    out.Composite(shade, 0, 0);
    out.Composite(content, l, t);
    return out;
}

class Fonts {
public:
    explicit Fonts(const json& manifest) {
        if (auto f = manifest.find("fonts"); f != manifest.end() && f->is_object())
            for (auto& [key, value] : f->items())
                if (value.is_string()) m_Paths[key] = value.get<std::string>();
    }
    ~Fonts() {
        for (auto& [key, font] : m_Open) TTF_CloseFont(font);
    }
    TTF_Font* Get(const std::string& key, int pointSize) {
        std::string id = key + "@" + std::to_string(pointSize);
        if (auto it = m_Open.find(id); it != m_Open.end()) return it->second;
        auto path = m_Paths.find(key);
        if (path == m_Paths.end()) throw BakeError("font '" + key + "' is not listed under \"fonts\"");
        TTF_Font* font = TTF_OpenFont(path->second.c_str(), pointSize);
        if (!font) throw BakeError("font '" + path->second + "' couldn't be opened: " + TTF_GetError());
        m_Open[id] = font;
        return font;
    }

private:
    std::map<std::string, std::string> m_Paths;
    std::map<std::string, TTF_Font*> m_Open;
};

// The emoji font is a bitmap (CBDT) font with one strike; it is opened at that strike's size
// and the glyph is resampled to the size asked for.
constexpr int kEmojiStrike = 109;

BakeImage BakeEmoji(const json& j, Fonts& fonts) {
    std::string text = TextField(j, "text");
    int size = static_cast<int>(NumberField(j, "size", 128));
    if (size < 8 || size > 1024) throw BakeError("field 'size' must be in 8..1024");
    TTF_Font* font = fonts.Get("emoji", kEmojiStrike);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) throw BakeError(std::string("emoji couldn't be rendered: ") + TTF_GetError());
    BakeImage glyph = BakeImage::FromSurface(s);
    SDL_FreeSurface(s);
    // A monochrome result means the font library drew the outline only: refuse it.
    bool coloured = false;
    for (int y = 0; y < glyph.Height() && !coloured; ++y)
        for (int x = 0; x < glyph.Width(); ++x) {
            const Rgba& p = glyph.At(x, y);
            if (p.a > 0.5f && (std::fabs(p.r - p.g) > 0.05f || std::fabs(p.g - p.b) > 0.05f)) {
                coloured = true;
                break;
            }
        }
    if (!coloured) throw BakeError("the emoji font rendered without colour");
    float scale = static_cast<float>(size) / static_cast<float>(std::max(glyph.Width(), glyph.Height()));
    int gw = std::max(1, static_cast<int>(std::lround(glyph.Width() * scale)));
    int gh = std::max(1, static_cast<int>(std::lround(glyph.Height() * scale)));
    BakeImage square(size, size);
    square.Composite(glyph.Resized(gw, gh), (size - gw) / 2, (size - gh) / 2);
    // The same picture in other colours: a golden bone, a dried fish.
    if (auto d = j.find("duotone"); d != j.end()) {
        Rgba dark, light;
        if (!d->is_array() || d->size() != 2 || !(*d)[0].is_string() || !(*d)[1].is_string() ||
            !ParseColor((*d)[0].get<std::string>(), dark) || !ParseColor((*d)[1].get<std::string>(), light))
            throw BakeError("field 'duotone' must be two colours, dark then light");
        square = square.Duotone(dark, light);
    }
    // A one-colour cut-out of the emoji, for decoration drawn faintly over backgrounds.
    if (j.contains("silhouette")) square = square.Silhouette(ColorField(j, "silhouette", {1, 1, 1, 1}));
    return WithShadow(square, Shadow::Read(j));
}

// A caption in the CJK font: fill colour, an optional outline (drawn by the font library's
// stroker, so corners stay round) and shadow.
BakeImage BakeText(const json& j, Fonts& fonts) {
    std::string text = TextField(j, "text");
    int pointSize = static_cast<int>(NumberField(j, "pointSize", 48));
    if (pointSize < 6 || pointSize > 512) throw BakeError("field 'pointSize' must be in 6..512");
    std::string key = j.value("font", std::string("cjk"));
    // The CJK font has one weight; numbers on badges get the font library's emboldening.
    bool bold = j.value("bold", false);
    Rgba color = ColorField(j, "color", {1, 1, 1, 1});
    int outline = 0;
    Rgba outlineColor{0, 0, 0, 1};
    if (auto o = j.find("outline"); o != j.end()) {
        if (!o->is_object()) throw BakeError("field 'outline' is not an object");
        outline = std::clamp(static_cast<int>(NumberField(*o, "width", 3)), 0, 32);
        outlineColor = ColorField(*o, "color", outlineColor);
    }
    TTF_Font* font = fonts.Get(key, pointSize);
    auto render = [&](int stroke) {
        TTF_SetFontOutline(font, stroke);
        TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        TTF_SetFontOutline(font, 0);
        if (!s) throw BakeError(std::string("text couldn't be rendered: ") + TTF_GetError());
        BakeImage img = BakeImage::FromSurface(s);
        SDL_FreeSurface(s);
        return img;
    };
    BakeImage fill = render(0).Silhouette(color);
    BakeImage out = fill;
    if (outline > 0) {
        out = render(outline).Silhouette(outlineColor);
        out.Composite(fill, outline, outline);
    }
    return WithShadow(out, Shadow::Read(j));
}

// Sprites baked so far, by name, for stack layers that reuse them.
using Baked = std::map<std::string, BakeImage>;

BakeImage BakePicture(const json& j, Fonts& fonts, const Baked& baked, bool layer);

// Layers drawn in order onto a canvas of a fixed size, so that a set of icons lines up
// whatever each one holds; parts that fall outside the canvas are dropped.
BakeImage BakeStack(const json& j, Fonts& fonts, const Baked& baked) {
    float w = 0, h = 0;
    PairField(j, "size", w, h);
    if (w < 2 || h < 2 || w > 4096 || h > 4096) throw BakeError("field 'size' must be two numbers in 2..4096");
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty())
        throw BakeError("field 'layers' must be a list of at least one layer");
    BakeImage canvas(static_cast<int>(w), static_cast<int>(h));
    for (size_t i = 0; i < layers->size(); ++i) {
        const json& l = (*layers)[i];
        try {
            if (!l.is_object()) throw BakeError("is not an object");
            BakeImage img = BakePicture(l, fonts, baked, true);
            if (float scale = NumberField(l, "scale", 1); scale != 1.f) {
                if (scale < 0.05f || scale > 8.f) throw BakeError("field 'scale' must be in 0.05..8");
                img = img.Resized(std::max(1, static_cast<int>(std::lround(img.Width() * scale))),
                                  std::max(1, static_cast<int>(std::lround(img.Height() * scale))));
            }
            if (float turn = NumberField(l, "rotate", 0); turn != 0.f) img = img.Rotated(turn);
            float dx = 0, dy = 0;
            PairField(l, "offset", dx, dy);
            canvas.Composite(img, (canvas.Width() - img.Width()) / 2 + static_cast<int>(std::lround(dx)),
                             (canvas.Height() - img.Height()) / 2 + static_cast<int>(std::lround(dy)));
        } catch (const BakeError& e) {
            throw BakeError("layer " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    Shadow shadow = Shadow::Read(j);
    if (!shadow.on) return canvas;
    BakeImage shaded = WithShadow(canvas, shadow);
    BakeImage out(canvas.Width(), canvas.Height());
    out.Composite(shaded, -shadow.Left(), -shadow.Top());
    return out;
}

BakeImage BakePicture(const json& j, Fonts& fonts, const Baked& baked, bool layer) {
    std::string kind = j.value("kind", std::string());
    if (kind == "shape") return BakeShape(j).image;
    if (kind == "emoji") return BakeEmoji(j, fonts);
    if (kind == "text") return layer ? BakeText(j, fonts).Trimmed() : BakeText(j, fonts);
    if (kind == "stack") return BakeStack(j, fonts, baked);
    if (layer && kind == "sprite") {
        std::string name = TextField(j, "sprite");
        auto it = baked.find(name);
        if (it == baked.end()) throw BakeError("sprite '" + name + "' is not baked before this one");
        return it->second;
    }
    throw BakeError("unknown kind '" + kind +
                    (layer ? "' (shape, emoji, text, stack or sprite)" : "' (shape, emoji, text or stack)"));
}

// Letters (any script), digits, '_', '-' and '/' between parts; nothing that could climb out
// of the sprite folder or hide an extension. The manifest reader has already refused malformed
// UTF-8, so every byte from 0x80 up belongs to a well-formed non-ASCII character.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (!(u >= 0x80 || std::isalnum(u) || c == '_' || c == '-' || c == '/')) return false;
    }
    return name.find("//") == std::string::npos;
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw BakeError("couldn't write " + file.string());
}

// How the engine places the sprite: its pixels per world unit and its pivot, when given.
json SpriteSettings(const json& entry) {
    json m = json::object();
    if (auto ppu = entry.find("pixelsPerUnit"); ppu != entry.end()) {
        if (!ppu->is_number() || ppu->get<double>() <= 0) throw BakeError("field 'pixelsPerUnit' must be above 0");
        m["pixelsPerUnit"] = ppu->get<double>();
    }
    if (entry.contains("pivot")) {
        float x = 0, y = 0;
        PairField(entry, "pivot", x, y);
        if (x < 0 || x > 1 || y < 0 || y > 1) throw BakeError("field 'pivot' must be two fractions in 0..1");
        m["pivot"] = {x, y};
    }
    return m;
}

int Run(const std::string& manifestPath, const fs::path& outRoot, const std::string& stampPath) {
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "baker: manifest %s couldn't be read\n", manifestPath.c_str());
        return 1;
    }
    json manifest = json::parse(in, nullptr, false);
    if (!manifest.is_object() || !manifest.contains("sprites") || !manifest["sprites"].is_array()) {
        std::fprintf(stderr, "baker: manifest %s is not an object with a \"sprites\" list\n", manifestPath.c_str());
        return 1;
    }
    Fonts fonts(manifest);
    Baked baked;
    int count = 0;
    for (const json& entry : manifest["sprites"]) {
        std::string name = entry.is_object() ? entry.value("name", std::string()) : std::string();
        try {
            if (!SafeName(name)) throw BakeError("needs a UTF-8 \"name\" of letters, digits, '_', '-' and '/'");
            if (baked.count(name)) throw BakeError("is listed twice");
            Sliced result;
            if (entry.value("kind", std::string()) == "shape")
                result = BakeShape(entry);
            else
                result.image = BakePicture(entry, fonts, baked, false);

            fs::path png = outRoot / "Sprites" / (name + ".png");
            fs::create_directories(png.parent_path());
            if (!result.image.SavePng(png.string())) throw BakeError("couldn't write " + png.string());
            fs::path meta = png;
            meta += ".json";
            json m = SpriteSettings(entry);
            if (result.slice) m["border"] = {result.border[0], result.border[1], result.border[2], result.border[3]};
            if (!m.empty()) {
                WriteText(meta, m.dump() + "\n");
            } else {
                std::error_code ec;
                fs::remove(meta, ec); // an entry that lost its slicing must not keep old borders
            }
            baked.emplace(name, std::move(result.image));
            ++count;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "baker: %s: sprite '%s': %s\n", manifestPath.c_str(), name.c_str(), e.what());
            return 1;
        }
    }
    if (!stampPath.empty()) WriteText(stampPath, std::to_string(count) + " sprites\n");
    std::printf("baker: %d sprites into %s\n", count, (outRoot / "Sprites").string().c_str());
    return 0;
}

} // namespace
} // namespace baker

int main(int argc, char** argv) {
    std::string manifest, out, stamp;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "usage: baker --manifest FILE --out DIR [--stamp FILE]\n");
            return 2;
        }
        if (a == "--manifest")
            manifest = argv[++i];
        else if (a == "--out")
            out = argv[++i];
        else if (a == "--stamp")
            stamp = argv[++i];
        else {
            std::fprintf(stderr, "usage: baker --manifest FILE --out DIR [--stamp FILE]\n");
            return 2;
        }
    }
    if (manifest.empty() || out.empty()) {
        std::fprintf(stderr, "usage: baker --manifest FILE --out DIR [--stamp FILE]\n");
        return 2;
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "baker: SDL couldn't start: %s\n", SDL_GetError());
        return 1;
    }
    int rc;
    try {
        rc = baker::Run(manifest, out, stamp);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "baker: %s\n", e.what());
        rc = 1;
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
