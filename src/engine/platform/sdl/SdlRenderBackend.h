#pragma once
// Draws a frame's DrawList with an SDL_Renderer, one SDL call per command. This is how the game
// drew before it had a rasteriser of its own; on SDL's software renderer it is the reference the
// rasteriser's pictures are compared with (tests, frame_bench). Windows draw with SdlAtlasBackend.
//
// Coordinates: the engine's screen has its origin at the lower left with y up, and texture
// rows run bottom to top with v up; SDL has both the other way round. The backend flips
// positions (y' = height - y) and texture coordinates (v' = 1 - v) as it hands vertices to
// SDL, and flips rows as it uploads pixels, so a Texture2D's row 0 ends up at the bottom of
// the picture on screen.
//
// Textures: each Texture2D gets a GPU copy the first time a command uses it (the whole
// image is sent then). After that only the rectangle the texture marks through Apply() or
// Upload(rect) is sent, once per frame. When a Texture2D is destroyed its GPU copy is freed
// at the start of the next Draw (destruction may happen on any thread; SDL calls may not).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SdlRenderBackend {
public:
    // The renderer is not owned and must outlive the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend();
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // Draws the commands in order onto the renderer's current target, whose size in pixels
    // is width x height. Clipping is reset afterwards. Commands whose texture can't get a
    // GPU copy are skipped (one error line per texture).
    void Draw(const DrawList& list, int width, int height);

    // The target's pixels as a texture (rows bottom to top, like every Texture2D);
    // nullptr with an error line when SDL can't read them back.
    std::unique_ptr<Texture2D> ReadPixels(int width, int height) const;

    // Number of textures that have a GPU copy right now.
    size_t CachedTextureCount() const { return m_Textures.size(); }
    // The GPU copy of a texture, or nullptr when it has none (yet). Valid until the next Draw.
    SDL_Texture* GpuCopy(const Texture2D& texture) const;

    SDL_Renderer* Renderer() const { return m_Renderer; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        FilterMode filter = FilterMode::Bilinear;
    };
    void FreeDestroyed();
    SDL_Texture* Prepare(Texture2D& texture);
    void UploadRect(SDL_Texture* target, const Texture2D& texture, RectInt rect);

    SDL_Renderer* m_Renderer;
    std::unordered_map<uint64_t, Entry> m_Textures;
    std::unordered_map<uint64_t, bool> m_Failed;
    TextureGraveyard m_Graveyard;
    // Scratch buffers reused across frames.
    std::vector<float> m_Positions;
    std::vector<float> m_Uvs;
    std::vector<uint32_t> m_Indices;
    std::vector<Color32> m_Staging;
};

// What the renderer last drew, as a texture (rows bottom to top); nullptr with an error line when
// SDL can't read it back. Both SDL backends read their frames through this.
std::unique_ptr<Texture2D> ReadSdlFrame(SDL_Renderer* renderer, int width, int height);

} // namespace engine
