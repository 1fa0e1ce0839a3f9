/*
 * Fills, copies, stretches and blends 32-bit ARGB pixels and rasterises triangles, with integer
 * arithmetic whose rounding is part of the result. FillRect, BlitImage and DrawTriangle first clip
 * to the target and then write rows without further bounds checks. Tinted images and textured
 * triangles share one path: Tinted prepares a premultiplied source, which BlendExactPixel or
 * AddPixel puts on the frame. StretchImage writes to a caller's buffer instead. The kernels keep
 * no state between calls. SSE2 loops handle groups of pixels and must give the same values as the
 * scalar code beside them.
 */
#include "engine/render/RasterKernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

inline uint32_t Div255(uint32_t v) {
    return v / 255;
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, exact for every product of two bytes.
inline __m128i Div255x8(__m128i x) {
    // 254 gives (254 + 1 + 0) >> 8 = 0 and 255 gives 256 >> 8 = 1. The largest product, 65025,
    // sums to 65280, which still fits the unsigned lane, and gives 255.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// SDL's blitter for untinted images with per-pixel alpha whose channel order differs from the
// frame's (our textures): two channels at once, each off by up to one towards the frame.
inline uint32_t BlendCheapPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    const uint32_t s1 = s & 0xff00ff;
    uint32_t d1 = d & 0xff00ff;
    // Red and blue sit 16 bits apart, so one multiplication serves both. A negative difference
    // wraps, and the mask drops the stray bits: blue 0 over 255 with alpha 128 comes out as 127.
    d1 = (d1 + ((s1 - d1) * a >> 8)) & 0xff00ff;
    const uint32_t sg = s & 0xff00;
    uint32_t dg = d & 0xff00;
    dg = (dg + ((sg - dg) * a >> 8)) & 0xff00;
    // Shifting by 8 divides by 256, not 255, so alpha 128 over an opaque pixel gives 128 + 126 =
    // 254.
    const uint32_t da = a + ((d >> 24) * (a ^ 0xff) >> 8);
    return d1 | dg | (da << 24);
}

#if defined(__SSE2__)
// x * a modulo 2^32 in each 32-bit lane, a below 2^16 in both halves of the lane.
inline __m128i MulLo32(__m128i x, __m128i a) {
    return _mm_add_epi32(_mm_mullo_epi16(x, a), _mm_slli_epi32(_mm_mulhi_epu16(x, a), 16));
}

// BlendCheapPixel on four pixels, to the bit (the same wrapping packed arithmetic).
inline __m128i BlendCheap4(__m128i s, __m128i d) {
    const __m128i rb = _mm_set1_epi32(0xff00ff), g = _mm_set1_epi32(0xff00);
    const __m128i a = _mm_srli_epi32(s, 24);
    // MulLo32 needs the factor in both halves of the lane.
    const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i d1 = _mm_and_si128(d, rb);
    const __m128i r1 =
        _mm_and_si128(_mm_add_epi32(d1, _mm_srli_epi32(MulLo32(_mm_sub_epi32(_mm_and_si128(s, rb), d1), a2), 8)), rb);
    const __m128i dg = _mm_and_si128(d, g);
    const __m128i rg =
        _mm_and_si128(_mm_add_epi32(dg, _mm_srli_epi32(MulLo32(_mm_sub_epi32(_mm_and_si128(s, g), dg), a2), 8)), g);
    const __m128i ia = _mm_xor_si128(a, _mm_set1_epi32(0xff));
    // Two bytes multiply to at most 65025, so the low 16 bits hold the whole product and MulLo32
    // isn't needed.
    const __m128i da = _mm_add_epi32(a, _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(d, 24), ia), 8));
    __m128i out = _mm_or_si128(_mm_or_si128(r1, rg), _mm_slli_epi32(da, 24));
    // Opaque texels replace, clear ones leave the frame as it was.
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    // The arithmetic alone isn't exact at the ends: an opaque 255 over 0 would become 255 * 255 >>
    // 8 = 254. The scalar loop in BlitImage sets the same two cases apart before it calls
    // BlendCheapPixel.
    out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif

