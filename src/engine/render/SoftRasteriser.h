#pragma once
// The software renderer: draws a frame's DrawList into a 32-bit ARGB frame of its own (rows
// top to bottom, as an SDL surface holds them), for the headless game and for windows without
// an accelerated renderer. Its pictures match what SDL 2's software renderer drew from the
// same list (see RasterKernels.h), only much faster:
//  - a frame is first turned into a list of operations (rectangle fills, image blits, triangles),
//    cheap to build, compare and keep;
//  - a frame whose operations equal those of the picture already in the frame is not drawn at
//    all; otherwise only the rectangles that differ are redrawn (a moving progress bar redraws
//    the bar);
//  - scaled images (nine-slice pieces, stretched sprites) are scaled once and kept, then blitted
//    1:1; an opaque fill over the whole area hides everything drawn before it, so the camera's
//    background replaces the clear instead of being drawn over it;
//  - the frame is drawn in horizontal bands on worker threads.
//
// Submit takes the draw list (and sends the textures' marked rectangles to the rasteriser's own
// copies of them, as SDL did to its GPU copies); Rasterise brings the pixels up to date. Both run
// on one thread; Rasterise may be skipped for frames nobody looks at.
//
// Textures: each Texture2D gets a copy the first time a command draws it (the whole image), then
// only what Apply() or Upload(rect) marks; copies of destroyed textures are dropped at the next
// Submit. Texture pointers in a submitted list need to stay valid only during Submit.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/BandWorkers.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListSnapshot.h"
#include "engine/render/RasterKernels.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SoftRasteriser {
public:
    // threads <= 0: the machine's hardware threads, at most 8.
    explicit SoftRasteriser(int threads = 0);
    ~SoftRasteriser();
    SoftRasteriser(const SoftRasteriser&) = delete;
    SoftRasteriser& operator=(const SoftRasteriser&) = delete;

    // Takes the next frame, width x height pixels (origin lower left, y up, like the draw list).
    // A new size clears the frame to black. Commands with bad indices are skipped with an error.
    void Submit(const DrawList& list, int width, int height);
    // True while the pixels don't show the last submitted frame.
    bool Pending() const { return m_Pending; }
    // Draws what differs from the pixels' frame; returns the rectangles redrawn (top-down pixel
    // rectangles, empty when nothing was drawn), valid until the next Submit or Rasterise.
    const std::vector<RectInt>& Rasterise();
    // The next Submit builds its operations afresh and the next Rasterise redraws the whole
    // frame (after the pixels were lost, or for timing a frame drawn from scratch).
    void Invalidate();
    // Off: every change redraws the whole frame.
    void SetDirtyRectangles(bool on) { m_DirtyRectangles = on; }

    // The pixels (ARGB, top row first, pitch = width); empty before the first Submit.
    raster::Image Frame() const;
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The pixels as a texture (rows bottom to top, like every Texture2D); nullptr before the
    // first Submit. Call Rasterise first for the last submitted frame.
    std::unique_ptr<Texture2D> ReadPixels() const;

    size_t OperationCount() const { return m_Next.ops.size(); }
    size_t TextureCount() const { return m_Mirrors.size(); }
    size_t CachedImageCount() const { return m_Cache.size() + m_Panels.size(); }
    // Pixels covered by the rectangles the last Rasterise redrew.
    int64_t LastRedrawnPixels() const { return m_LastRedrawn; }
    int Threads() const { return m_Workers.Threads(); }

    // What a blit draws from: a texture's rectangle scaled to w x h, maybe mirrored.
    struct ImageKey {
        uint64_t texture = 0;
        uint64_t version = 0;
        RectInt src;
        int width = 0, height = 0;
        bool linear = false, flipX = false, flipY = false;
        bool operator==(const ImageKey&) const = default;
    };
    struct ImageKeyHash {
        size_t operator()(const ImageKey& k) const;
    };

