#pragma once
// A scratch mask: the RGBA8 pixels of the texture that shows it, edited in place. Row 0 is the
// bottom row; alpha 0 is scraped. Alphas are compared as bytes with the thresholds of
// AlphaThreshold.h, which is exact (see there).
//
// Uploads. Every edit widens a dirty rectangle; Upload() hands exactly that rectangle to the
// texture (a sub-rectangle upload) and empties it. The shown image after an Upload() is the
// one a whole-texture upload would show, since everything outside the rectangle was already
// sent. Forms call Upload() at the moments their rules upload the whole mask; the call is
// counted even when nothing changed, so a test can check the schedule.
//
// Content. The mask also keeps the box of pixels that may be non-zero (everything ever drawn
// since the last Clear()); whole-mask passes (clear, count, sums, top row, fade) only walk that
// box, since everything outside it is transparent.
//
// Main thread only, like the texture it writes.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace scratch {

class DiscShape;
class WeightTable;

// What one tracked stamp cleared: the pixel count, the sum of their former alphas (as
// floats, in stamp order) and the sums of their coordinates.
struct StampStats {
    int count = 0;
    float alphaSum = 0.f;
    int64_t sumX = 0;
    int64_t sumY = 0;
};

class MaskBuffer {
public:
    // A transparent width × height mask (sides below 1 become 1) with its own texture.
    MaskBuffer(int width, int height, std::string name = "Mask");
    MaskBuffer(const MaskBuffer&) = delete;
    MaskBuffer& operator=(const MaskBuffer&) = delete;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    int64_t PixelCount() const { return static_cast<int64_t>(m_Width) * m_Height; }
    // The texture that shows the mask; the same object for the mask's life.
    const std::shared_ptr<engine::Texture2D>& Texture() const { return m_Texture; }
    const engine::Color32* Pixels() const { return m_Texture->Pixels().data(); }
    // (x, y) must be inside the mask.
    engine::Color32 At(int x, int y) const { return Pixels()[Index(x, y)]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    // --- Drawing the cover. Each clips to the mask, marks what it wrote dirty and widens the
    // content box; later writes win. ---
    void SetPixel(int x, int y, engine::Color32 c);
    // The square from (cx − half, cy − half) to (cx + half, cy + half).
    void FillSquare(int cx, int cy, int half, engine::Color32 c);
    void FillRect(engine::RectInt rect, engine::Color32 c);
    void FillDisc(int cx, int cy, const DiscShape& disc, engine::Color32 c);
    void FillAll(engine::Color32 c);

    // --- Scraping. A pixel counts as covered while its alpha byte is ≥ minAlpha; clearing sets
    // all four channels to 0. Only rows where something was cleared are marked dirty. ---
    // Clears the covered pixels of the disc centred on (cx, cy); returns how many.
    int EraseDisc(int cx, int cy, const DiscShape& disc, int minAlpha);
    // The same, visiting the disc row by row from the bottom and left to right, and adding each
    // cleared pixel's weight (1 without a table) to *weightSum when it is given, one pixel at a
    // time in that order. The table must be the mask's size.
    StampStats EraseDiscTracked(int cx, int cy, const DiscShape& disc, int minAlpha, const WeightTable* weights,
                                float* weightSum);
    // Clears every covered pixel; returns how many.
    int64_t ClearCovered(int minAlpha);
    // Makes every pixel (0, 0, 0, 0).
    void Clear();

    // --- Reading the whole mask ---
    int64_t CountCovered(int minAlpha) const;
    // The sum of the weights of the covered pixels, added row by row from the bottom, left to
    // right, in floats. The table must be the mask's size.
    float CoveredWeight(const WeightTable& weights, int minAlpha) const;
    // The highest row holding a covered pixel; −1 when there is none.
    int TopCoveredRow(int minAlpha) const;

    // --- Raw access for passes that write pixels themselves (fades, artwork). They must report
    // what they wrote with NoteWritten. ---
    engine::Color32* MutablePixels() { return m_Texture->Pixels().data(); }
    void NoteWritten(engine::RectInt rect);

    // --- Uploads ---
    void MarkDirty(engine::RectInt rect);
    engine::RectInt Dirty() const { return m_Dirty; }
    engine::RectInt Content() const { return m_Content; }
    // Sends the dirty rectangle (if any) to the texture and empties it.
    void Upload();
    // Upload() calls, and the pixels they sent, since construction.
    int64_t UploadCount() const { return m_UploadCount; }
    int64_t UploadedPixels() const { return m_UploadedPixels; }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_Width) + x; }
    engine::RectInt Whole() const { return {0, 0, m_Width, m_Height}; }

    int m_Width;
    int m_Height;
    std::shared_ptr<engine::Texture2D> m_Texture;
    engine::RectInt m_Dirty;
    engine::RectInt m_Content;
    int64_t m_UploadCount = 0;
    int64_t m_UploadedPixels = 0;
};

} // namespace scratch
