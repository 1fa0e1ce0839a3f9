#include "engine/platform/sdl/SdlRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : m_Renderer(renderer) {}

SdlRenderBackend::~SdlRenderBackend() {
    for (auto& [id, e] : m_Textures) SDL_DestroyTexture(e.texture);
}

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

void SdlRenderBackend::UploadRect(SDL_Texture* target, const Texture2D& texture, RectInt rect) {
    rect = rect.Intersect({0, 0, texture.Width(), texture.Height()});
    if (rect.Empty()) return;
    const auto& pixels = texture.Pixels();
    const size_t w = static_cast<size_t>(rect.width);
    m_Staging.resize(w * static_cast<size_t>(rect.height));
    // SDL wants the top row of the rectangle first; ours is the bottom row first.
    for (int row = 0; row < rect.height; ++row) {
        int srcY = rect.y + rect.height - 1 - row;
        std::memcpy(&m_Staging[static_cast<size_t>(row) * w],
                    &pixels[static_cast<size_t>(srcY) * static_cast<size_t>(texture.Width()) + rect.x],
                    w * sizeof(Color32));
    }
    SDL_Rect dst{rect.x, texture.Height() - (rect.y + rect.height), rect.width, rect.height};
    if (SDL_UpdateTexture(target, &dst, m_Staging.data(), static_cast<int>(w * sizeof(Color32))) != 0)
        Log::Errorf("Texture '{}' couldn't be uploaded: {}", texture.Name(), SDL_GetError());
}