private:
    struct Mirror {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint64_t version = 1;
        raster::Image Image() const { return {pixels.data(), width, width, height}; }
    };
    struct Op {
        enum class Kind : uint8_t { Fill, Blit, Triangle };
        Kind kind = Kind::Fill;
        raster::PixelOp pixelOp = raster::PixelOp::Copy;
        bool scaled = false; // a blit that draws a cached scaled image
        RectInt bounds;      // the pixels it may change: its shape inside its clip and the frame
        Color32 color;       // fill colour or blit tint
        int dstX = 0, dstY = 0;
        ImageKey image;
        uint32_t triangle = 0; // index into the frame's triangles
        // A blit of pieces that tile its rectangle (a nine-slice panel), drawn from one cached
        // image of the panel's size: the frame's pieces firstPiece.. firstPiece + pieces.
        uint32_t firstPiece = 0, pieces = 0;
        uint64_t piecesHash = 0;
    };
    struct Piece {
        ImageKey image;
        bool scaled = false;
        int dx = 0, dy = 0; // from the panel's top left
        bool operator==(const Piece&) const = default;
    };
    struct Tri {
        raster::Triangle shape;
        uint64_t texture = 0, version = 0;
    };
    struct FrameOps {
        std::vector<Op> ops;
        std::vector<Tri> tris;
        std::vector<Piece> pieces;
        int width = 0, height = 0;
        void Clear() {
            ops.clear();
            tris.clear();
            pieces.clear();
        }
    };
    struct Cached {
        std::vector<uint32_t> pixels;
        uint64_t lastUse = 0;
    };
    struct CachedPanel {
        std::vector<Piece> pieces;
        std::vector<uint32_t> pixels;
        uint64_t lastUse = 0;
    };

    Mirror* Prepare(Texture2D& texture);
    // False, with an error line, for a command whose indices reach past its list.
    static bool Check(const DrawList& list, const DrawCommand& cmd);
    // Appends a command's operations; reads the rasteriser, changes nothing but out.
    void AddCommand(const DrawList& list, const DrawCommand& cmd, const Mirror* mirror, FrameOps& out) const;
    void AddTriangle(const DrawVertex* verts, const uint32_t v[3], const Mirror* mirror, uint64_t texId, bool additive,
                     RectInt clip, FrameOps& out) const;
    static bool SameOp(const FrameOps& a, size_t i, const FrameOps& b, size_t j);
    void FindDirty(std::vector<RectInt>& out) const;
    // Folds runs of blits that tile a rectangle (the pieces of a nine-slice panel) into one.
    static void MergePanels(FrameOps& out, size_t first);
    // The image a blit draws from, scaled and cached when needed.
    raster::Image Source(const Op& op);
    raster::Image ImageFor(const ImageKey& key, bool scaled);
    void DrawArea(const raster::Target& t, RectInt area, size_t first, const std::vector<uint32_t>& bin);
    void Evict();

    BandWorkers m_Workers;
    TextureGraveyard m_Graveyard;
    std::unordered_map<uint64_t, Mirror> m_Mirrors;
    std::unordered_map<ImageKey, Cached, ImageKeyHash> m_Cache;
    std::unordered_map<uint64_t, CachedPanel> m_Panels; // by the hash of their pieces
    struct Memo {
        ImageKey key;
        raster::Image image;
        uint64_t frame = 0;
    };
    std::array<Memo, 64> m_Memo{};
    std::array<Memo, 16> m_PanelMemo{};
    size_t m_CacheBytes = 0;
    uint64_t m_Frame = 0;
    bool m_VersionsChanged = false;

    DrawListSnapshot m_Snapshot;            // the list m_Next was made from
    FrameOps m_Next;                        // the last submitted frame
    FrameOps m_Shown;                       // the frame the pixels show
    std::vector<raster::Image> m_Sources;   // per op of m_Next, resolved at Rasterise
    std::vector<raster::Image> m_TriImages; // per triangle of m_Next, likewise
    bool m_Pending = false;
    bool m_ShownValid = false;
    bool m_DirtyRectangles = true;
    int m_Width = 0, m_Height = 0;
    std::vector<uint32_t> m_Pixels;
    std::vector<RectInt> m_Redrawn;
    std::vector<FrameOps> m_Chunks;           // operations of parts of the list, made in parallel
    std::vector<const Mirror*> m_Mirrors4Cmd; // per command of the list being submitted
    std::vector<uint8_t> m_Valid;
    std::vector<std::vector<uint32_t>> m_Bins; // per band: the operations that reach into it
    int64_t m_LastRedrawn = 0;
};

} // namespace engine
