/*
 * Edits mask pixels directly in the texture's memory and tracks two boxes: what still has to be
 * uploaded and what may be non-zero. Drawing widens both boxes, while erasing widens only the
 * upload box. Disc operations clip each row span to the mask and then clear or fill it, and
 * whole-mask passes walk the content box instead of the full texture. Upload() sends the dirty box
 * and empties it, so edits reach the shown image only after that call.
 */
#include "scratch/mask/MaskBuffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <climits>
#include <cstring>

#include "scratch/mask/DiscShape.h"
#include "scratch/mask/WeightTable.h"

namespace scratch {

using engine::Color32;
using engine::RectInt;

namespace {

static_assert(sizeof(Color32) == 4, "a mask pixel is four bytes");
static_assert(std::endian::native == std::endian::little, "the alpha byte is read as the top byte of a word");

// A pixel as one word, alpha in the top byte, so "alpha ≥ a" is "word ≥ a << 24".
inline uint32_t Load(const Color32* p) {
    // Copying the bytes avoids reading a Color32 through a uint32_t pointer, which the aliasing
    // rules forbid.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(Color32* p, uint32_t v) {
    std::memcpy(static_cast<void*>(p), &v, 4);
}

// Spans are walked four pixels at a time with the compilers' vector types (GCC and Clang), so
// the hot loops run in SIMD registers on every target without depending on the optimiser.
using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

// Clears the pixels of p[0..n) whose alpha is ≥ minAlpha (0..255); returns how many.
int ClearSpan(Color32* p, int n, int minAlpha) {
    auto* bytes = reinterpret_cast<unsigned char*>(p);
    const I32x4 lim = {minAlpha, minAlpha, minAlpha, minAlpha};
    I32x4 acc = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 v;
        std::memcpy(&v, bytes + 4 * i, 16);
        I32x4 covered = (I32x4)(v >> 24) >= lim; // all ones where covered
        // A covered lane is all ones, so its inverse zeroes the four channels of that pixel and
        // leaves the other lanes untouched.
        v &= ~(U32x4)covered;
        std::memcpy(bytes + 4 * i, &v, 16);
        // All ones reads as −1 in a signed lane, so subtracting it adds one to that lane's count.
        acc -= covered;
    }
    int count = acc[0] + acc[1] + acc[2] + acc[3];
    // Takes the last n mod 4 pixels singly: for n = 10 the vector loop handles 8 and this loop 2.
    // Reading four here would run past the span.
    for (; i < n; ++i) {
        uint32_t v = Load(p + i);
        if (static_cast<int>(v >> 24) >= minAlpha) {
            Store(p + i, 0u);
            ++count;
        }
    }
    return count;
}

// How many pixels of p[0..n) have alpha ≥ minAlpha (0..255).
int CountSpan(const Color32* p, int n, int minAlpha) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    const I32x4 lim = {minAlpha, minAlpha, minAlpha, minAlpha};
    I32x4 acc = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        U32x4 v;
        std::memcpy(&v, bytes + 4 * i, 16);
        acc -= (I32x4)(v >> 24) >= lim;
    }
    int count = acc[0] + acc[1] + acc[2] + acc[3];
    for (; i < n; ++i) count += static_cast<int>(p[i].a) >= minAlpha;
    return count;
}

// byte / 255 as a float, for every byte (the same value the division gives).
const std::array<float, 256> kByteAlpha = [] {
    std::array<float, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<float>(b) / 255.f;
    return t;
}();

// Rows of the disc centred on (cx, cy) that fall inside the mask, as [y0, y1]; empty when y1 < y0.
struct RowRange {
    int y0, y1;
};
RowRange DiscRows(int cy, int r, int height) {
    // For example, cy = 1, r = 3 and height 10 give rows 0 to 4.
    return {std::max(cy - r, 0), std::min(cy + r, height - 1)};
}

// Grows a box by the span [x0, x1] of row y.
struct BoxBuilder {
    // The limits start inverted so that the first Add sets all four. A box that never received a
    // span still has x1 < x0, which Rect() turns into the empty rectangle.
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    void Add(int a, int b, int y) {
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    RectInt Rect() const { return x1 < x0 ? RectInt{} : RectInt{x0, y0, x1 - x0 + 1, y1 - y0 + 1}; }
};

} // namespace