// SDL's blitter for untinted images in the frame's own channel order.
inline uint32_t BlendMmxPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    const uint32_t ia = 255 - a;
    // Both products are cut off separately, so even equal colours can lose one: 200 over 200 with
    // alpha 128 gives 100 + 99 = 199.
    const uint32_t r = (((s >> 16) & 0xff) * a >> 8) + (((d >> 16) & 0xff) * ia >> 8);
    const uint32_t g = (((s >> 8) & 0xff) * a >> 8) + (((d >> 8) & 0xff) * ia >> 8);
    const uint32_t b = ((s & 0xff) * a >> 8) + ((d & 0xff) * ia >> 8);
    // The source alpha is weighted by 255, not by itself: 128 over 255 gives 127 + 126 = 253.
    const uint32_t al = ((s >> 24) * 255 >> 8) + ((d >> 24) * ia >> 8);
    return Pack(al, r, g, b);
}

// Tint and premultiply as SDL's general blitters do.
struct Source {
    uint32_t r, g, b, a;
};
// The order sets the rounding: tint the colour, tint the alpha, then premultiply by the tinted
// alpha. Red 200 with tint 128 becomes 100, and an opaque texel with tint alpha 128 then brings it
// to 50. A flag may be false only when its factors are 255, which would change nothing.
inline Source Tinted(uint32_t s, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma, bool modColor, bool modAlpha) {
    Source o{(s >> 16) & 0xff, (s >> 8) & 0xff, s & 0xff, s >> 24};
    if (modColor) {
        o.r = Div255(o.r * mr);
        o.g = Div255(o.g * mg);
        o.b = Div255(o.b * mb);
    }
    if (modAlpha) o.a = Div255(o.a * ma);
    if (o.a < 255) {
        o.r = Div255(o.r * o.a);
        o.g = Div255(o.g * o.a);
        o.b = Div255(o.b * o.a);
    }
    return o;
}

// The source must be premultiplied. Then no colour exceeds its alpha, the frame's share is at most
// 255 - alpha, and the sum can't carry into the next channel.
inline uint32_t BlendExactPixel(Source s, uint32_t d) {
    const uint32_t ia = 255 - s.a;
    const uint32_t r = s.r + Div255(ia * ((d >> 16) & 0xff));
    const uint32_t g = s.g + Div255(ia * ((d >> 8) & 0xff));
    const uint32_t b = s.b + Div255(ia * (d & 0xff));
    const uint32_t a = s.a + Div255(ia * (d >> 24));
    return Pack(a, r, g, b);
}

// Expects a premultiplied source too. Sums stop at 255 (200 + 100 gives 255) and the frame keeps
// its own alpha.
inline uint32_t AddPixel(Source s, uint32_t d) {
    const uint32_t r = std::min<uint32_t>(255, s.r + ((d >> 16) & 0xff));
    const uint32_t g = std::min<uint32_t>(255, s.g + ((d >> 8) & 0xff));
    const uint32_t b = std::min<uint32_t>(255, s.b + (d & 0xff));
    return (d & 0xff000000) | (r << 16) | (g << 8) | b;
}

// The flags are template parameters, so each variant's tests are settled at compile time rather
// than per pixel. The area must already lie within both the target and the placed image.
template <bool ModColor, bool ModAlpha, bool Additive>
void BlitTinted(const Target& t, RectInt area, int dstX, int dstY, const Image& src, Color32 m) {
    for (int y = area.y; y < area.y + area.height; ++y) {
        uint32_t* dp = t.Row(y) + area.x;
        // Maps the target position back into the image: an area starting at x = 10 with dstX = 4
        // begins at texel 6.
        const uint32_t* sp = src.Row(y - dstY) + (area.x - dstX);
        for (int i = 0; i < area.width; ++i) {
            Source s = Tinted(sp[i], m.r, m.g, m.b, m.a, ModColor, ModAlpha);
            if (Additive)
                dp[i] = AddPixel(s, dp[i]);
            else if (s.a != 0)
                dp[i] = BlendExactPixel(s, dp[i]);
        }
    }
}

} // namespace

