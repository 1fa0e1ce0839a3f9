/*
 * Pixel work behind the baker: it parses colours, blends, recolours, turns, trims, blurs and
 * resizes images, and moves them in and out of SDL surfaces. Pixels arrive with straight alpha,
 * are premultiplied on entry and stay so through each operation until SavePng divides the alpha
 * out again. Composite draws through Blend, which does the clipping, so callers may pass offsets
 * that hang over an edge. Blur changes its image in place, while the recolouring, turning,
 * trimming and resizing methods return a new one.
 */
#include "BakeImage.h"

#include "engine/text/Ascii.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace baker {

// The result is a straight colour, not a premultiplied one. `out` is written only on success, so a
// caller's default survives a malformed string.
bool ParseColor(const std::string& text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Three or four pairs of digits follow the '#'; with three, v[3] keeps 255 and the colour is
    // opaque. In "#FF8000" the second pair gives 8 * 16 + 0 = 128, which becomes about 0.502.
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            const int d = engine::text::HexDigitValue(text[1 + i * 2 + k]);
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

// Sizes below 1 are raised to 1. The pixel count uses the clamped members, which must therefore
// stay declared before m_Pixels in the class.
BakeImage::BakeImage(int width, int height)
    : m_Width(std::max(1, width)), m_Height(std::max(1, height)),
      m_Pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height)) {}

void BakeImage::Blend(int x, int y, Rgba p, float coverage) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || coverage <= 0.f) return;
    coverage = std::min(coverage, 1.f);
    Rgba& d = At(x, y);
    // p is premultiplied, so its colour is scaled by coverage alone; multiplying by p.a again
    // would darken it. Half-opaque white {0.5, 0.5, 0.5, 0.5} at coverage 0.5 over opaque black
    // gives sa 0.25, keep 0.75, colour 0.25 and alpha 1.
    float sa = p.a * coverage;
    float keep = 1.f - sa;
    d.r = p.r * coverage + d.r * keep;
    d.g = p.g * coverage + d.g * keep;
    d.b = p.b * coverage + d.b * keep;
    d.a = sa + d.a * keep;
}

void BakeImage::Composite(const BakeImage& src, int ox, int oy) {
    for (int y = 0; y < src.m_Height; ++y)
        for (int x = 0; x < src.m_Width; ++x) {
            const Rgba& s = src.At(x, y);
            if (s.a > 0.f) Blend(ox + x, oy + y, s, 1.f);
        }
}

BakeImage BakeImage::Silhouette(Rgba color) const {
    BakeImage out(m_Width, m_Height);
    // Scaling all four premultiplied channels by the old alpha keeps the colour and multiplies the
    // two alphas.
    Rgba p = color.Premultiplied();
    for (size_t i = 0; i < m_Pixels.size(); ++i) {
        float a = m_Pixels[i].a;
        out.m_Pixels[i] = {p.r * a, p.g * a, p.b * a, p.a * a};
    }
    return out;
}

BakeImage BakeImage::Duotone(Rgba dark, Rgba light) const {
    BakeImage out(m_Width, m_Height);
    for (size_t i = 0; i < m_Pixels.size(); ++i) {
        const Rgba& p = m_Pixels[i];
        // The skipped pixel stays transparent in `out`, and the division by alpha below never
        // meets zero.
        if (p.a <= 0.f) continue;
        // Dividing by alpha recovers the brightness of the straight colour; without it the soft
        // edges would drift towards `dark`.
        float lum = std::clamp((0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / p.a, 0.f, 1.f);
        Rgba c{dark.r + (light.r - dark.r) * lum, dark.g + (light.g - dark.g) * lum, dark.b + (light.b - dark.b) * lum,
               (dark.a + (light.a - dark.a) * lum) * p.a};
        out.m_Pixels[i] = c.Premultiplied();
    }
    return out;
}

BakeImage BakeImage::Rotated(float degrees) const {
    float rad = degrees * 3.14159265f / 180.f;
    float c = std::cos(rad), s = std::sin(rad);
    // The canvas is the bounding box of the turned rectangle. The small subtraction absorbs float
    // noise: at 90 degrees a 100x50 image could otherwise come out as 50.000004 wide and be
    // rounded up to 51.
    int w = static_cast<int>(std::ceil(std::fabs(m_Width * c) + std::fabs(m_Height * s) - 1e-3f));
    int h = static_cast<int>(std::ceil(std::fabs(m_Width * s) + std::fabs(m_Height * c) - 1e-3f));
    BakeImage out(w, h);
    float icx = m_Width * 0.5f, icy = m_Height * 0.5f, ocx = w * 0.5f, ocy = h * 0.5f;
    // Bilinear taps of the source, transparent outside it, so the turned edges stay smooth.
    auto tap = [&](int x, int y) { return (x < 0 || y < 0 || x >= m_Width || y >= m_Height) ? Rgba{} : At(x, y); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each output pixel is turned back into the source, so the result has no holes. The
            // halves move from pixel index to pixel centre and back. At 90 degrees sy falls as dx
            // grows, so the right side of the result reads the top of the source.
            float dx = x + 0.5f - ocx, dy = y + 0.5f - ocy;
            float sx = c * dx + s * dy + icx - 0.5f, sy = -s * dx + c * dy + icy - 0.5f;
            // floor rather than a plain cast, which rounds towards zero: sx = -0.3 must give x0 =
            // -1 and fx = 0.7 to fade into the transparent outside.
            int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            float fx = sx - x0, fy = sy - y0;
            Rgba a = tap(x0, y0), b = tap(x0 + 1, y0), d = tap(x0, y0 + 1), e = tap(x0 + 1, y0 + 1);
            auto mix = [&](float p, float q, float r, float t) {
                return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + t * fx) * fy;
            };
            out.At(x, y) = {mix(a.r, b.r, d.r, e.r), mix(a.g, b.g, d.g, e.g), mix(a.b, b.b, d.b, e.b),
                            mix(a.a, b.a, d.a, e.a)};
        }
    return out;
}