// The texture is sized from the clamped members, not the arguments, so m_Width and m_Height must
// stay declared before m_Texture.
MaskBuffer::MaskBuffer(int width, int height, std::string name)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)),
      m_Texture(std::make_shared<engine::Texture2D>(m_Width, m_Height, std::move(name))) {
    m_Texture->Fill({0, 0, 0, 0});
    // A new texture is sent whole when it is first drawn.
}

void MaskBuffer::NoteWritten(RectInt rect) {
    // Clipping comes first so that both boxes stay inside the mask. The whole-mask passes index
    // pixels straight from m_Content with no further bounds check.
    rect = rect.Intersect(Whole());
    m_Dirty = m_Dirty.Union(rect);
    m_Content = m_Content.Union(rect);
}

void MaskBuffer::MarkDirty(RectInt rect) {
    // Leaves m_Content alone: clearing pixels creates no non-zero ones, so the content box still
    // covers them all.
    m_Dirty = m_Dirty.Union(rect.Intersect(Whole()));
}

void MaskBuffer::SetPixel(int x, int y, Color32 c) {
    if (!Contains(x, y)) return;
    MutablePixels()[Index(x, y)] = c;
    NoteWritten({x, y, 1, 1});
}

void MaskBuffer::FillSquare(int cx, int cy, int half, Color32 c) {
    // The side is odd so that the centre pixel has equal room on both sides: half = 2 gives 5 × 5
    // pixels.
    FillRect({cx - half, cy - half, 2 * half + 1, 2 * half + 1}, c);
}

void MaskBuffer::FillRect(RectInt rect, Color32 c) {
    RectInt box = rect.Intersect(Whole());
    if (box.Empty()) return;
    Color32* px = MutablePixels();
    for (int y = box.y; y < box.y + box.height; ++y) std::fill_n(px + Index(box.x, y), box.width, c);
    NoteWritten(box);
}

void MaskBuffer::FillDisc(int cx, int cy, const DiscShape& disc, Color32 c) {
    const int r = disc.Radius();
    auto [y0, y1] = DiscRows(cy, r, m_Height);
    BoxBuilder box;
    Color32* px = MutablePixels();
    for (int y = y0; y <= y1; ++y) {
        int hw = disc.HalfWidth(y - cy);
        int x0 = std::max(cx - hw, 0), x1 = std::min(cx + hw, m_Width - 1);
        // The row misses the mask sideways. Without this test an inverted span would reach the box
        // and stretch it wrongly.
        if (x1 < x0) continue;
        std::fill_n(px + Index(x0, y), x1 - x0 + 1, c);
        box.Add(x0, x1, y);
    }
    NoteWritten(box.Rect());
}

void MaskBuffer::FillAll(Color32 c) {
    std::fill_n(MutablePixels(), static_cast<size_t>(PixelCount()), c);
    NoteWritten(Whole());
}

int MaskBuffer::EraseDisc(int cx, int cy, const DiscShape& disc, int minAlpha) {
    // No byte reaches 256, the value AlphaByteAbove returns when no alpha passes, so nothing can
    // be covered.
    if (minAlpha > 255) return 0;
    minAlpha = std::max(minAlpha, 0);
    const int r = disc.Radius();
    auto [y0, y1] = DiscRows(cy, r, m_Height);
    BoxBuilder box;
    int total = 0;
    Color32* px = MutablePixels();
    for (int y = y0; y <= y1; ++y) {
        int hw = disc.HalfWidth(y - cy);
        int x0 = std::max(cx - hw, 0), x1 = std::min(cx + hw, m_Width - 1);
        if (x1 < x0) continue;
        int n = ClearSpan(px + Index(x0, y), x1 - x0 + 1, minAlpha);
        if (n) {
            total += n;
            // Adds the whole clipped span, even if only some of its pixels changed. The box may be
            // larger than the change but never smaller.
            box.Add(x0, x1, y);
        }
    }
    if (total) MarkDirty(box.Rect());
    return total;
}

