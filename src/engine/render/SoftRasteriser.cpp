// Sections: textures (Prepare) · a frame's operations (Submit, Check, AddCommand, AddTriangle,
// MergePanels) · what changed (SameOp, FindDirty) · cached images (ImageFor, Source, Evict) ·
// drawing (DrawArea, Rasterise) · the pixels (Frame, ReadPixels).
#include "engine/render/SoftRasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RectangleQuad.h"

namespace engine {

namespace {

// Covers the scaled images and the assembled panels together, not the texture mirrors. The limit
// is soft: Evict tests it from Submit, and Rasterise may pass it while making images.
constexpr size_t kCacheBudgetBytes = 96u << 20;
// Counted in steps of m_Frame, which goes up in Submit and again in Rasterise, so 300 steps are
// 150 frames that are both submitted and drawn.
constexpr uint64_t kCacheIdleFrames = 300;
// Beyond this many separate rectangles the nearest two are merged.
constexpr size_t kMaxDirtyRects = 12;
// Lists with fewer indices than this are turned into operations on the calling thread alone.
constexpr size_t kParallelIndices = 12000;
// Redraws smaller than this run on the calling thread alone.
constexpr int64_t kInlinePixels = 96 * 1024;

// Float to int as C truncates, kept inside a range where the cast is defined.
inline int Trunc(float v) {
    // std::clamp would let NaN through to an undefined cast. Other values lose their fraction
    // towards zero: -2.7 gives -2.
    if (!(v == v)) return 0; // NaN
    return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}

inline float Clamp01(float v) {
    return v == v ? std::clamp(v, 0.f, 1.f) : 0.f;
}

inline int64_t Area(const RectInt& r) {
    return r.Empty() ? 0 : static_cast<int64_t>(r.width) * r.height;
}

inline bool Intersects(const RectInt& a, const RectInt& b) {
    // Edges are half open: {0,0,10,10} and {10,0,5,5} touch without intersecting, as 10 < 10
    // fails. A zero-size rectangle strictly inside another passes, so callers keep empty ones out
    // beforehand.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline bool Contains(const RectInt& outer, const RectInt& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// SDL scales a clipped image inside the frame from the part the clip leaves, rounded to whole
// pixels: this is that part of the source and where it lands. Empty when nothing is left.
void ClipScaled(RectInt& src, RectInt& dst, const RectInt& clip) {
    // Frame pixels per source pixel; src must not be empty. Src {0,0,10,10} drawn to {0,0,20,20}
    // under clip {5,0,15,20} has sw = 2 and dx0 = -5, so sx0 becomes 2.5 and rounds to 3, and the
    // width left, 7.5, rounds to 8.
    const double sw = static_cast<double>(dst.width) / src.width, sh = static_cast<double>(dst.height) / src.height;
    double dx0 = dst.x - clip.x, dy0 = dst.y - clip.y;
    double dx1 = dx0 + dst.width, dy1 = dy0 + dst.height;
    double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.width, sy1 = sy0 + src.height;
    if (dx0 < 0) {
        sx0 -= dx0 / sw;
        dx0 = 0;
    }
    if (dx1 > clip.width) {
        sx1 -= (dx1 - clip.width) / sw;
        dx1 = clip.width;
    }
    if (dy0 < 0) {
        sy0 -= dy0 / sh;
        dy0 = 0;
    }
    if (dy1 > clip.height) {
        sy1 -= (dy1 - clip.height) / sh;
        dy1 = clip.height;
    }
    dx0 += clip.x;
    dx1 += clip.x;
    dy0 += clip.y;
    dy1 += clip.y;
    const RectInt s{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
                    static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
    const RectInt d{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
                    static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
    // Start and size are rounded apart and can overshoot: 3 plus 8 would end at 11 in a source 10
    // wide, and the intersection cuts the width to 7.
    src = s.Intersect(src);
    dst = d.Intersect(clip);
    if (src.Empty() || dst.Empty()) src = dst = {};
}

} // namespace

// The version is mixed in, so an updated texture's images hash anew. Equal hashes are no proof of
// equal images; the users of this value go on to compare keys or pieces.
size_t SoftRasteriser::ImageKeyHash::operator()(const ImageKey& k) const {
    uint64_t h = k.texture * 0x9E3779B97F4A7C15ull ^ k.version;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001B3ull; };
    // Two ints share one 64-bit word. Without the cast to uint32_t, a negative x would sign-extend
    // over the half that holds y.
    mix(static_cast<uint32_t>(k.src.x) | static_cast<uint64_t>(static_cast<uint32_t>(k.src.y)) << 32);
    mix(static_cast<uint32_t>(k.src.width) | static_cast<uint64_t>(static_cast<uint32_t>(k.src.height)) << 32);
    mix(static_cast<uint32_t>(k.width) | static_cast<uint64_t>(static_cast<uint32_t>(k.height)) << 32);
    mix(static_cast<uint64_t>(k.linear) | static_cast<uint64_t>(k.flipX) << 1 | static_cast<uint64_t>(k.flipY) << 2);
    return static_cast<size_t>(h ^ (h >> 29));
}

SoftRasteriser::SoftRasteriser(int threads) : m_Workers(threads) {}

SoftRasteriser::~SoftRasteriser() = default;

// Keeps a converted copy of the texture, keyed by its id, and refreshes just the rectangle changed
// since the last call. Submit holds the returned pointers while later calls add mirrors, so
// m_Mirrors must keep its elements in place.
SoftRasteriser::Mirror* SoftRasteriser::Prepare(Texture2D& texture) {
    auto it = m_Mirrors.find(texture.Id());
    RectInt rect;
    if (it == m_Mirrors.end()) {
        Mirror m;
        m.width = texture.Width();
        m.height = texture.Height();
        m.pixels.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.height));
        it = m_Mirrors.emplace(texture.Id(), std::move(m)).first;
        // The whole texture is copied below; a pending rectangle left in place would cause a
        // second copy and a needless version step next time.
        texture.TakePendingUpload();
        rect = {0, 0, texture.Width(), texture.Height()};
    } else {
        rect = texture.TakePendingUpload().Intersect({0, 0, texture.Width(), texture.Height()});
        if (rect.Empty()) return &it->second;
        // The version is part of the image keys, so images made from the old pixels stop matching
        // and operations using this texture compare as changed.
        ++it->second.version;
        m_VersionsChanged = true;
    }
    // Our rows run bottom to top; the copy's top to bottom, as SDL's surfaces.
    Mirror& m = it->second;
    const auto& src = texture.Pixels();
    for (int row = rect.y; row < rect.y + rect.height; ++row) {
        const Color32* s = &src[static_cast<size_t>(row) * static_cast<size_t>(m.width) + rect.x];
        uint32_t* d = &m.pixels[static_cast<size_t>(m.height - 1 - row) * static_cast<size_t>(m.width) + rect.x];
        for (int i = 0; i < rect.width; ++i) d[i] = raster::ToArgb(s[i]);
    }
    return &m;
}

// Turns a draw list into operations in m_Next and decides whether they differ from what was last
// drawn; no operation is drawn until Rasterise, which reads m_Next again.
void SoftRasteriser::Submit(const DrawList& list, int width, int height) {
    ++m_Frame;
    // Done even when the list turns out unchanged and the call returns early. m_VersionsChanged
    // then stays set until Evict has swept, so the stale images are not forgotten.
    for (uint64_t id : m_Graveyard.Take()) {
        if (m_Mirrors.erase(id)) m_VersionsChanged = true;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The same list on the same frame size makes the same operations.
    if (width == m_Width && height == m_Height && m_Snapshot.Matches(list)) return;
    if (width != m_Width || height != m_Height) {
        m_Width = width;
        m_Height = height;
        m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff000000u);
        m_ShownValid = false;
        m_Shown.Clear();
    }
    m_Next.Clear();
    m_Next.width = width;
    m_Next.height = height;
    // The frame starts cleared to black, as SDL_RenderClear left it.
    Op clear;
    clear.kind = Op::Kind::Fill;
    clear.pixelOp = raster::PixelOp::Copy;
    clear.bounds = {0, 0, width, height};
    clear.color = {0, 0, 0, 255};
    // With an opaque fill of the whole frame at the bottom, Rasterise finds a starting point for
    // each area and blends nothing over the previous frame's pixels.
    m_Next.ops.push_back(clear);
    // Textures are brought up to date in order here; the operations are then made from the
    // commands in parallel chunks, joined in order.
    const auto& cmds = list.Commands();
    m_Mirrors4Cmd.assign(cmds.size(), nullptr);
    m_Valid.assign(cmds.size(), 0);
    size_t work = 0;
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (!Check(list, cmds[i])) continue;
        m_Valid[i] = 1;
        if (cmds[i].texture) m_Mirrors4Cmd[i] = Prepare(*cmds[i].texture);
        work += cmds[i].indexCount;
    }
    const int chunks = work < kParallelIndices ? 1 : m_Workers.Threads() * 2;
    m_Chunks.resize(static_cast<size_t>(chunks));
    std::vector<size_t> starts(static_cast<size_t>(chunks) + 1, cmds.size());
    starts[0] = 0;
    for (size_t i = 0, c = 1, done = 0; i < cmds.size() && c < static_cast<size_t>(chunks); ++i) {
        if (m_Valid[i]) done += cmds[i].indexCount;
        // With commands of 18000 and 6000 indices and 4 chunks, the first gives 72000 >= 24000 and
        // sets starts[1] = 1, the second 96000 >= 48000 and starts[2] = 2. A command sets at most
        // one start; the rest stay at cmds.size() and make empty chunks.
        if (done * static_cast<size_t>(chunks) >= work * c) starts[c++] = i + 1;
    }
    // May run on several threads at once: each call writes its own chunk and just reads the list
    // and mirrors, so AddCommand must not change members.
    auto build = [&](int c) {
        FrameOps& out = m_Chunks[static_cast<size_t>(c)];
        out.Clear();
        for (size_t i = starts[static_cast<size_t>(c)]; i < starts[static_cast<size_t>(c) + 1]; ++i)
            if (m_Valid[i]) AddCommand(list, cmds[i], m_Mirrors4Cmd[i], out);
    };
    if (chunks == 1) {
        build(0);
    } else {
        m_Workers.Run(chunks, build);
    }
    for (FrameOps& part : m_Chunks) {
        // Chunks number triangles and pieces from zero. The bases are taken before the append:
        // with 10 triangles already in m_Next, triangle 2 of the part becomes 12.
        const uint32_t base = static_cast<uint32_t>(m_Next.tris.size());
        const uint32_t pieceBase = static_cast<uint32_t>(m_Next.pieces.size());
        for (Op op : part.ops) {
            if (op.kind == Op::Kind::Triangle) op.triangle += base;
            if (op.pieces) op.firstPiece += pieceBase;
            m_Next.ops.push_back(op);
        }
        m_Next.tris.insert(m_Next.tris.end(), part.tris.begin(), part.tris.end());
        m_Next.pieces.insert(m_Next.pieces.end(), part.pieces.begin(), part.pieces.end());
    }
    m_Snapshot.Take(list);

