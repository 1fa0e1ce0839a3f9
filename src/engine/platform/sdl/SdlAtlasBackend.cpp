/*
 * Turns a DrawList into batched SDL geometry calls, copying textures onto shared pages as they are
 * first drawn. Draw walks the commands in order; Prepare finds or makes a texture's copy through
 * Place and Upload, while positions, coordinates, colours and indices gather in the m_Xy, m_Uv,
 * m_Colors and m_Indices arrays. A command with another target, blend or clip makes Flush send
 * what has gathered before the new batch begins, which keeps the drawing order. Copies of
 * destroyed textures are dropped, and a pending reset is carried out, at the start of Draw, when
 * no batch can still name a page.
 */
#include "engine/platform/sdl/SdlAtlasBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlQuads.h"
#include "engine/platform/sdl/SdlRenderBackend.h"

namespace engine {

namespace {

// Bounds the memory of the pages: one of 2048 x 2048 pixels at 4 bytes takes 16 MiB, so 16 of them
// take 256 MiB. At the limit NewPage gives -1 and Prepare falls back to a texture of its own.
constexpr int kMaxPages = 16;
constexpr int kWhite = 4; // side of the white block at the top left of every smooth page
constexpr int kPad = 1;   // border copied from a texture's edges around it on its page

// The scale mode is set once, at creation, so a texture that changes its filter must be placed
// again. Null when SDL can't make the texture; the callers check for it.
SDL_Texture* MakeTexture(SDL_Renderer* r, int w, int h, bool smooth) {
    // ABGR8888 is the byte order R, G, B, A in memory, which is how Color32 is laid out.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

// The test v == v fails for NaN, which std::clamp would pass through into the texture coordinates;
// NaN becomes 0 instead.
inline float Clamp01(float v) {
    return v == v ? std::clamp(v, 0.f, 1.f) : 0.f;
}

} // namespace

// The size asked for is held between 64 and the renderer's limit: with a limit of 1024 the default
// 2048 becomes 1024, and a request for 32 becomes 64. A limit that is missing or reported as 0
// counts as 2048. The inner max keeps the upper bound at 64 or more, since std::clamp is undefined
// when its bounds cross.
SdlAtlasBackend::SdlAtlasBackend(SDL_Renderer* renderer, int pageSize) : m_Renderer(renderer) {
    SDL_RendererInfo info{};
    int largest = 2048;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        if (info.max_texture_width > 0 && info.max_texture_height > 0)
            largest = std::min(info.max_texture_width, info.max_texture_height);
        m_Software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    m_PageSize = std::clamp(pageSize > 0 ? pageSize : 2048, 64, std::max(64, largest));
}

// Frees through m_Renderer's SDL textures, so it has to run before the renderer is destroyed.
SdlAtlasBackend::~SdlAtlasBackend() {
    for (auto& [id, p] : m_Placed)
        if (p.own) SDL_DestroyTexture(p.own);
    for (Page& page : m_Pages) SDL_DestroyTexture(page.texture);
}

// Forgets all placements, so each texture goes through Place and a whole upload when it is next
// drawn. It must not run while a batch gathers, because m_Batch.target would then name a destroyed
// texture. m_Failed is kept, so textures that SDL refused are not tried again.
void SdlAtlasBackend::Reset() {
    for (auto& [id, p] : m_Placed)
        if (p.own) SDL_DestroyTexture(p.own);
    m_Placed.clear();
    for (Page& page : m_Pages) SDL_DestroyTexture(page.texture);
    m_Pages.clear();
    m_Holes = 0;
}

// Room on a page is not handed out again one texture at a time, since the shelves only move
// forward; m_Holes counts what was lost, and Prepare asks for a reset only when there is something
// to win. An id may be in neither map, if its texture was never drawn here.
void SdlAtlasBackend::FreeDestroyed() {
    for (uint64_t id : m_Graveyard.Take()) {
        if (auto it = m_Placed.find(id); it != m_Placed.end()) {
            if (it->second.own) SDL_DestroyTexture(it->second.own);
            if (it->second.page >= 0) ++m_Holes;
            m_Placed.erase(it);
        }
        m_Failed.erase(id);
    }
}

// Gives the new page's index, or -1 at the page limit or when SDL fails. Adding to m_Pages can
// move its elements, so a Page reference held across a call is no longer valid; indices stay good
// until Reset.
int SdlAtlasBackend::NewPage(bool smooth) {
    if (static_cast<int>(m_Pages.size()) >= kMaxPages) return -1;
    Page page;
    page.texture = MakeTexture(m_Renderer, m_PageSize, m_PageSize, smooth);
    if (!page.texture) {
        Log::Errorf("An atlas page couldn't be created on the renderer: {}", SDL_GetError());
        return -1;
    }
    page.smooth = smooth;
    SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
    if (smooth) {
        // The white block untextured triangles sample from the middle of.
        std::vector<Color32> white(kWhite * kWhite, Color32{255, 255, 255, 255});
        SDL_Rect r{0, 0, kWhite, kWhite};
        SDL_UpdateTexture(page.texture, &r, white.data(), kWhite * static_cast<int>(sizeof(Color32)));
        // The first shelf begins to the right of the white block and is at least as tall, so no
        // texture is placed over it.
        page.shelfX = kWhite;
        page.shelfHeight = kWhite;
    }
    m_Pages.push_back(page);
    return static_cast<int>(m_Pages.size()) - 1;
}

int SdlAtlasBackend::WhitePage() {
    for (size_t i = 0; i < m_Pages.size(); ++i)
        if (m_Pages[i].smooth) return static_cast<int>(i);
    return NewPage(true);
}

// Chooses where the texture goes and fills p, but sends no pixels; Prepare calls Upload
// afterwards. False means neither a page nor a texture of its own could be had.
bool SdlAtlasBackend::Place(const Texture2D& texture, Placement& p) {
    const bool smooth = texture.Filter() == FilterMode::Bilinear;
    // The room taken includes the border on both sides: a texture of 30 x 20 takes 32 x 22.
    const int w = texture.Width() + 2 * kPad, h = texture.Height() + 2 * kPad;
    p.width = texture.Width();
    p.height = texture.Height();
    p.filter = texture.Filter();
    // Up to half a page shares (a font's glyph page of 1024 pixels does); bigger ones stand alone.
    if (texture.Width() > m_PageSize / 2 || texture.Height() > m_PageSize / 2) {
        p.page = -1;
        p.own = MakeTexture(m_Renderer, texture.Width(), texture.Height(), smooth);
        if (!p.own) return false;
        SDL_SetTextureBlendMode(p.own, SDL_BLENDMODE_BLEND);
        p.rect = {0, 0, texture.Width(), texture.Height()};
        return true;
    }
    // Shelves: left to right along a row as tall as its tallest texture, then the next row.
    auto fits = [&](Page& page) {
        // Closing a row is lasting: the next one starts below its tallest entry and the rest of
        // its width stays unused. On a page of 2048 with shelfX at 2030, a texture 30 wide needs
        // 32, which would end at 2062, so a new row opens.
        if (page.shelfX + w > m_PageSize) {
            page.shelfY += page.shelfHeight;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        return page.shelfY + h <= m_PageSize;
    };
    // The step past the last page makes a new one. A texture that gets here is at most half a page
    // plus its border, so it fits on a fresh page even beside the white block: at 2048 that is 4 +
    // 1026 = 1030.
    for (int i = 0; i <= static_cast<int>(m_Pages.size()); ++i) {
        int index = i;
        if (i == static_cast<int>(m_Pages.size())) {
            index = NewPage(smooth);
            if (index < 0) return false;
        }
        Page& page = m_Pages[static_cast<size_t>(index)];
        // The kind is compared first because fits can close a row, which must not happen to a page
        // this texture could never use.
        if (page.smooth != smooth || !fits(page)) continue;
        p.page = index;
        p.own = nullptr;
        // rect names the texture's own pixels, inside the border. On a fresh smooth page the 30 x
        // 20 texture lands at (5, 1), and the shelf moves on to x 36 with height 22.
        p.rect = {page.shelfX + kPad, page.shelfY + kPad, texture.Width(), texture.Height()};
        page.shelfX += w;
        page.shelfHeight = std::max(page.shelfHeight, h);
        return true;
    }
    return false;
}

// rect is in texture pixels with y up, and is cut to the texture first, so a marked area that
// reaches outside is harmless. A texture of its own gets no border.
void SdlAtlasBackend::Upload(const Placement& p, const Texture2D& texture, RectInt rect) {
    rect = rect.Intersect({0, 0, texture.Width(), texture.Height()});
    if (rect.Empty()) return;
    // On a page the border around the texture repeats its edge pixels: an upload that reaches
    // an edge also rewrites the border beyond it.
    int x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
    if (p.page >= 0) {
        if (x0 == 0) x0 -= kPad;
        if (y0 == 0) y0 -= kPad;
        if (x1 == texture.Width()) x1 += kPad;
        if (y1 == texture.Height()) y1 += kPad;
    }
    const int w = x1 - x0, h = y1 - y0;
    m_Staging.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const auto& px = texture.Pixels();
    // SDL wants the top row first; ours is the bottom row first.
    for (int row = 0; row < h; ++row) {
        // The clamps turn border positions into the nearest edge pixel. For a texture 10 high sent
        // whole to a page, y1 is 11, so row 0 asks for 10 and gets 9, the top row again; the last
        // row asks for -1 and gets 0.
        const int ty = std::clamp(y1 - 1 - row, 0, texture.Height() - 1);
        const Color32* src = &px[static_cast<size_t>(ty) * static_cast<size_t>(texture.Width())];
        Color32* dst = &m_Staging[static_cast<size_t>(row) * static_cast<size_t>(w)];
        for (int col = 0; col < w; ++col) dst[col] = src[std::clamp(x0 + col, 0, texture.Width() - 1)];
    }
    SDL_Texture* target = p.page >= 0 ? m_Pages[static_cast<size_t>(p.page)].texture : p.own;
    // Texture row y (from the bottom) is page row rect.y + height - 1 - y.
    SDL_Rect dst{p.rect.x + x0, p.rect.y + (texture.Height() - y1), w, h};
    if (SDL_UpdateTexture(target, &dst, m_Staging.data(), w * static_cast<int>(sizeof(Color32))) != 0)
        Log::Errorf("Texture '{}' couldn't be uploaded: {}", texture.Name(), SDL_GetError());
}

// The pointer stays good while other textures are added, since unordered_map doesn't move its
// elements, but not past an erase or Reset. Null means the texture can't be drawn.
const SdlAtlasBackend::Placement* SdlAtlasBackend::Prepare(Texture2D& texture) {
    auto it = m_Placed.find(texture.Id());
    if (it != m_Placed.end() && it->second.filter != texture.Filter()) {
        // Its page is of the other kind now: place it again.
        if (it->second.own) SDL_DestroyTexture(it->second.own);
        m_Placed.erase(it);
        it = m_Placed.end();
    }
    if (it == m_Placed.end()) {
        // A texture that failed once is skipped quietly until it is destroyed, which saves an
        // attempt and an error line each frame.
        if (m_Failed.count(texture.Id())) return nullptr;
        Placement p;
        if (!Place(texture, p)) {
            // Full: the texture gets one of its own. Where destroyed textures left holes, the
            // atlas starts afresh at the next frame to reclaim them.
            if (m_Holes > 0) m_ResetPending = true;
            p.page = -1;
            p.own =
                MakeTexture(m_Renderer, texture.Width(), texture.Height(), texture.Filter() == FilterMode::Bilinear);
            p.rect = {0, 0, texture.Width(), texture.Height()};
            if (p.own) SDL_SetTextureBlendMode(p.own, SDL_BLENDMODE_BLEND);
        }
        if (p.page < 0 && !p.own) {
            Log::Errorf("Texture '{}' ({}x{}) couldn't be created on the renderer: {}", texture.Name(), texture.Width(),
                        texture.Height(), SDL_GetError());
            m_Failed[texture.Id()] = true;
            return nullptr;
        }
        // The marked area is taken and dropped, because the whole image is sent next; left in
        // place it would be sent a second time at the next draw.
        texture.TakePendingUpload();
        Upload(p, texture, {0, 0, texture.Width(), texture.Height()});
        return &m_Placed.emplace(texture.Id(), p).first->second;
    }
    RectInt pending = texture.TakePendingUpload();
    if (!pending.Empty()) Upload(it->second, texture, pending);
    return &it->second;
}

// Sends the gathered triangles as one call and empties the arrays, keeping their capacity for the
// next batch. The height is needed to turn the clip over.
void SdlAtlasBackend::Flush(int height) {
    if (!m_HaveBatch || m_Indices.empty()) {
        m_HaveBatch = false;
        return;
    }
    SDL_SetTextureBlendMode(m_Batch.target, m_Batch.blend);
    if (m_Batch.clip.Empty()) {
        SDL_RenderSetClipRect(m_Renderer, nullptr);
    } else {
        const RectInt& c = m_Batch.clip;
        // SDL measures from the top: in a target 720 high, a clip at y 100 with height 50 starts
        // at 720 - 150 = 570.
        SDL_Rect clip{c.x, height - (c.y + c.height), c.width, c.height};
        SDL_RenderSetClipRect(m_Renderer, &clip);
    }
    if (m_Software)
        NormaliseQuadsForSdl(reinterpret_cast<uint32_t*>(m_Indices.data()), m_Indices.size(), m_Xy.data(), m_Uv.data());
    SDL_RenderGeometryRaw(m_Renderer, m_Batch.target, m_Xy.data(), 2 * sizeof(float), m_Colors.data(),
                          sizeof(SDL_Color), m_Uv.data(), 2 * sizeof(float), static_cast<int>(m_Colors.size()),
                          m_Indices.data(), static_cast<int>(m_Indices.size()), sizeof(int));
    ++m_Calls;
    m_Xy.clear();
    m_Uv.clear();
    m_Colors.clear();
    m_Indices.clear();
    m_HaveBatch = false;
}

void SdlAtlasBackend::Draw(const DrawList& list, int width, int height) {
    // Both steps destroy textures, so they come before the first command; the last Draw ended with
    // a Flush and left no batch open.
    FreeDestroyed();
    if (m_ResetPending) {
        Log::Info("The texture atlas starts afresh to reclaim the room of destroyed textures");
        Reset();
        m_ResetPending = false;
    }
    m_Calls = 0;
    const auto& verts = list.Vertices();
    const auto& indices = list.Indices();
    const float h = static_cast<float>(height);
    const float inv = 1.f / static_cast<float>(m_PageSize);
    for (const DrawCommand& cmd : list.Commands()) {
        if (cmd.indexCount == 0) continue;
        if (static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > indices.size()) {
            Log::Error("A draw command reaches past the end of its index list; skipped");
            continue;
        }
        const uint32_t* first = indices.data() + cmd.firstIndex;
        // The lowest and highest index give the vertex span to copy. Testing the highest is enough
        // to keep all the reads below inside the list.
        auto [lo, hi] = std::minmax_element(first, first + cmd.indexCount);
        if (*hi >= verts.size()) {
            Log::Error("A draw command names a vertex past the end of its vertex list; skipped");
            continue;
        }
        // Where the command's texels are: a page rectangle, a texture of its own, or white.
        SDL_Texture* target = nullptr;
        float u0 = 0, v0 = 0, du = 0, dv = 0; // u' = u0 + u * du, v' = v0 + (1 - v) * dv
        bool white = false;
        if (cmd.texture) {
            const Placement* p = Prepare(*cmd.texture);
            if (!p) continue;
            if (p->page >= 0) {
                target = m_Pages[static_cast<size_t>(p->page)].texture;
                u0 = static_cast<float>(p->rect.x) * inv;
                v0 = static_cast<float>(p->rect.y) * inv;
                du = static_cast<float>(p->rect.width) * inv;
                dv = static_cast<float>(p->rect.height) * inv;
            } else {
                target = p->own;
                du = dv = 1.f;
            }
        } else {
            white = true;
            // Any smooth page has the white block: stay on the batch's page when it is one.
            int page = -1;
            // Staying on the batch's page avoids a target change, and so a call, when plain quads
            // alternate with textured ones.
            if (m_HaveBatch)
                for (size_t i = 0; i < m_Pages.size(); ++i)
                    if (m_Pages[i].texture == m_Batch.target && m_Pages[i].smooth) page = static_cast<int>(i);
            if (page < 0) page = WhitePage();
            if (page < 0) continue;
            target = m_Pages[static_cast<size_t>(page)].texture;
            // The middle of the block is texel position 2, or 2 / 2048 on a full-size page. Linear
            // sampling there mixes texels 1 and 2, both white, so neighbours can't bleed in.
            u0 = v0 = 0.5f * kWhite * inv;
        }
        const SDL_BlendMode blend = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (!m_HaveBatch || m_Batch.target != target || m_Batch.blend != blend || !(m_Batch.clip == cmd.clip)) {
            Flush(height);
            m_Batch = {target, blend, cmd.clip};
            m_HaveBatch = true;
        }
        const uint32_t base = *lo;
        const int offset = static_cast<int>(m_Colors.size());
        static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
        // Copies the whole span, including vertices the command doesn't index, so one subtraction
        // is enough to rebase an index.
        for (uint32_t v = base; v <= *hi; ++v) {
            const DrawVertex& dv0 = verts[v];
            m_Xy.push_back(dv0.position.x);
            m_Xy.push_back(h - dv0.position.y);
            if (white) {
                m_Uv.push_back(u0);
                m_Uv.push_back(v0);
            } else {
                m_Uv.push_back(u0 + Clamp01(dv0.uv.x) * du);
                // Clamping keeps the coordinates inside the texture's own rectangle; beyond it lie
                // other textures of the page. v 0, the bottom, maps to v0 + dv, the rectangle's
                // lower edge.
                m_Uv.push_back(v0 + (1.f - Clamp01(dv0.uv.y)) * dv);
            }
            SDL_Color c;
            std::memcpy(&c, &dv0.color, sizeof c);
            m_Colors.push_back(c);
        }
        // Indices become relative to the batch: with base 100 and 40 vertices already gathered,
        // 100, 101, 102 turn into 40, 41, 42.
        for (uint32_t k = 0; k < cmd.indexCount; ++k) m_Indices.push_back(offset + static_cast<int>(first[k] - base));
    }
    Flush(height);
    SDL_RenderSetClipRect(m_Renderer, nullptr);
}

std::unique_ptr<Texture2D> SdlAtlasBackend::ReadPixels(int width, int height) const {
    return ReadSdlFrame(m_Renderer, width, height);
}

} // namespace engine