BakeImage BakeImage::Trimmed() const {
    // The box starts inside out, so x1 is still -1 if no pixel passes the test. The threshold
    // drops alphas that would round to 0 in eight bits: 255 / 512 is just under one half.
    int x0 = m_Width, y0 = m_Height, x1 = -1, y1 = -1;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            if (At(x, y).a > 1.f / 512.f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return BakeImage(1, 1);
    BakeImage out(x1 - x0 + 1, y1 - y0 + 1);
    // Negative offsets move the box's corner to (0, 0), and Blend drops what falls outside.
    out.Composite(*this, -x0, -y0);
    return out;
}

namespace {
// One box pass along rows (stride 1) or columns (stride = width), zero outside the image.
void BoxPass(std::vector<Rgba>& px, int count, int length, int step, int lineStep, int radius) {
    // The pass writes back into px, so it reads from a copy of the line; otherwise the window
    // would pick up values already blurred.
    std::vector<Rgba> line(static_cast<size_t>(length));
    float inv = 1.f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < count; ++l) {
        size_t base = static_cast<size_t>(l) * static_cast<size_t>(lineStep);
        for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = px[base + static_cast<size_t>(i) * step];
        Rgba sum;
        // Samples outside the line add nothing, yet `inv` still divides by the full window, so the
        // picture fades out at the image border.
        auto add = [&](int i, float sign) {
            if (i < 0 || i >= length) return;
            const Rgba& v = line[static_cast<size_t>(i)];
            sum.r += sign * v.r;
            sum.g += sign * v.g;
            sum.b += sign * v.b;
            sum.a += sign * v.a;
        };
        // Before sample i is written, sum covers i - radius to i + radius. Sliding it costs one
        // subtraction and one addition per sample, whatever the radius.
        for (int i = -radius; i <= radius; ++i) add(i, 1.f);
        for (int i = 0; i < length; ++i) {
            Rgba& o = px[base + static_cast<size_t>(i) * step];
            // Repeated adding and subtracting can leave a tiny negative remainder where the sum
            // should be zero.
            o = {std::max(0.f, sum.r * inv), std::max(0.f, sum.g * inv), std::max(0.f, sum.b * inv),
                 std::max(0.f, sum.a * inv)};
            add(i - radius, -1.f);
            add(i + radius + 1, 1.f);
        }
    }
}

// Weight of a sample at distance t: 1 at 0, 0.5625 at 0.5, -0.0625 at 1.5 and 0 from 2 on. The
// negative part keeps edges crisp but causes overshoot.
float CatmullRom(float t) {
    t = std::fabs(t);
    if (t < 1.f) return 1.5f * t * t * t - 2.5f * t * t + 1.f;
    if (t < 2.f) return -0.5f * t * t * t + 2.5f * t * t - 4.f * t + 2.f;
    return 0.f;
}

// One source sample and its share of an output sample; clamping at the borders can give several
// taps the same index.
struct Tap {
    int index;
    float weight;
};

// Filter taps for each output sample of a resize from `from` to `to` samples.
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> all(static_cast<size_t>(to));
    float scale = static_cast<float>(to) / static_cast<float>(from);
    // Shrinking stretches the filter over more source samples; enlarging leaves it at its normal
    // width. From 4 to 2 samples, scale is 0.5, widen is 2 and the first centre is 0.5, halfway
    // between samples 0 and 1.
    float widen = std::max(1.f, 1.f / scale);
    for (int o = 0; o < to; ++o) {
        float centre = (static_cast<float>(o) + 0.5f) / scale - 0.5f;
        int lo = static_cast<int>(std::floor(centre - 2.f * widen));
        int hi = static_cast<int>(std::ceil(centre + 2.f * widen));
        float total = 0;
        auto& taps = all[static_cast<size_t>(o)];
        for (int i = lo; i <= hi; ++i) {
            float w = CatmullRom((static_cast<float>(i) - centre) / widen);
            if (w == 0.f) continue;
            // Positions beyond the ends repeat the border sample, so an opaque edge doesn't fade
            // when resized.
            taps.push_back({std::clamp(i, 0, from - 1), w});
            total += w;
        }
        // Makes the weights add up to 1, so flat areas keep their exact level.
        for (auto& t : taps) t.weight /= total;
    }
    return all;
}
} // namespace