    // Compared with the frame last drawn, not the last list: if a list that was not rasterised is
    // followed by one equal to the shown frame, nothing is pending.
    bool same = m_ShownValid && m_Shown.ops.size() == m_Next.ops.size();
    for (size_t i = 0; same && i < m_Next.ops.size(); ++i) same = SameOp(m_Next, i, m_Shown, i);
    m_Pending = !same;
    // Runs after Prepare has settled the versions and before Rasterise asks for images, so no
    // image is freed while it is being drawn.
    Evict();
}

// Guards the unchecked indexing in AddCommand. An empty command must leave first, as
// std::max_element needs an element to point at, and the range is proved before the indices are
// read.
bool SoftRasteriser::Check(const DrawList& list, const DrawCommand& cmd) {
    const auto& indices = list.Indices();
    if (cmd.indexCount == 0) return false;
    if (static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > indices.size()) {
        Log::Error("A draw command reaches past the end of its index list; skipped");
        return false;
    }
    const uint32_t* idx = indices.data() + cmd.firstIndex;
    if (*std::max_element(idx, idx + cmd.indexCount) >= list.Vertices().size()) {
        Log::Error("A draw command names a vertex past the end of its vertex list; skipped");
        return false;
    }
    return true;
}

// Here prev holds a triangle that waits for a partner. Two that form a one-coloured rectangle
// become a single Fill or Blit; otherwise prev is drawn alone and cur waits in its place, so an
// odd triangle shifts the pairing by one and later rectangles are still found.
void SoftRasteriser::AddCommand(const DrawList& list, const DrawCommand& cmd, const Mirror* mirror,
                                FrameOps& out) const {
    const auto& verts = list.Vertices();
    const uint32_t* idx = list.Indices().data() + cmd.firstIndex;
    const size_t firstOp = out.ops.size();
    const uint64_t texId = cmd.texture ? cmd.texture->Id() : 0;
    const bool filtered = cmd.texture && cmd.texture->Filter() == FilterMode::Bilinear;
    const bool additive = cmd.blend == BlendMode::Additive;
    const RectInt screen{0, 0, m_Width, m_Height};
    RectInt clip = screen;
    // An empty clip means no clipping, but one that misses the frame drops the command. The list
    // counts y upwards: in a frame 600 high, a clip at y 100 and 50 high starts at row 450.
    if (!cmd.clip.Empty()) {
        clip =
            RectInt{cmd.clip.x, m_Height - (cmd.clip.y + cmd.clip.height), cmd.clip.width, cmd.clip.height}.Intersect(
                screen);
        if (clip.Empty()) return;
    }

    // In SDL's space: y down from the top row, v down from the top of the texture.
    const float h = static_cast<float>(m_Height);
    auto X = [&](uint32_t v) { return verts[v].position.x; };
    auto Y = [&](uint32_t v) { return h - verts[v].position.y; };
    auto U = [&](uint32_t v) { return verts[v].uv.x; };
    auto V = [&](uint32_t v) { return 1.f - verts[v].uv.y; };
    auto C = [&](uint32_t v) { return verts[v].color; };

    const uint32_t* prev = nullptr;
    for (uint32_t t = 0; t + 3 <= cmd.indexCount; t += 3) {
        const uint32_t* cur = idx + t;
        if (!prev) {
            prev = cur;
            continue;
        }
        uint32_t q[4];
        // DrawList::AddQuad's own order (corners BL, TL, TR, BR; triangles 0 1 2 and 0 2 3) is
        // read directly; anything else goes through the general test.
        const uint32_t b = prev[0];
        // The index tests come first, so the vertices after b are read only once the indices have
        // named them, and Check has found those in range. With y down, the top corner has the
        // smaller Y.
        bool upright = prev[1] == b + 1 && prev[2] == b + 2 && cur[0] == b && cur[1] == b + 2 && cur[2] == b + 3 &&
                       X(b) == X(b + 1) && X(b + 2) == X(b + 3) && Y(b + 1) == Y(b + 2) && Y(b) == Y(b + 3) &&
                       X(b) < X(b + 2) && Y(b + 1) < Y(b);
        if (upright) {
            q[0] = b + 1;
            q[1] = b + 2;
            q[2] = b + 3;
            q[3] = b;
        }
        // q is filled only when one of the two shape tests succeeds, so the colours come after. A
        // gradient has to stay as triangles, which keep a colour per corner.
        bool rect = (upright || AsRectangle(prev, cur, X, Y, q)) && C(q[0]) == C(q[1]) && C(q[0]) == C(q[2]) &&
                    C(q[0]) == C(q[3]);
        // A texture turned by a quarter can't be a plain blit: such pairs draw as triangles.
        if (rect && mirror) rect = U(q[0]) == U(q[3]) && U(q[1]) == U(q[2]) && V(q[0]) == V(q[1]) && V(q[3]) == V(q[2]);
        if (rect) {
            const Vector2 tl{X(q[0]), Y(q[0])}, br{X(q[2]), Y(q[2])};
            const Vector2 uvTl{Clamp01(U(q[0])), Clamp01(V(q[0]))}, uvBr{Clamp01(U(q[2])), Clamp01(V(q[2]))};
            const Color32 col = C(cur[0]);
            const float dw = br.x - tl.x, dh = br.y - tl.y;
            if (mirror) {
                const int tw = mirror->width, th = mirror->height;
                // The size is measured from the truncated start. On a texture 64 wide, u from 0.1
                // to 0.4 gives x = 6 (from 6.4) and width 19 (25.6 - 6 = 19.6).
                RectInt s{Trunc(uvTl.x * static_cast<float>(tw)), Trunc(uvTl.y * static_cast<float>(th)), 0, 0};
                s.width = Trunc(uvBr.x * static_cast<float>(tw) - static_cast<float>(s.x));
                s.height = Trunc(uvBr.y * static_cast<float>(th) - static_cast<float>(s.y));
                // Less than a texel across still shows that texel.
                if (s.width == 0) {
                    s.width = 1;
                    s.x = std::min(s.x, tw - 1);
                }
                if (s.height == 0) {
                    s.height = 1;
                    s.y = std::min(s.y, th - 1);
                }
                bool flipX = false, flipY = false;
                // A negative size means the uv runs backwards. For u from 1 to 0 over 64 texels, x
                // = 64 and width = -64 become x = 0 and width = 64.
                if (s.width < 0) {
                    flipX = true;
                    s.width = -s.width;
                    s.x -= s.width;
                }
                if (s.height < 0) {
                    flipY = true;
                    s.height = -s.height;
                    s.y -= s.height;
                }
                const RectInt whole{0, 0, tw, th};
                RectInt src = s.Intersect(whole);
                const bool visible = !src.Empty() && tl.x < static_cast<float>(m_Width) && tl.x + dw > 0.f &&
                                     tl.y < static_cast<float>(m_Height) && tl.y + dh > 0.f;
                // Position and size are truncated apart: a left edge at 10.6 and a width of 5.7
                // give 5 pixels from column 10. A blit that truncates to no size is dropped.
                RectInt dst{Trunc(tl.x), Trunc(tl.y), Trunc(dw), Trunc(dh)};
                const bool inside = Contains(screen, dst);
                const bool resized = src.width != dst.width || src.height != dst.height;
                // This changes src and dst and so the cache key: each different cut needs its own
                // scaled copy. The other blits stay whole and are cut by op.bounds alone.
                if (visible && resized && !flipX && !flipY && inside && !Contains(clip, dst))
                    ClipScaled(src, dst, clip);
                if (visible && !dst.Empty()) {
                    Op op;
                    op.kind = Op::Kind::Blit;
                    // bounds limits the pixels written, while dstX and dstY place the image's own
                    // corner, so clipping does not shift the picture.
                    op.bounds = dst.Intersect(clip);
                    op.color = col;
                    op.dstX = dst.x;
                    op.dstY = dst.y;
                    op.scaled = resized || flipX || flipY;
                    op.image = {texId,
                                mirror->version,
                                src,
                                op.scaled ? dst.width : src.width,
                                op.scaled ? dst.height : src.height,
                                filtered && resized,
                                flipX,
                                flipY};
                    const bool white = col == Color32{255, 255, 255, 255};
                    // The order decides: additive wins over a tint, and a tint over a flip. A
                    // white texture flipped whole gets BlendCheap at its own size and BlendMmx
                    // when resized. Blits with different results are not merged by MergePanels.
                    if (additive)
                        op.pixelOp = raster::PixelOp::Add;
                    else if (!white)
                        op.pixelOp = raster::PixelOp::BlendExact;
                    else if (flipX || flipY)
                        op.pixelOp = resized || src != whole ? raster::PixelOp::BlendMmx : raster::PixelOp::BlendCheap;
                    else if (resized && !filtered && inside)
                        op.pixelOp = raster::PixelOp::BlendExact;
                    else
                        op.pixelOp = raster::PixelOp::BlendCheap;
                    if (!op.bounds.Empty()) out.ops.push_back(op);
                }
            } else if (dw != 0.f && dh != 0.f) {
                Op op;
                op.kind = Op::Kind::Fill;
                const RectInt r{Trunc(tl.x), Trunc(tl.y), std::max(Trunc(dw), 1), std::max(Trunc(dh), 1)};
                op.bounds = r.Intersect(clip);
                op.color = col;
                // Copy must stay reserved for alpha 255, because Rasterise takes a Copy fill as
                // hiding what lies beneath and skips the earlier operations.
                op.pixelOp = additive       ? raster::PixelOp::Add
                             : col.a == 255 ? raster::PixelOp::Copy
                                            : raster::PixelOp::BlendFill;
                if (!op.bounds.Empty() && !(additive && col.a == 0)) out.ops.push_back(op);
            }
            prev = nullptr;
            continue;
        }
        AddTriangle(verts.data(), prev, mirror, texId, additive, clip, out);
        prev = cur;
    }
    if (prev) AddTriangle(verts.data(), prev, mirror, texId, additive, clip, out);
    if (mirror && out.ops.size() - firstOp >= 2) MergePanels(out, firstOp);
}

