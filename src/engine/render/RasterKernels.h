#pragma once
// Pixel loops of the software rasteriser. Pixels are 32-bit ARGB (alpha in the top byte), rows
// top to bottom, the layout of SDL's ARGB8888 surfaces. Every loop draws only inside the area
// it is given and computes each pixel from that pixel's own coordinates, so drawing a shape in
// bands or in several rectangles gives exactly the pixels of drawing it whole.
//
// The arithmetic is that of SDL 2's software renderer, which drew the game's frames before
// this rasteriser did: the same rounding of rectangles, the same bilinear stretch and the
// same blend formulas (it uses a different one depending on how a quad was tinted), so a
// frame looks the same as it always did.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine::raster {

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0; // in pixels
    int width = 0;
    int height = 0;
    uint32_t* Row(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
};

struct Image {
    const uint32_t* pixels = nullptr;
    int pitch = 0; // in pixels
    int width = 0;
    int height = 0;
    const uint32_t* Row(int y) const { return pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch); }
};

// How source pixels meet the frame.
enum class PixelOp : uint8_t {
    Copy,       // replace (opaque fills)
    BlendFill,  // a flat colour blended over: premultiplied, divided by 255
    BlendCheap, // per-pixel alpha, untinted: shifts by 8 on packed channels
    BlendMmx,   // per-pixel alpha, untinted, from an intermediate image: shifts by 8 per channel
    BlendExact, // tint, premultiply, then source + (255 - alpha) * frame / 255
    Add,        // tint, premultiply, saturating add; frame alpha kept
};

constexpr uint32_t ToArgb(Color32 c) {
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
           c.b;
}
constexpr Color32 FromArgb(uint32_t v) {
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
            static_cast<uint8_t>(v >> 24)};
}

// Fills the area with a colour: Copy, BlendFill or Add.
void FillRect(const Target& t, RectInt area, Color32 color, PixelOp op);

// Draws src with its top-left pixel at (dstX, dstY), only inside area, tinted by mod
// (BlendExact, Add) or untinted (BlendCheap, BlendMmx).
void BlitImage(const Target& t, RectInt area, int dstX, int dstY, const Image& src, Color32 mod, PixelOp op);

// Scales the source rectangle (inside src) to dw x dh pixels into out (dw x dh, tightly packed),
// bilinear or nearest as SDL does, then mirrors it when asked.
void StretchImage(const Image& src, RectInt srcRect, int dw, int dh, bool linear, bool flipX, bool flipY,
                  uint32_t* out);

// A triangle in frame pixels doubled (integer vertices shifted left by one, as SDL keeps
// them), filled with vertex colours or textured from src with texel points s[3], the pixel
// centres covered by the top-left rule.
struct Triangle {
    int64_t x[3] = {0, 0, 0};
    int64_t y[3] = {0, 0, 0};
    Color32 color[3];
    const Image* texture = nullptr; // nullptr: filled
    int sx[3] = {0, 0, 0};
    int sy[3] = {0, 0, 0};
    bool additive = false;
};
// The pixels the triangle can touch (before clipping).
RectInt TriangleBounds(const Triangle& tri);
void DrawTriangle(const Target& t, RectInt area, const Triangle& tri);

} // namespace engine::raster
