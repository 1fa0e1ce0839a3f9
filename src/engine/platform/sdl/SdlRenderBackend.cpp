/*
 * Turns a draw list into SDL geometry calls and reads finished frames back. A Draw first frees the
 * copies of destroyed textures, then flips the whole vertex list into scratch arrays, and then for
 * each command readies its texture, sets blend and clip, and submits the vertex range it uses.
 * Copies are cached by texture id, so one texture is created once and later only patched. A
 * texture that SDL refused is remembered under the same id until it is destroyed.
 */
#include "engine/platform/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlQuads.h"

namespace engine {

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : m_Renderer(renderer) {}

SdlRenderBackend::~SdlRenderBackend() {
    // SDL_DestroyRenderer frees a renderer's textures too, so this loop has to run while the
    // renderer still exists.
    for (auto& [id, e] : m_Textures) SDL_DestroyTexture(e.texture);
}

// An id may have no copy here, when the texture was never drawn or its creation failed, so both
// maps are tried.
void SdlRenderBackend::FreeDestroyed() {
    for (uint64_t id : m_Graveyard.Take()) {
        if (auto it = m_Textures.find(id); it != m_Textures.end()) {
            SDL_DestroyTexture(it->second.texture);
            m_Textures.erase(it);
        }
        m_Failed.erase(id);
    }
}

SDL_Texture* SdlRenderBackend::GpuCopy(const Texture2D& texture) const {
    auto it = m_Textures.find(texture.Id());
    return it == m_Textures.end() ? nullptr : it->second.texture;
}

// Copies one rectangle, given in the texture's bottom-up coordinates, to the SDL texture. The part
// outside the texture is cut off first, which keeps the row copies within the pixel array.
void SdlRenderBackend::UploadRect(SDL_Texture* target, const Texture2D& texture, RectInt rect) {
    rect = rect.Intersect({0, 0, texture.Width(), texture.Height()});
    if (rect.Empty()) return;
    const auto& pixels = texture.Pixels();
    const size_t w = static_cast<size_t>(rect.width);
    m_Staging.resize(w * static_cast<size_t>(rect.height));
    // SDL wants the top row of the rectangle first; ours is the bottom row first.
    for (int row = 0; row < rect.height; ++row) {
        // For a rectangle with y 10 and height 20, staging row 0 takes source row 29 and row 19
        // takes source row 10.
        int srcY = rect.y + rect.height - 1 - row;
        std::memcpy(&m_Staging[static_cast<size_t>(row) * w],
                    &pixels[static_cast<size_t>(srcY) * static_cast<size_t>(texture.Width()) + rect.x],
                    w * sizeof(Color32));
    }
    // The same rectangle in a texture 100 high lands at SDL row 100 - 30 = 70.
    SDL_Rect dst{rect.x, texture.Height() - (rect.y + rect.height), rect.width, rect.height};
    if (SDL_UpdateTexture(target, &dst, m_Staging.data(), static_cast<int>(w * sizeof(Color32))) != 0)
        Log::Errorf("Texture '{}' couldn't be uploaded: {}", texture.Name(), SDL_GetError());
}

SDL_Texture* SdlRenderBackend::Prepare(Texture2D& texture) {
    auto it = m_Textures.find(texture.Id());
    if (it == m_Textures.end()) {
        // Without this, a texture that can't be created would be tried again and logged for every
        // command that uses it.
        if (m_Failed.count(texture.Id())) return nullptr;
        // ABGR8888 is the byte order R, G, B, A in memory, which is how Color32 is laid out.
        SDL_Texture* t = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                           texture.Width(), texture.Height());
        if (!t) {
            Log::Errorf("Texture '{}' ({}x{}) couldn't be created on the renderer: {}", texture.Name(), texture.Width(),
                        texture.Height(), SDL_GetError());
            m_Failed[texture.Id()] = true;
            return nullptr;
        }
        Entry e{t, texture.Width(), texture.Height(), texture.Filter()};
        SDL_SetTextureScaleMode(t, e.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // The whole image goes up next, so the pending rectangle is taken and dropped; left in
        // place, it would be sent again at the next use.
        texture.TakePendingUpload();
        UploadRect(t, texture, {0, 0, texture.Width(), texture.Height()});
        it = m_Textures.emplace(texture.Id(), e).first;
        return t;
    }
    Entry& e = it->second;
    RectInt pending = texture.TakePendingUpload();
    if (!pending.Empty()) UploadRect(e.texture, texture, pending);
    if (e.filter != texture.Filter()) {
        e.filter = texture.Filter();
        SDL_SetTextureScaleMode(e.texture, e.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return e.texture;
}

void SdlRenderBackend::Draw(const DrawList& list, int width, int height) {
    // Comes before the early return, so copies are freed even when the frame has nothing to draw.
    FreeDestroyed();
    const auto& verts = list.Vertices();
    const auto& indices = list.Indices();
    if (list.Commands().empty() || verts.empty()) return;

    m_Positions.resize(verts.size() * 2);
    m_Uvs.resize(verts.size() * 2);
    const float h = static_cast<float>(height);
    for (size_t i = 0; i < verts.size(); ++i) {
        m_Positions[i * 2] = verts[i].position.x;
        m_Positions[i * 2 + 1] = h - verts[i].position.y;
        m_Uvs[i * 2] = verts[i].uv.x;
        m_Uvs[i * 2 + 1] = 1.f - verts[i].uv.y;
    }

    for (const DrawCommand& cmd : list.Commands()) {
        if (cmd.indexCount == 0) continue;
        if (static_cast<size_t>(cmd.firstIndex) + cmd.indexCount > indices.size()) {
            Log::Error("A draw command reaches past the end of its index list; skipped");
            continue;
        }
        SDL_Texture* tex = nullptr;
        if (cmd.texture) {
            tex = Prepare(*cmd.texture);
            if (!tex) continue;
        }
        // SDL keeps the blend mode on the texture, or on the renderer for untextured geometry, so
        // it is set per command: one texture may be drawn both ways in a frame.
        SDL_BlendMode mode = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(m_Renderer, mode);

        // An empty clip means the command is unclipped, not that it is invisible.
        if (cmd.clip.Empty()) {
            SDL_RenderSetClipRect(m_Renderer, nullptr);
        } else {
            // With height 1080, a clip at y 100 that is 50 high starts at SDL row 1080 - 150 =
            // 930.
            SDL_Rect clip{cmd.clip.x, height - (cmd.clip.y + cmd.clip.height), cmd.clip.width, cmd.clip.height};
            SDL_RenderSetClipRect(m_Renderer, &clip);
        }

        // Hand SDL only the vertices this command uses: it walks every vertex it is given.
        const uint32_t* first = indices.data() + cmd.firstIndex;
        auto [lo, hi] = std::minmax_element(first, first + cmd.indexCount);
        if (*hi >= verts.size()) {
            Log::Error("A draw command names a vertex past the end of its vertex list; skipped");
            continue;
        }
        // Indices are rebased to the lowest vertex used: 40, 41, 43 become 0, 1, 3, and four
        // vertices are passed starting at vertex 40.
        const uint32_t base = *lo;
        m_Indices.resize(cmd.indexCount);
        for (uint32_t k = 0; k < cmd.indexCount; ++k) m_Indices[k] = first[k] - base;
        // This may reorder indices and nudge a position, so it works on the scratch arrays and the
        // draw list stays as it was.
        NormaliseQuadsForSdl(m_Indices.data(), cmd.indexCount, &m_Positions[base * 2],
                             tex ? &m_Uvs[base * 2] : nullptr);
        const int count = static_cast<int>(*hi - base + 1);
        static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
        // Positions and texture coordinates come from the flipped scratch arrays, while colours
        // are read straight from the list's vertices, hence the different strides.
        SDL_RenderGeometryRaw(m_Renderer, tex, &m_Positions[base * 2], 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(&verts[base].color), sizeof(DrawVertex),
                              tex ? &m_Uvs[base * 2] : nullptr, 2 * sizeof(float), count, m_Indices.data(),
                              static_cast<int>(cmd.indexCount), sizeof(uint32_t));
    }
    SDL_RenderSetClipRect(m_Renderer, nullptr);
}

std::unique_ptr<Texture2D> SdlRenderBackend::ReadPixels(int width, int height) const {
    return ReadSdlFrame(m_Renderer, width, height);
}

// A null rectangle asks SDL for the whole target, so width and height must match its size for the
// buffer to fit. A size of zero or less gives nullptr without a log line.
std::unique_ptr<Texture2D> ReadSdlFrame(SDL_Renderer* renderer, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<Color32> top(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, top.data(),
                             width * static_cast<int>(sizeof(Color32))) != 0) {
        Log::Errorf("The frame couldn't be read back: {}", SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_unique<Texture2D>(width, height, "frame");
    auto& px = tex->Pixels();
    // SDL delivers the top row first, so row 0 is copied to the last row of the texture.
    for (int y = 0; y < height; ++y)
        std::memcpy(&px[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width)],
                    &top[static_cast<size_t>(y) * static_cast<size_t>(width)],
                    static_cast<size_t>(width) * sizeof(Color32));
    return tex;
}

} // namespace engine