// Replaces groups of touching blits by one blit of a panel, which Source assembles and caches. The
// pieces must tile their union without gap or overlap and share colour and pixel operation, since
// the panel is blended once. Works in place: w does not pass i, so nothing unread is overwritten.
void SoftRasteriser::MergePanels(FrameOps& out, size_t first) {
    auto& ops = out.ops;
    const size_t n = ops.size();
    // A blit drawn whole (not cut by its clip) that may share a panel with the one at i.
    auto whole = [&](const Op& o) {
        return o.kind == Op::Kind::Blit && o.bounds == RectInt{o.dstX, o.dstY, o.image.width, o.image.height};
    };
    auto alike = [&](const Op& a, const Op& b) {
        return whole(b) && a.image.texture == b.image.texture && a.image.version == b.image.version &&
               a.color == b.color && a.pixelOp == b.pixelOp;
    };
    // Pieces from i in rows of up to three, up to three rows, each row left to right and the
    // rows stacked one way: DrawSliced's order.
    auto grid = [&](size_t i) -> size_t {
        // Gives how many operations from i on form one panel. Three rows of three give 9. Seven
        // equal tiles in one row give 3, 3 and 1: the fourth lies level with the first, so dir is
        // 0.
        const Op& a = ops[i];
        if (!whole(a)) return 1;
        size_t cols = 1;
        while (cols < 3 && i + cols < n) {
            const Op& b = ops[i + cols];
            const Op& l = ops[i + cols - 1];
            if (!alike(a, b) || b.dstY != a.dstY || b.image.height != a.image.height ||
                b.dstX != l.dstX + l.image.width)
                break;
            ++cols;
        }
        size_t rows = 1;
        int direction = 0; // -1: each row above the last (y down), +1: below
        while (rows < 3 && i + (rows + 1) * cols <= n) {
            const size_t r = i + rows * cols;
            const Op& p = ops[r - cols];
            int dir = ops[r].dstY + ops[r].image.height == p.dstY ? -1 : ops[r].dstY == p.dstY + p.image.height ? 1 : 0;
            bool ok = dir != 0 && (direction == 0 || dir == direction);
            for (size_t c = 0; ok && c < cols; ++c) {
                const Op& b = ops[r + c];
                ok = alike(a, b) && b.dstX == ops[i + c].dstX && b.image.width == ops[i + c].image.width &&
                     b.dstY == ops[r].dstY && b.image.height == ops[r].image.height;
            }
            if (!ok) break;
            direction = dir;
            ++rows;
        }
        return rows * cols;
    };
    size_t w = first;
    for (size_t i = first; i < n;) {
        const size_t count = grid(i);
        if (count < 2) {
            ops[w++] = ops[i++];
            continue;
        }
        RectInt u;
        for (size_t k = i; k < i + count; ++k) u = u.Union(ops[k].bounds);
        Op panel = ops[i];
        panel.scaled = true;
        panel.bounds = u;
        panel.dstX = u.x;
        panel.dstY = u.y;
        panel.image = {ops[i].image.texture, ops[i].image.version, {}, u.width, u.height, false, false, false};
        panel.firstPiece = static_cast<uint32_t>(out.pieces.size());
        panel.pieces = static_cast<uint32_t>(count);
        uint64_t h = 0xcbf29ce484222325ull;
        for (size_t k = i; k < i + count; ++k) {
            const Op& o = ops[k];
            out.pieces.push_back({o.image, o.scaled, o.dstX - u.x, o.dstY - u.y});
            // Offsets count from the panel's corner, so the same panel elsewhere on screen has the
            // same hash and reuses its pixels. They are not negative, which leaves bit 31 free for
            // scaled.
            h = (h ^ ImageKeyHash{}(o.image)) * 0x100000001B3ull;
            h = (h ^ (static_cast<uint64_t>(static_cast<uint32_t>(o.dstX - u.x)) << 32 |
                      static_cast<uint32_t>(o.dstY - u.y) | static_cast<uint64_t>(o.scaled) << 31)) *
                0x100000001B3ull;
        }
        panel.piecesHash = h;
        ops[w++] = panel;
        i += count;
    }
    ops.resize(w);
}