void BakeImage::Blur(float radius) {
    // Three passes reach 3 * box pixels: radius 8 gives box 4 and a reach of 12, the 1.5 * blur
    // that Shadow reserves on each side. The image doesn't grow, so the caller must provide that
    // room. Even radius 0 blurs with a box of 1.
    int box = std::max(1, static_cast<int>(std::lround(radius / 2.f)));
    for (int pass = 0; pass < 3; ++pass) BoxPass(m_Pixels, m_Height, m_Width, 1, m_Width, box);
    for (int pass = 0; pass < 3; ++pass) BoxPass(m_Pixels, m_Width, m_Height, m_Width, 1, box);
}

BakeImage BakeImage::Resized(int width, int height) const {
    // The filter is separable: rows are resized into `rows`, then its columns into `out`. Both
    // sizes must be at least 1.
    auto tx = Taps(m_Width, width);
    auto ty = Taps(m_Height, height);
    BakeImage rows(width, m_Height);
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba s;
            for (const Tap& t : tx[static_cast<size_t>(x)]) {
                const Rgba& v = At(t.index, y);
                s.r += v.r * t.weight;
                s.g += v.g * t.weight;
                s.b += v.b * t.weight;
                s.a += v.a * t.weight;
            }
            // Left unclamped, so overshoot reaches the column pass intact and is cut only once at
            // the end.
            rows.At(x, y) = s;
        }
    BakeImage out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgba s;
            for (const Tap& t : ty[static_cast<size_t>(y)]) {
                const Rgba& v = rows.At(x, t.index);
                s.r += v.r * t.weight;
                s.g += v.g * t.weight;
                s.b += v.b * t.weight;
                s.a += v.a * t.weight;
            }
            // The filter overshoots at hard edges; keep the result a valid premultiplied colour.
            s.a = std::clamp(s.a, 0.f, 1.f);
            s.r = std::clamp(s.r, 0.f, s.a);
            s.g = std::clamp(s.g, 0.f, s.a);
            s.b = std::clamp(s.b, 0.f, s.a);
            out.At(x, y) = s;
        }
    return out;
}

BakeImage BakeImage::FromSurface(SDL_Surface* surface) {
    // The conversion makes a new surface, freed below; the caller still owns the one it passed. On
    // little-endian machines this format lies in memory as R, G, B, A. A failed conversion returns
    // an empty 0x0 image.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!s) return {};
    BakeImage img(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which may exceed width * 4 because of padding.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + x * 4;
            img.At(x, y) = Rgba{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f}.Premultiplied();
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

bool BakeImage::SavePng(const std::string& file) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_Width, m_Height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        std::fprintf(stderr, "baker: %s: %s\n", file.c_str(), SDL_GetError());
        return false;
    }
    // Straight colours. Fully transparent pixels take the colour of their visible neighbours:
    // a renderer that filters the sprite (bilinear) then blends towards the edge's own colour
    // instead of drawing a dark rim from transparent black.
    const size_t n = m_Pixels.size();
    std::vector<Rgba> straight(n);
    std::vector<uint8_t> known(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Rgba& p = m_Pixels[i];
        // Fainter pixels would be written with alpha 0 anyway, and dividing by so small an alpha
        // gives unreliable colour, so they count as unknown and borrow from neighbours.
        if (p.a > 1.f / 512.f) {
            straight[i] = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
            known[i] = 1;
        }
    }
    // Each pass spreads colour by one pixel, so it reaches four pixels out from the visible ones.
    for (int pass = 0; pass < 4; ++pass) {
        // New pixels are marked in `next` only, so a pass never averages colours it has just
        // filled in and the result doesn't depend on scan order.
        std::vector<uint8_t> next = known;
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x) {
                size_t i = static_cast<size_t>(y) * m_Width + x;
                if (known[i]) continue;
                Rgba sum;
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_Width || ny >= m_Height) continue;
                        size_t j = static_cast<size_t>(ny) * m_Width + nx;
                        if (!known[j]) continue;
                        sum.r += straight[j].r;
                        sum.g += straight[j].g;
                        sum.b += straight[j].b;
                        ++count;
                    }
                if (count == 0) continue;
                straight[i] = {sum.r / count, sum.g / count, sum.b / count, 0.f};
                next[i] = 1;
            }
        known.swap(next);
    }
    SDL_LockSurface(s);
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (int y = 0; y < m_Height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < m_Width; ++x) {
            const Rgba& p = straight[static_cast<size_t>(y) * m_Width + x];
            uint8_t* o = row + x * 4;
            o[0] = q(p.r);
            o[1] = q(p.g);
            o[2] = q(p.b);
            // Alpha comes from the original image, so the borrowed colours never become visible.
            o[3] = q(m_Pixels[static_cast<size_t>(y) * m_Width + x].a);
        }
    }
    SDL_UnlockSurface(s);
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "baker: %s: %s\n", file.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace baker