SDL_Texture* SdlRenderBackend::Prepare(Texture2D& texture) {
    auto it = m_Textures.find(texture.Id());
    if (it == m_Textures.end()) {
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

namespace {

// SDL's software renderer turns two triangles that make an axis-aligned rectangle into a
// rectangle copy. In SDL 2.26 that copy is drawn right only when the two triangles share the
// top-left to bottom-right diagonal (in SDL's y-down space) and the texture is not turned by
// 90 degrees. This rewrites such pairs the way SDL pairs them (greedily, triangle after
// triangle): same four vertices split along the good diagonal, which draws the same picture;
// a turned texture gets one corner moved by a thousandth of a pixel, so that SDL no longer
// takes the pair for a rectangle and draws it as triangles.
void NormaliseQuadsForSdl(uint32_t* idx, size_t count, float* xy, const float* uv) {
    auto X = [&](uint32_t v) { return xy[v * 2]; };
    auto Y = [&](uint32_t v) { return xy[v * 2 + 1]; };
    // The corners of an axis-aligned rectangle split along a diagonal, or false.
    auto asRectangle = [&](const uint32_t* a, const uint32_t* b, uint32_t out[4]) {
        for (const uint32_t* t : {a, b})
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
        uint32_t shared[2] = {0, 0};
        uint32_t own[2] = {0, 0};
        int ns = 0, no = 0;
        for (int i = 0; i < 3; ++i) {
            bool inA = b[i] == a[0] || b[i] == a[1] || b[i] == a[2];
            if (inA && ns < 2)
                shared[ns++] = b[i];
            else if (!inA && no < 1)
                own[no++] = b[i];
            else
                return false;
        }
        if (ns != 2 || no != 1) return false;
        for (int i = 0; i < 3; ++i)
            if (a[i] != shared[0] && a[i] != shared[1]) own[1] = a[i];
        // The two shared corners, then the one each triangle has of its own.
        uint32_t c[4] = {shared[0], own[0], shared[1], own[1]};
        float x0 = std::min({X(c[0]), X(c[1]), X(c[2]), X(c[3])});
        float x1 = std::max({X(c[0]), X(c[1]), X(c[2]), X(c[3])});
        float y0 = std::min({Y(c[0]), Y(c[1]), Y(c[2]), Y(c[3])});
        float y1 = std::max({Y(c[0]), Y(c[1]), Y(c[2]), Y(c[3])});
        if (x0 == x1 || y0 == y1) return false;
        int slots[4] = {-1, -1, -1, -1}; // TL, TR, BR, BL
        for (uint32_t v : c) {
            bool left = X(v) == x0, right = X(v) == x1, top = Y(v) == y0, bottom = Y(v) == y1;
            int slot = left && top ? 0 : right && top ? 1 : right && bottom ? 2 : left && bottom ? 3 : -1;
            if (slot < 0 || slots[slot] != -1) return false;
            slots[slot] = static_cast<int>(v);
        }
        // Shared corners must be opposite (0-2 or 1-3), or the triangles don't tile the rectangle.
        bool diagonal = (static_cast<int>(shared[0]) == slots[0] && static_cast<int>(shared[1]) == slots[2]) ||
                        (static_cast<int>(shared[0]) == slots[2] && static_cast<int>(shared[1]) == slots[0]) ||
                        (static_cast<int>(shared[0]) == slots[1] && static_cast<int>(shared[1]) == slots[3]) ||
                        (static_cast<int>(shared[0]) == slots[3] && static_cast<int>(shared[1]) == slots[1]);
        if (!diagonal) return false;
        for (int i = 0; i < 4; ++i) out[i] = static_cast<uint32_t>(slots[i]);
        return true;
    };
    bool havePrev = false;
    for (size_t t = 0; t + 3 <= count; t += 3) {
        uint32_t corners[4];
        if (!havePrev || !asRectangle(idx + t - 3, idx + t, corners)) {
            havePrev = true; // this triangle waits to be paired with the next one
            continue;
        }
        havePrev = false; // SDL joins these two; the next triangle starts a new pair
        const uint32_t TL = corners[0], TR = corners[1], BR = corners[2], BL = corners[3];
        if (uv) {
            auto U = [&](uint32_t v) { return uv[v * 2]; };
            auto V = [&](uint32_t v) { return uv[v * 2 + 1]; };
            bool upright = U(TL) == U(BL) && U(TR) == U(BR) && V(TL) == V(TR) && V(BL) == V(BR);
            if (!upright) {
                xy[TR * 2] += 1e-3f;
                continue;
            }
        }
        const uint32_t good[6] = {TL, TR, BR, TL, BR, BL};
        std::copy(good, good + 6, idx + t - 3);
    }
}

} // namespace

void SdlRenderBackend::Draw(const DrawList& list, int width, int height) {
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
        SDL_BlendMode mode = cmd.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (tex)
            SDL_SetTextureBlendMode(tex, mode);
        else
            SDL_SetRenderDrawBlendMode(m_Renderer, mode);

        if (cmd.clip.Empty()) {
            SDL_RenderSetClipRect(m_Renderer, nullptr);
        } else {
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
        const uint32_t base = *lo;
        m_Indices.resize(cmd.indexCount);
        for (uint32_t k = 0; k < cmd.indexCount; ++k) m_Indices[k] = first[k] - base;
        NormaliseQuadsForSdl(m_Indices.data(), cmd.indexCount, &m_Positions[base * 2],
                             tex ? &m_Uvs[base * 2] : nullptr);
        const int count = static_cast<int>(*hi - base + 1);
        static_assert(sizeof(Color32) == sizeof(SDL_Color), "vertex colours are handed to SDL as they are");
        SDL_RenderGeometryRaw(m_Renderer, tex, &m_Positions[base * 2], 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(&verts[base].color), sizeof(DrawVertex),
                              tex ? &m_Uvs[base * 2] : nullptr, 2 * sizeof(float), count, m_Indices.data(),
                              static_cast<int>(cmd.indexCount), sizeof(uint32_t));
    }
    SDL_RenderSetClipRect(m_Renderer, nullptr);
}

std::unique_ptr<Texture2D> SdlRenderBackend::ReadPixels(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<Color32> top(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, top.data(),
                             width * static_cast<int>(sizeof(Color32))) != 0) {
        Log::Errorf("The frame couldn't be read back: {}", SDL_GetError());
        return nullptr;
    }
    auto tex = std::make_unique<Texture2D>(width, height, "frame");
    auto& px = tex->Pixels();
    for (int y = 0; y < height; ++y)
        std::memcpy(&px[static_cast<size_t>(height - 1 - y) * width], &top[static_cast<size_t>(y) * width],
                    static_cast<size_t>(width) * sizeof(Color32));
    return tex;
}

} // namespace engine