void SoftRasteriser::AddTriangle(const DrawVertex* verts, const uint32_t v[3], const Mirror* mirror, uint64_t texId,
                                 bool additive, RectInt clip, FrameOps& out) const {
    Tri tri;
    raster::Triangle& s = tri.shape;
    const float h = static_cast<float>(m_Height);
    for (int k = 0; k < 3; ++k) {
        const DrawVertex& p = verts[v[k]];
        // SDL puts triangle corners on whole pixels, then doubles them to sample pixel centres.
        s.x[k] = static_cast<int64_t>(Trunc(p.position.x)) * 2;
        s.y[k] = static_cast<int64_t>(Trunc(h - p.position.y)) * 2;
        s.color[k] = p.color;
        if (mirror) {
            s.sx[k] = Trunc(Clamp01(p.uv.x) * static_cast<float>(mirror->width));
            s.sy[k] = Trunc(Clamp01(1.f - p.uv.y) * static_cast<float>(mirror->height));
        }
    }
    // Twice the signed area, taken after truncation, so a sliver whose corners land on one line is
    // dropped here.
    if ((s.x[1] - s.x[0]) * (s.y[2] - s.y[0]) - (s.y[1] - s.y[0]) * (s.x[2] - s.x[0]) == 0) return;
    if (mirror) {
        // Texel coordinates reach the far edge only up to its last texel.
        const int maxX = std::max({s.sx[0], s.sx[1], s.sx[2]}), minX = std::min({s.sx[0], s.sx[1], s.sx[2]});
        const int maxY = std::max({s.sy[0], s.sy[1], s.sy[2]}), minY = std::min({s.sy[0], s.sy[1], s.sy[2]});
        for (int k = 0; k < 3; ++k) {
            // This is the triangle's own far edge, not just the texture's: u of 0.25 and 0.5 on 64
            // texels gives 16 and 32, and 32 becomes 31.
            if (maxX > minX && s.sx[k] == maxX) --s.sx[k];
            if (maxY > minY && s.sy[k] == maxY) --s.sy[k];
        }
        // Rasterise looks the mirror up by this id and sets shape.texture then; it takes an id of
        // 0 as untextured.
        tri.texture = texId;
        tri.version = mirror->version;
    }
    s.additive = additive;
    Op op;
    op.kind = Op::Kind::Triangle;
    op.bounds = raster::TriangleBounds(s).Intersect(clip);
    if (op.bounds.Empty()) return;
    op.triangle = static_cast<uint32_t>(out.tris.size());
    out.tris.push_back(tri);
    out.ops.push_back(op);
}