StampStats MaskBuffer::EraseDiscTracked(int cx, int cy, const DiscShape& disc, int minAlpha, const WeightTable* weights,
                                        float* weightSum) {
    StampStats s;
    if (minAlpha > 255) return s;
    assert(!weights || (weights->Width() == m_Width && weights->Height() == m_Height));
    // The threshold in word form: 26 becomes 0x1A000000. The colour bytes below cannot affect the
    // comparison, because any word with alpha 25 stays under that value.
    const uint32_t limit = static_cast<uint32_t>(std::max(minAlpha, 0)) << 24;
    const int r = disc.Radius();
    auto [y0, y1] = DiscRows(cy, r, m_Height);
    BoxBuilder box;
    Color32* px = MutablePixels();
    auto* bytes = reinterpret_cast<unsigned char*>(px);
    const I32x4 lim = {static_cast<int32_t>(limit >> 24), static_cast<int32_t>(limit >> 24),
                       static_cast<int32_t>(limit >> 24), static_cast<int32_t>(limit >> 24)};
    // The sums live in registers for the whole stamp (through the pointers the compiler would
    // store and reload them at every pixel); each still adds pixel by pixel in visiting order.
    float weight = weightSum ? *weightSum : 0.f;
    float alpha = 0.f;
    int count = 0;
    int64_t sumX = 0, sumY = 0;
    for (int y = y0; y <= y1; ++y) {
        int hw = disc.HalfWidth(y - cy);
        int x0 = std::max(cx - hw, 0), x1 = std::min(cx + hw, m_Width - 1);
        if (x1 < x0) continue;
        Color32* row = px + Index(0, y);
        const float* wrow = weights ? weights->Data() + Index(0, y) : nullptr;
        const int before = count;
        int64_t rowX = 0;
        // Expects the pixel's value from before clearing, since the former alpha comes from v. The
        // vector path therefore passes lanes of v4, which is left unmodified, and the single-pixel
        // path loads v before storing 0.
        auto take = [&](int x, uint32_t v) {
            if (weightSum) weight += wrow ? wrow[x] : 1.f;
            ++count;
            alpha += kByteAlpha[v >> 24];
            rowX += x;
        };
        int x = x0;
        // The condition means x + 3 ≤ x1. For a span from 5 to 10, one block covers 5 to 8, and
        // the loop after this one takes 9 and 10.
        for (; x + 4 <= x1 + 1; x += 4) {
            // Four pixels at a time: all scraped already is the common case inside a stroke.
            unsigned char* at = bytes + 4 * (Index(0, y) + x);
            U32x4 v4;
            std::memcpy(&v4, at, 16);
            const I32x4 covered = (I32x4)(v4 >> 24) >= lim;
            // Lanes are 0 or −1, so an OR of 0 means none is covered, and a non-zero AND further
            // down means all four are. Skipping here also saves the write back to memory.
            if ((covered[0] | covered[1] | covered[2] | covered[3]) == 0) continue;
            const U32x4 cleared = v4 & ~(U32x4)covered;
            std::memcpy(at, &cleared, 16);
            if ((covered[0] & covered[1] & covered[2] & covered[3]) != 0) {
                // All four covered (the fresh edge of a stroke): no branch per pixel.
                take(x, v4[0]);
                take(x + 1, v4[1]);
                take(x + 2, v4[2]);
                take(x + 3, v4[3]);
                continue;
            }
            for (int k = 0; k < 4; ++k)
                if (covered[k]) take(x + k, v4[k]);
        }
        for (; x <= x1; ++x) {
            const uint32_t v = Load(row + x);
            if (v < limit) continue;
            Store(row + x, 0u);
            take(x, v);
        }
        if (count != before) {
            sumX += rowX;
            // Every pixel of the row shares y, so one product is enough: three pixels cleared in
            // row 7 add 21.
            sumY += static_cast<int64_t>(y) * (count - before);
            box.Add(x0, x1, y);
        }
    }
    // Assigned, not added, because the local sum started from the caller's value. Adding a
    // separate subtotal at the end could round differently from adding pixel by pixel.
    if (weightSum) *weightSum = weight;
    s.count = count;
    s.alphaSum = alpha;
    s.sumX = sumX;
    s.sumY = sumY;
    if (s.count) MarkDirty(box.Rect());
    return s;
}