void FillRect(const Target& t, RectInt area, Color32 c, PixelOp op) {
    area = area.Intersect({0, 0, t.width, t.height});
    if (area.Empty()) return;
    if (op == PixelOp::Add) {
        Source s{c.r, c.g, c.b, c.a};
        // Premultiplies as Tinted would, since AddPixel doesn't look at the source alpha.
        if (s.a < 255) s = {Div255(s.r * s.a), Div255(s.g * s.a), Div255(s.b * s.a), s.a};
        for (int y = area.y; y < area.y + area.height; ++y) {
            uint32_t* dp = t.Row(y) + area.x;
            for (int i = 0; i < area.width; ++i) dp[i] = AddPixel(s, dp[i]);
        }
        return;
    }
    if (op == PixelOp::Copy || c.a == 255) {
        // SDL's blended fill of an opaque colour leaves exactly that colour.
        const uint32_t v = ToArgb(c);
        for (int y = area.y; y < area.y + area.height; ++y) {
            uint32_t* dp = t.Row(y) + area.x;
            int i = 0;
#if defined(__SSE2__)
            const __m128i v4 = _mm_set1_epi32(static_cast<int>(v));
            // The unaligned stores allow a row to start at any pixel. A width of 21 takes two
            // rounds of 8 and leaves 5 to the scalar loop.
            for (; i + 8 <= area.width; i += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), v4);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i + 4), v4);
            }
#endif
            for (; i < area.width; ++i) dp[i] = v;
        }
        return;
    }
    if (c.a == 0) return; // premultiplied to nothing over an untouched frame
    const uint32_t a = c.a, ia = 255 - a;
    // The colour is the same for every pixel, so its premultiplied share is worked out once,
    // before the loops.
    const uint32_t r = Div255(c.r * a), g = Div255(c.g * a), b = Div255(c.b * a);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i inva = _mm_set1_epi16(static_cast<short>(ia));
    // The arguments run from the highest lane to the lowest, so blue lands in the lowest lane,
    // where unpacking an ARGB pixel also puts it.
    const __m128i add =
        _mm_set_epi16(static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b),
                      static_cast<short>(a), static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
#endif
    for (int y = area.y; y < area.y + area.height; ++y) {
        uint32_t* dp = t.Row(y) + area.x;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= area.width; i += 4) {
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            // Widening to 16 bits makes room for byte products up to 65025. Each sum stays within
            // 255, as in BlendExactPixel, so the packing step has nothing to clip.
            __m128i lo = _mm_add_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inva)), add);
            __m128i hi = _mm_add_epi16(Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inva)), add);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < area.width; ++i) {
            const uint32_t d = dp[i];
            dp[i] = Pack(Div255(ia * (d >> 24)) + a, Div255(ia * ((d >> 16) & 0xff)) + r,
                         Div255(ia * ((d >> 8) & 0xff)) + g, Div255(ia * (d & 0xff)) + b);
        }
    }
}

void BlitImage(const Target& t, RectInt area, int dstX, int dstY, const Image& src, Color32 m, PixelOp op) {
    // The second rectangle is the image as placed on the target, so each pixel left has a texel.
    // With dstX = -3 the area starts at 0 and reads from texel 3.
    area = area.Intersect({0, 0, t.width, t.height}).Intersect({dstX, dstY, src.width, src.height});
    if (area.Empty()) return;
    switch (op) {
    case PixelOp::BlendCheap:
    case PixelOp::BlendMmx: {
        const bool cheap = op == PixelOp::BlendCheap;
        for (int y = area.y; y < area.y + area.height; ++y) {
            uint32_t* dp = t.Row(y) + area.x;
            const uint32_t* sp = src.Row(y - dstY) + (area.x - dstX);
            int i = 0;
            while (i < area.width) {
#if defined(__SSE2__)
                // Most texels are opaque or clear: four at a time where all four are.
                if (i + 4 <= area.width) {
                    const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i));
                    // After the shift a lane holds only its alpha, with zero bytes above, so all
                    // 16 bytes match only when all four texels are opaque.
                    const int top = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(s4, 24), _mm_set1_epi32(255)));
                    if (top == 0xffff) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), s4);
                        i += 4;
                        continue;
                    }
                    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s4, 24), _mm_setzero_si128()));
                    if (clear == 0xffff) {
                        i += 4;
                        continue;
                    }
                    if (cheap) {
                        __m128i* d4 = reinterpret_cast<__m128i*>(dp + i);
                        _mm_storeu_si128(d4, BlendCheap4(s4, _mm_loadu_si128(d4)));
                        i += 4;
                        continue;
                    }
                }