// firstPiece and triangle are places in each list's own arrays, so they are followed, not
// compared. Panels with equal hashes are still checked piece by piece. shape.texture is left out,
// being a pointer set while drawing; id and version tell textures apart.
bool SoftRasteriser::SameOp(const FrameOps& a, size_t i, const FrameOps& b, size_t j) {
    const Op& x = a.ops[i];
    const Op& y = b.ops[j];
    if (x.kind != y.kind || x.pixelOp != y.pixelOp || x.scaled != y.scaled || !(x.bounds == y.bounds) ||
        !(x.color == y.color) || x.dstX != y.dstX || x.dstY != y.dstY || !(x.image == y.image) ||
        x.pieces != y.pieces || x.piecesHash != y.piecesHash)
        return false;
    for (uint32_t k = 0; k < x.pieces; ++k)
        if (!(a.pieces[x.firstPiece + k] == b.pieces[y.firstPiece + k])) return false;
    if (x.kind != Op::Kind::Triangle) return true;
    const Tri& s = a.tris[x.triangle];
    const Tri& t = b.tris[y.triangle];
    if (s.texture != t.texture || s.version != t.version || s.shape.additive != t.shape.additive) return false;
    for (int k = 0; k < 3; ++k)
        if (s.shape.x[k] != t.shape.x[k] || s.shape.y[k] != t.shape.y[k] || !(s.shape.color[k] == t.shape.color[k]) ||
            s.shape.sx[k] != t.shape.sx[k] || s.shape.sy[k] != t.shape.sy[k])
            return false;
    return true;
}