int64_t MaskBuffer::ClearCovered(int minAlpha) {
    if (minAlpha > 255 || m_Content.Empty()) return 0;
    minAlpha = std::max(minAlpha, 0);
    BoxBuilder box;
    int64_t total = 0;
    Color32* px = MutablePixels();
    const RectInt c = m_Content;
    for (int y = c.y; y < c.y + c.height; ++y) {
        int n = ClearSpan(px + Index(c.x, y), c.width, minAlpha);
        if (n) {
            total += n;
            box.Add(c.x, c.x + c.width - 1, y);
        }
    }
    // The content box is kept, because pixels with alpha below minAlpha were left as they are and
    // may be non-zero.
    MarkDirty(box.Rect());
    return total;
}

void MaskBuffer::Clear() {
    // An empty content box means the mask is already transparent, so no new upload area is marked.
    if (m_Content.Empty()) return;
    Color32* px = MutablePixels();
    const RectInt c = m_Content;
    for (int y = c.y; y < c.y + c.height; ++y) std::fill_n(px + Index(c.x, y), c.width, Color32{0, 0, 0, 0});
    MarkDirty(c);
    // Nothing non-zero remains, so the next drawing starts a fresh box. The dirty box still holds
    // the old area, which the texture has to receive as transparent.
    m_Content = {};
}

int64_t MaskBuffer::CountCovered(int minAlpha) const {
    if (minAlpha > 255 || m_Content.Empty()) return 0;
    minAlpha = std::max(minAlpha, 0);
    const Color32* px = Pixels();
    const RectInt c = m_Content;
    int64_t total = 0;
    for (int y = c.y; y < c.y + c.height; ++y) total += CountSpan(px + Index(c.x, y), c.width, minAlpha);
    return total;
}

float MaskBuffer::CoveredWeight(const WeightTable& weights, int minAlpha) const {
    assert(weights.Width() == m_Width && weights.Height() == m_Height);
    if (minAlpha > 255 || m_Content.Empty()) return 0.f;
    const uint32_t limit = static_cast<uint32_t>(std::max(minAlpha, 0)) << 24;
    const Color32* px = Pixels();
    const RectInt c = m_Content;
    // Pixels outside the content box add nothing, so skipping them keeps the float sum the same.
    float total = 0.f;
    // Stays a plain loop in row order: float addition depends on order, so summing in lanes or by
    // row subtotals could change the total.
    for (int y = c.y; y < c.y + c.height; ++y) {
        const Color32* row = px + Index(0, y);
        const float* wrow = weights.Data() + Index(0, y);
        for (int x = c.x; x < c.x + c.width; ++x)
            if (Load(row + x) >= limit) total += wrow[x];
    }
    return total;
}

int MaskBuffer::TopCoveredRow(int minAlpha) const {
    if (minAlpha > 255 || m_Content.Empty()) return -1;
    const uint32_t limit = static_cast<uint32_t>(std::max(minAlpha, 0)) << 24;
    const Color32* px = Pixels();
    const RectInt c = m_Content;
    // Starts at the top so the first hit is the answer: a content box with y = 10 and height 5 is
    // searched from row 14 down to row 10.
    for (int y = c.y + c.height - 1; y >= c.y; --y) {
        const Color32* row = px + Index(0, y);
        for (int x = c.x; x < c.x + c.width; ++x)
            if (Load(row + x) >= limit) return y;
    }
    return -1;
}

void MaskBuffer::Upload() {
    ++m_UploadCount;
    if (m_Dirty.Empty()) return;
    m_Texture->Upload(m_Dirty);
    // Counts the area of the box, not the changed pixels: three changes within a 10 × 4 box add
    // 40. The cast makes the product 64-bit.
    m_UploadedPixels += static_cast<int64_t>(m_Dirty.width) * m_Dirty.height;
    // Emptied last, since the upload and the pixel count both read it.
    m_Dirty = {};
}

} // namespace scratch