#endif
                // Reached by mixed groups that have no vector blend and by the last pixels of a
                // row. It handles at most four and returns to the group test, so one mixed group
                // doesn't slow down the rest of the row.
                const int end = std::min(area.width, i + 4);
                for (; i < end; ++i) {
                    const uint32_t s = sp[i];
                    const uint32_t a = s >> 24;
                    if (a == 0) continue;
                    if (a == 255)
                        dp[i] = s;
                    else
                        dp[i] = cheap ? BlendCheapPixel(s, dp[i]) : BlendMmxPixel(s, dp[i]);
                }
            }
        }
        return;
    }
    case PixelOp::Copy:
        // Copy and the two blends above ignore the tint m; only BlendExact and Add apply it.
        for (int y = area.y; y < area.y + area.height; ++y)
            std::copy_n(src.Row(y - dstY) + (area.x - dstX), area.width, t.Row(y) + area.x);
        return;
    case PixelOp::BlendExact:
    case PixelOp::Add: {
        // The AND of three bytes is 255 only when each of them is 255.
        const bool modColor = (m.r & m.g & m.b) != 255;
        const bool modAlpha = m.a != 255;
        if (op == PixelOp::Add) {
            // One variant serves tinted colour, tinted alpha or both, because a factor of 255
            // gives the value back unchanged.
            if (modColor || modAlpha)
                BlitTinted<true, true, true>(t, area, dstX, dstY, src, m);
            else
                BlitTinted<false, false, true>(t, area, dstX, dstY, src, m);
        } else if (modColor) {
            BlitTinted<true, true, false>(t, area, dstX, dstY, src, m);
        } else if (modAlpha) {
            BlitTinted<false, true, false>(t, area, dstX, dstY, src, m);
        } else {
            BlitTinted<false, false, false>(t, area, dstX, dstY, src, m);
        }
        return;
    }
    case PixelOp::BlendFill:
        return; // not an image operation
    }
}

namespace {

// SDL's fixed-point walk for one axis of a bilinear stretch: the first sample, the step, and
// how many samples at either end clamp to the edge.
struct Scaler {
    int start = 0, step = 0, leftPad = 0, rightPad = 0;
};

Scaler ScalerFor(int srcN, int dstN) {
    Scaler s;
    // The step is in 16.16 fixed point: 4 samples over 8 pixels give 0x8000, half a sample. A srcN
    // below 32768 keeps it within an int for any dstN.
    s.step = static_cast<int>((static_cast<uint32_t>(srcN) << 16) / static_cast<uint32_t>(dstN));
    // Lines up pixel centres: the first position is half a step minus half a sample. For 4 samples
    // over 8 pixels that is 0.25 - 0.5 = -0.25, held as -16384.
    int x0 = 1 << 15;
    const int64_t hi = static_cast<int64_t>(s.step) * (x0 >> 16);
    const int64_t lo = static_cast<int64_t>(s.step) * (x0 & 0xFFFF);
    x0 = static_cast<int>(hi + ((lo + 0x8000) >> 16));
    x0 -= 1 << 15;
    s.start = x0;
    int fp = x0;
    for (int i = 0; i < dstN; ++i) {
        // A position needs a sample on both sides, so its index may be at most srcN - 2. For 4
        // over 8 the positions run from -0.25 to 3.25 in steps of 0.5, which pads one pixel at
        // either end. Positions only grow, so the pads lie at the two ends.
        if (fp < 0)
            ++s.leftPad;
        else if (static_cast<int>(static_cast<uint32_t>(fp) >> 16) > srcN - 2)
            ++s.rightPad;
        fp += s.step;
    }
    return s;
}

constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;

inline int Frac(int fp) {
    // Keeps the top 7 of the 16 fraction bits: 0x4000, a quarter, becomes 32 of 128.
    return static_cast<int>(static_cast<uint32_t>(fp >> (16 - kFracBits)) & (kFracOne - 1));
}

// The sample positions of one axis: the index of the first of two neighbours (relative to the
// rectangle) and the weight of the second.
void Samples(int srcN, int dstN, std::vector<int>& index, std::vector<int>& frac) {
    Scaler s = ScalerFor(srcN, dstN);
    index.resize(static_cast<size_t>(dstN));
    frac.resize(static_cast<size_t>(dstN));
    for (int i = 0; i < dstN; ++i) {
        if (i < s.leftPad) {
            index[static_cast<size_t>(i)] = 0;
            frac[static_cast<size_t>(i)] = 0;
        } else if (i > dstN - 1 - s.rightPad) {
            // All the weight goes to the second neighbour, the last sample. With a single sample
            // the index is -1, which does no harm because it carries no weight and the caller
            // clamps it.
            index[static_cast<size_t>(i)] = srcN - 2;
            frac[static_cast<size_t>(i)] = kFracOne;
        } else {
            const int fp = s.start + i * s.step;
            index[static_cast<size_t>(i)] = static_cast<int>(static_cast<uint32_t>(fp) >> 16);
            frac[static_cast<size_t>(i)] = Frac(fp);
        }
    }
}

} // namespace