// Needs a valid m_Shown of the same frame size. A changed operation adds its old bounds as well as
// its new ones, since a thing that moved must also vanish from its former place.
void SoftRasteriser::FindDirty(std::vector<RectInt>& out) const {
    out.clear();
    const auto& n = m_Next.ops;
    const auto& o = m_Shown.ops;
    size_t prefix = 0;
    while (prefix < n.size() && prefix < o.size() && SameOp(m_Next, prefix, m_Shown, prefix)) ++prefix;
    size_t suffix = 0;
    // The suffix must not reach into the prefix, or repeated operations would count twice. With A
    // B C shown and A X B C next, prefix is 1 and suffix 2, so X alone is dirty.
    while (suffix < n.size() - prefix && suffix < o.size() - prefix &&
           SameOp(m_Next, n.size() - 1 - suffix, m_Shown, o.size() - 1 - suffix))
        ++suffix;

    auto add = [&out](RectInt r) {
        if (r.Empty()) return;
        for (RectInt& d : out)
            if (Intersects(d, r) || Contains(d, r)) {
                d = d.Union(r);
                return;
            }
        out.push_back(r);
        if (out.size() <= kMaxDirtyRects) return;
        // Merge the two whose union wastes the fewest pixels.
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                // Two 10 by 10 squares with a gap of 10 between them waste 300 - 200 = 100 pixels;
                // overlapping ones can go below zero.
                const int64_t waste = Area(out[i].Union(out[j])) - Area(out[i]) - Area(out[j]);
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        out[bi] = out[bi].Union(out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    };
    const size_t nEnd = n.size() - suffix, oEnd = o.size() - suffix;
    if (nEnd - prefix == oEnd - prefix) {
        for (size_t i = prefix; i < nEnd; ++i)
            if (!SameOp(m_Next, i, m_Shown, i)) {
                add(n[i].bounds);
                add(o[i].bounds);
            }
    } else {
        for (size_t i = prefix; i < nEnd; ++i) add(n[i].bounds);
        for (size_t i = prefix; i < oEnd; ++i) add(o[i].bounds);
    }
    // Merging can make rectangles overlap again; a second pass folds those.
    for (bool merged = true; merged;) {
        // The scan starts over after a merge, as the grown rectangle may reach ones already
        // passed. Left overlapping, shared pixels would be drawn and counted once per rectangle.
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (Intersects(out[i], out[j])) {
                    out[i] = out[i].Union(out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    int64_t total = 0;
    for (const RectInt& r : out) total += Area(r);
    // Above 60 percent the whole frame is redrawn: at 100 by 100, 6000 dirty pixels stay as
    // rectangles and 6001 do not.
    if (total * 10 > static_cast<int64_t>(m_Width) * m_Height * 6) out.assign(1, RectInt{0, 0, m_Width, m_Height});
}

// Gives a view, not a copy to own: unscaled, straight into the mirror with the mirror's width as
// stride; scaled, into m_Cache. Without a mirror the image has null pixels, which callers test
// for.
raster::Image SoftRasteriser::ImageFor(const ImageKey& key, bool scaled) {
    auto mit = m_Mirrors.find(key.texture);
    if (mit == m_Mirrors.end()) return {};
    const Mirror& m = mit->second;
    if (!scaled) {
        const RectInt& s = key.src;
        return {m.pixels.data() + static_cast<size_t>(s.y) * static_cast<size_t>(m.width) + static_cast<size_t>(s.x),
                m.width, s.width, s.height};
    }
    // Nine-slice panels repeat the same few pieces: a small memo saves most hash lookups.
    const size_t hash = ImageKeyHash{}(key);
    Memo& memo = m_Memo[hash % m_Memo.size()];
    // An entry from an earlier m_Frame is refused even if the key fits, since Evict may have freed
    // its pixels.
    if (memo.frame == m_Frame && memo.key == key) return memo.image;
    auto [it, fresh] = m_Cache.try_emplace(key);
    Cached& c = it->second;
    if (fresh) {
        c.pixels.resize(static_cast<size_t>(key.width) * static_cast<size_t>(key.height));
        raster::StretchImage(m.Image(), key.src, key.width, key.height, key.linear, key.flipX, key.flipY,
                             c.pixels.data());
        m_CacheBytes += c.pixels.size() * sizeof(uint32_t);
    }
    c.lastUse = m_Frame;
    memo = {key, {c.pixels.data(), key.width, key.width, key.height}, m_Frame};
    return memo.image;
}

// Fills the caches, so it must run before the workers start. A panel's pieces are copied side by
// side without blending, and op has to come from m_Next.
raster::Image SoftRasteriser::Source(const Op& op) {
    if (!op.pieces) return ImageFor(op.image, op.scaled);
    const ImageKey& key = op.image;
    Memo& memo = m_PanelMemo[op.piecesHash % m_PanelMemo.size()];
    if (memo.frame == m_Frame && memo.key.version == op.piecesHash &&
        memo.key == ImageKey{key.texture, op.piecesHash, {}, key.width, key.height})
        return memo.image;
    const Piece* pieces = &m_Next.pieces[op.firstPiece];
    // A new hash gets an empty entry here. A panel has at least two pieces, so the size test below
    // fails and the layout runs.
    CachedPanel& c = m_Panels[op.piecesHash];
    const bool same = c.pieces.size() == op.pieces && std::equal(c.pieces.begin(), c.pieces.end(), pieces);
    if (!same) {
        // New, or another panel with the same hash: lay the pieces out again.
        m_CacheBytes -= c.pixels.size() * sizeof(uint32_t);
        c.pieces.assign(pieces, pieces + op.pieces);
        c.pixels.assign(static_cast<size_t>(key.width) * static_cast<size_t>(key.height), 0);
        for (const Piece& p : c.pieces) {
            const raster::Image img = ImageFor(p.image, p.scaled);
            if (!img.pixels) continue;
            for (int y = 0; y < img.height && p.dy + y < key.height; ++y)
                std::copy_n(img.Row(y), std::min(img.width, key.width - p.dx),
                            c.pixels.data() + static_cast<size_t>(p.dy + y) * static_cast<size_t>(key.width) +
                                static_cast<size_t>(p.dx));
        }
        m_CacheBytes += c.pixels.size() * sizeof(uint32_t);
    }
    c.lastUse = m_Frame;
    memo = {ImageKey{key.texture, op.piecesHash, {}, key.width, key.height},
            {c.pixels.data(), key.width, key.width, key.height},
            m_Frame};
    return memo.image;
}

void SoftRasteriser::Evict() {
    const bool idle = m_Frame % 64 == 0;
    if (!m_VersionsChanged && !idle && m_CacheBytes <= kCacheBudgetBytes) return;
    const bool over = m_CacheBytes > kCacheBudgetBytes;
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        auto mit = m_Mirrors.find(it->first.texture);
        const bool stale = mit == m_Mirrors.end() || mit->second.version != it->first.version;
        // Over budget, images used by the latest Rasterise still survive the Submit that follows.
        // One that is on screen but outside the redrawn areas counts as unused and is made again
        // when needed.
        const bool unused = it->second.lastUse + (over ? 2 : kCacheIdleFrames) < m_Frame;
        if (stale || unused) {
            m_CacheBytes -= it->second.pixels.size() * sizeof(uint32_t);
            it = m_Cache.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_Panels.begin(); it != m_Panels.end();) {
        // MergePanels joins only pieces of one texture and version, so the first piece answers for
        // all.
        const ImageKey& first = it->second.pieces.empty() ? ImageKey{} : it->second.pieces.front().image;
        auto mit = m_Mirrors.find(first.texture);
        const bool stale = mit == m_Mirrors.end() || mit->second.version != first.version;
        const bool unused = it->second.lastUse + (over ? 2 : kCacheIdleFrames) < m_Frame;
        if (stale || unused) {
            m_CacheBytes -= it->second.pixels.size() * sizeof(uint32_t);
            it = m_Panels.erase(it);
        } else {
            ++it;
        }
    }
    m_VersionsChanged = false;
}

// Runs for one area cut to one band. The bin holds operation numbers in rising order, which keeps
// later ones on top. Writes stay inside area, so threads working on different bands do not meet.
void SoftRasteriser::DrawArea(const raster::Target& t, RectInt area, size_t first, const std::vector<uint32_t>& bin) {
    const auto& ops = m_Next.ops;
    for (uint32_t i : bin) {
        if (i < first) continue;
        const Op& op = ops[i];
        if (!Intersects(op.bounds, area)) continue;
        const RectInt r = op.bounds.Intersect(area);
        switch (op.kind) {
        case Op::Kind::Fill:
            raster::FillRect(t, r, op.color, op.pixelOp);
            break;
        case Op::Kind::Blit: {
            const raster::Image& img = m_Sources[i];
            if (img.pixels) raster::BlitImage(t, r, op.dstX, op.dstY, img, op.color, op.pixelOp);
            break;
        }
        case Op::Kind::Triangle:
            raster::DrawTriangle(t, r, m_Next.tris[op.triangle].shape);
            break;
        }
    }
}

// Returns the rectangles redrawn, none if nothing was pending, in a member that the next call
// overwrites. Images are fetched on this thread first; the bands then just read them.
const std::vector<RectInt>& SoftRasteriser::Rasterise() {
    ++m_Frame; // also ends the memo of cached images: eviction may have moved them
    m_Redrawn.clear();
    m_LastRedrawn = 0;
    if (!m_Pending) return m_Redrawn;
    if (!m_ShownValid || !m_DirtyRectangles)
        m_Redrawn.assign(1, RectInt{0, 0, m_Width, m_Height});
    else
        FindDirty(m_Redrawn);

    // Where each area starts: the last opaque fill that covers all of it hides what came before.
    const auto& ops = m_Next.ops;
    std::vector<size_t> first(m_Redrawn.size(), 0);
    for (size_t a = 0; a < m_Redrawn.size(); ++a) {
        for (size_t i = ops.size(); i-- > 0;) {
            const Op& op = ops[i];
            if (op.kind == Op::Kind::Fill && op.pixelOp == raster::PixelOp::Copy && Contains(op.bounds, m_Redrawn[a])) {
                first[a] = i;
                break;
            }
        }
        m_LastRedrawn += Area(m_Redrawn[a]);
    }
    size_t lowest = ops.size();
    for (size_t f : first) lowest = std::min(lowest, f);

    // Images and textures of what will be drawn.
    m_Sources.assign(ops.size(), raster::Image{});
    for (Tri& tri : m_Next.tris) tri.shape.texture = nullptr;
    // Sized before addresses of its elements are taken; growing it inside the loop would leave
    // shape.texture dangling.
    m_TriImages.resize(m_Next.tris.size());
    for (size_t i = lowest; i < ops.size(); ++i) {
        const Op& op = ops[i];
        bool used = false;
        // The same test as in the binning below, so a blit that reaches DrawArea has had its image
        // looked up.
        for (const RectInt& r : m_Redrawn) used = used || Intersects(op.bounds, r);
        if (!used) continue;
        if (op.kind == Op::Kind::Blit) {
            m_Sources[i] = Source(op);
        } else if (op.kind == Op::Kind::Triangle) {
            Tri& tri = m_Next.tris[op.triangle];
            if (tri.texture == 0) continue;
            auto mit = m_Mirrors.find(tri.texture);
            if (mit == m_Mirrors.end()) continue;
            m_TriImages[op.triangle] = mit->second.Image();
            tri.shape.texture = &m_TriImages[op.triangle];
        }
    }

    const raster::Target target{m_Pixels.data(), m_Width, m_Width, m_Height};
    const int bands = m_LastRedrawn < kInlinePixels ? 1 : m_Workers.Threads() * 3;
    // Neighbouring bands share this edge, so rounding leaves no gap: 100 rows in 3 bands start at
    // 0, 33 and 66.
    auto bandTop = [&](int band) { return static_cast<int>(static_cast<int64_t>(m_Height) * band / bands); };
    // Each band gets the operations that reach into it and into an area being redrawn.
    m_Bins.resize(static_cast<size_t>(bands));
    for (auto& bin : m_Bins) bin.clear();
    for (size_t i = lowest; i < ops.size(); ++i) {
        const RectInt& b = ops[i].bounds;
        bool used = false;
        for (const RectInt& r : m_Redrawn) used = used || Intersects(b, r);
        if (!used) continue;
        // This guess may be low but not too high. With 100 rows in 3 bands, y = 33 gives 99 / 100
        // = 0, though band 0 ends at row 33; the test on bandTop(band + 1) skips it.
        int band = static_cast<int>(static_cast<int64_t>(std::max(b.y, 0)) * bands / m_Height);
        for (; band < bands && bandTop(band) < b.y + b.height; ++band)
            if (bandTop(band + 1) > b.y) m_Bins[static_cast<size_t>(band)].push_back(static_cast<uint32_t>(i));
    }
    m_Workers.Run(bands, [&](int band) {
        const RectInt rows{0, bandTop(band), m_Width, bandTop(band + 1) - bandTop(band)};
        for (size_t a = 0; a < m_Redrawn.size(); ++a) {
            const RectInt area = m_Redrawn[a].Intersect(rows);
            if (!area.Empty()) DrawArea(target, area, first[a], m_Bins[static_cast<size_t>(band)]);
        }
    });
    // Copied, not moved, because after Invalidate the same m_Next may be drawn again without a new
    // Submit.
    m_Shown = m_Next;
    m_ShownValid = true;
    m_Pending = false;
    return m_Redrawn;
}

// The reset keeps Submit from returning early on an unchanged list. Before the first Submit m_Next
// is empty and there is nothing to draw, so m_Pending is left alone.
void SoftRasteriser::Invalidate() {
    m_ShownValid = false;
    m_Snapshot.Reset();
    if (!m_Next.ops.empty()) m_Pending = true;
}

raster::Image SoftRasteriser::Frame() const {
    return {m_Pixels.data(), m_Width, m_Width, m_Height};
}

// The caller owns the texture. Rows are turned back to bottom to top: in a frame 600 high, row 0
// goes to row 599. Null before the first Submit, when there is no buffer.
std::unique_ptr<Texture2D> SoftRasteriser::ReadPixels() const {
    if (m_Pixels.empty()) return nullptr;
    auto tex = std::make_unique<Texture2D>(m_Width, m_Height, "frame");
    auto& px = tex->Pixels();
    for (int y = 0; y < m_Height; ++y) {
        const uint32_t* s = &m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Width)];
        Color32* d = &px[static_cast<size_t>(m_Height - 1 - y) * static_cast<size_t>(m_Width)];
        for (int x = 0; x < m_Width; ++x) d[x] = raster::FromArgb(s[x]);
    }
    return tex;
}

} // namespace engine