// out must hold dw * dh pixels, stored row by row without gaps. r may reach past the image, where
// the edge pixels repeat; src itself needs at least one pixel, since the clamps need a non-empty
// range.
void StretchImage(const Image& src, RectInt r, int dw, int dh, bool linear, bool flipX, bool flipY, uint32_t* out) {
    if (dw <= 0 || dh <= 0 || r.Empty()) return;
    auto clampX = [&](int x) { return std::clamp(x, 0, src.width - 1); };
    auto clampY = [&](int y) { return std::clamp(y, 0, src.height - 1); };
    if (!linear) {
        const uint32_t incY = (static_cast<uint32_t>(r.height) << 16) / static_cast<uint32_t>(dh);
        const uint32_t incX = (static_cast<uint32_t>(r.width) << 16) / static_cast<uint32_t>(dw);
        // Starting half a step in samples the middle of each step: 4 rows to 2 has step 2 and
        // reads rows 1 and 3.
        uint32_t posY = incY / 2;
        for (int y = 0; y < dh; ++y, posY += incY) {
            const uint32_t* row = src.Row(clampY(r.y + static_cast<int>(posY >> 16)));
            uint32_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(dw);
            uint32_t posX = incX / 2;
            for (int x = 0; x < dw; ++x, posX += incX) o[x] = row[clampX(r.x + static_cast<int>(posX >> 16))];
        }
    } else {
        // Vertical weights first, kept unrounded, then horizontal; 14 bits of weight in all.
        std::vector<int> xi, xf;
        // The horizontal positions are the same for each row, so they are worked out once.
        Samples(r.width, dw, xi, xf);
        const Scaler sy = ScalerFor(r.height, dh);
        for (int y = 0; y < dh; ++y) {
            int index, frac0, next;
            // In the padded rows both row pointers end up on the same edge row, with full weight
            // on the first.
            if (y < sy.leftPad || y > dh - 1 - sy.rightPad) {
                index = y < sy.leftPad ? 0 : r.height - 1;
                frac0 = 0;
                next = 0;
            } else {
                const int fp = sy.start + y * sy.step;
                index = static_cast<int>(static_cast<uint32_t>(fp) >> 16);
                frac0 = Frac(fp);
                next = 1;
            }
            const int frac1 = kFracOne - frac0;
            const uint32_t* row0 = src.Row(clampY(r.y + index));
            const uint32_t* row1 = src.Row(clampY(r.y + index + next));
            uint32_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(dw);
            for (int x = 0; x < dw; ++x) {
                const int i0 = clampX(r.x + xi[static_cast<size_t>(x)]);
                const int i1 = clampX(r.x + xi[static_cast<size_t>(x)] + 1);
                const uint32_t fw = static_cast<uint32_t>(xf[static_cast<size_t>(x)]);
                const uint32_t p00 = row0[i0], p01 = row0[i1], p10 = row1[i0], p11 = row1[i1];
                uint32_t v = 0;
                // Each channel, alpha included, is blended separately. A column sum reaches at
                // most 255 * 128 and the total 255 * 128 * 128, which fits easily; the shift by 14
                // takes both weights out again and rounds down, so halfway between 0 and 255 gives
                // 127.
                for (int shift = 0; shift < 32; shift += 8) {
                    const uint32_t kl = ((p00 >> shift) & 0xff) * static_cast<uint32_t>(frac1) +
                                        ((p10 >> shift) & 0xff) * static_cast<uint32_t>(frac0);
                    const uint32_t kr = ((p01 >> shift) & 0xff) * static_cast<uint32_t>(frac1) +
                                        ((p11 >> shift) & 0xff) * static_cast<uint32_t>(frac0);
                    const uint32_t c = (kl * (kFracOne - fw) + kr * fw) >> (2 * kFracBits);
                    v |= std::min<uint32_t>(c, 255) << shift;
                }
                o[x] = v;
            }
        }
    }
    // Flipping the finished pixels makes the result an exact mirror of the unflipped one, rounding
    // included.
    if (flipX)
        for (int y = 0; y < dh; ++y) {
            uint32_t* o = out + static_cast<size_t>(y) * static_cast<size_t>(dw);
            std::reverse(o, o + dw);
        }
    if (flipY)
        for (int y = 0; y < dh / 2; ++y)
            std::swap_ranges(out + static_cast<size_t>(y) * static_cast<size_t>(dw),
                             out + static_cast<size_t>(y + 1) * static_cast<size_t>(dw),
                             out + static_cast<size_t>(dh - 1 - y) * static_cast<size_t>(dw));
}

namespace {

// Twice the signed area of the triangle a, b, c, positive when it runs clockwise with y down: (0,
// 0), (2, 0), (0, 2) gives 4. For a fixed edge the sign tells on which side c lies.
inline int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// SDL's top-left rule: which edges own the pixels that lie exactly on them.
bool IsTopLeft(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool clockwise) {
    // Two triangles of the same winding pass along a shared edge in opposite directions, so just
    // one of them owns its pixels. Without this, blended pixels on the seam would be drawn twice
    // or left out.
    if (clockwise) return (ay == by && ax < bx) || by < ay;
    return (ay == by && bx < ax) || ay < by;
}

inline uint32_t Clamp255(int64_t v) {
    return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

RectInt TriangleBounds(const Triangle& tri) {
    const int64_t minX = std::min({tri.x[0], tri.x[1], tri.x[2]});
    const int64_t maxX = std::max({tri.x[0], tri.x[1], tri.x[2]});
    const int64_t minY = std::min({tri.y[0], tri.y[1], tri.y[2]});
    const int64_t maxY = std::max({tri.y[0], tri.y[1], tri.y[2]});
    // The limit keeps later sums of position and size within an int.
    auto narrow = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
    // Vertices count in half pixels, so halving gives pixels: x from 4 to 10 gives left 2 and
    // width 3, the pixels whose centres are at 5, 7 and 9.
    return {narrow(minX >> 1), narrow(minY >> 1), narrow((maxX - minX) >> 1), narrow((maxY - minY) >> 1)};
}

void DrawTriangle(const Target& t, RectInt area, const Triangle& tri) {
    const int64_t x0 = tri.x[0], y0 = tri.y[0], x1 = tri.x[1], y1 = tri.y[1], x2 = tri.x[2], y2 = tri.y[2];
    int64_t signedArea = Cross(x0, y0, x1, y1, x2, y2);
    // A flat triangle covers nothing, and its area is the divisor below.
    if (signedArea == 0) return;
    area = area.Intersect(TriangleBounds(tri)).Intersect({0, 0, t.width, t.height});
    if (area.Empty()) return;
    const bool clockwise = signedArea > 0;
    // Turns the edge values of either winding positive on the inside, so one test serves both.
    const int64_t sign = clockwise ? 1 : -1;
    const int64_t A = signedArea * sign;
    // Steps of the three edge values per pixel to the right.
    const int64_t dx0 = sign * ((y1 - y2) * 2), dx1 = sign * ((y2 - y0) * 2), dx2 = sign * ((y0 - y1) * 2);
    // The values are whole numbers, so -1 turns "at least 0" into "above 0" for an edge that
    // doesn't own its pixels. The bias enters only the coverage test, not the interpolation.
    const int64_t bias0 = IsTopLeft(x1, y1, x2, y2, clockwise) ? 0 : -1;
    const int64_t bias1 = IsTopLeft(x2, y2, x0, y0, clockwise) ? 0 : -1;
    const int64_t bias2 = IsTopLeft(x0, y0, x1, y1, clockwise) ? 0 : -1;
    const Color32 c0 = tri.color[0], c1 = tri.color[1], c2 = tri.color[2];
    const bool uniform = c0 == c1 && c1 == c2;
    const Image* tex = tri.texture;
    const bool modColor = tex && (c0.r != 255 || c1.r != 255 || c2.r != 255 || c0.g != 255 || c1.g != 255 ||
                                  c2.g != 255 || c0.b != 255 || c1.b != 255 || c2.b != 255);
    const bool modAlpha = tex && (c0.a != 255 || c1.a != 255 || c2.a != 255);
    // The three edge values add up to A, so w2 can be replaced by A - w0 - w1. That leaves two
    // products per pixel and a constant, with the same exact sum before the division.
    const int64_t s20x = tri.sx[0] - tri.sx[2], s21x = tri.sx[1] - tri.sx[2];
    const int64_t s20y = tri.sy[0] - tri.sy[2], s21y = tri.sy[1] - tri.sy[2];
    const int64_t s2xA = static_cast<int64_t>(tri.sx[2]) * A, s2yA = static_cast<int64_t>(tri.sy[2]) * A;

    for (int y = area.y; y < area.y + area.height; ++y) {
        // The pixel's centre in half pixels: pixel 3 is at 7.
        const int64_t py = 2 * static_cast<int64_t>(y) + 1;
        const int64_t px = 2 * static_cast<int64_t>(area.x) + 1;
        // Computed afresh for each row and then advanced by additions; with integers no error
        // builds up along the row.
        int64_t w0 = sign * Cross(x1, y1, x2, y2, px, py);
        int64_t w1 = sign * Cross(x2, y2, x0, y0, px, py);
        int64_t w2 = sign * Cross(x0, y0, x1, y1, px, py);
        uint32_t* dp = t.Row(y) + area.x;
        for (int i = 0; i < area.width; ++i, w0 += dx0, w1 += dx1, w2 += dx2) {
            if (w0 + bias0 < 0 || w1 + bias1 < 0 || w2 + bias2 < 0) continue;
            Color32 c = c0;
            if (!uniform) {
                // A mean weighted by the edge values: where all three are equal, reds of 0, 90 and
                // 255 give 115.
                c = {static_cast<uint8_t>(Clamp255((w0 * c0.r + w1 * c1.r + w2 * c2.r) / A)),
                     static_cast<uint8_t>(Clamp255((w0 * c0.g + w1 * c1.g + w2 * c2.g) / A)),
                     static_cast<uint8_t>(Clamp255((w0 * c0.b + w1 * c1.b + w2 * c2.b) / A)),
                     static_cast<uint8_t>(Clamp255((w0 * c0.a + w1 * c1.a + w2 * c2.a) / A))};
            }
            if (tex) {
                // Rounding and vertices on the texture's border can lead one texel too far, so the
                // index is held inside the image.
                const int sx =
                    static_cast<int>(std::clamp<int64_t>((w0 * s20x + w1 * s21x + s2xA) / A, 0, tex->width - 1));
                const int sy =
                    static_cast<int>(std::clamp<int64_t>((w0 * s20y + w1 * s21y + s2yA) / A, 0, tex->height - 1));
                Source s = Tinted(tex->Row(sy)[sx], c.r, c.g, c.b, c.a, modColor, modAlpha);
                if (tri.additive)
                    dp[i] = AddPixel(s, dp[i]);
                else
                    dp[i] = BlendExactPixel(s, dp[i]);
            } else if (tri.additive) {
                Source s{c.r, c.g, c.b, c.a};
                if (s.a < 255) s = {Div255(s.r * s.a), Div255(s.g * s.a), Div255(s.b * s.a), s.a};
                dp[i] = AddPixel(s, dp[i]);
            } else if (c.a == 255) {
                dp[i] = ToArgb(c);
            } else if (c.a != 0) {
                // BlendMmxPixel multiplies by alpha itself, so it gets the colour as it is, not
                // premultiplied. Opaque colours are handled above because its shifts would turn
                // 255 into 254.
                dp[i] = BlendMmxPixel(ToArgb(c), dp[i]);
            }
        }
    }
}

} // namespace engine::raster
