#pragma once
// Draws a frame's DrawList with an accelerated SDL_Renderer in a handful of calls: textures
// the UI draws share atlas pages, untextured quads draw with a white block every smooth page
// keeps, and consecutive commands that end up on the same page with the same blend and clip
// go to SDL as one batch of triangles.
//
// Pages: square textures of 2048 pixels (less where the renderer can't hold that), smooth or
// pixelated after the filter of the textures they hold. A texture bigger than half a page
// (1024 pixels: a font's glyph page still shares) gets a texture of its own. Each placed texture keeps a one-pixel
// border copied from its edges, so smooth sampling at its edges sees its own pixels, as it does on a texture of its
// own. A texture whose filter changes moves to a page of the other kind. When the pages are full a texture gets one of
// its own, and where destroyed textures left holes the atlas starts afresh at the next frame (each texture is sent
// whole again as it is drawn).
//
// Coordinates and uploads follow SdlRenderBackend.h: y and v flip on the way to SDL, rows
// flip on upload, the first use sends the whole image and later frames only what the texture
// marked. Copies of destroyed textures are dropped at the start of the next Draw.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SdlAtlasBackend {
public:
    // The renderer is not owned and must outlive the backend. pageSize 0: 2048, or the
    // renderer's largest texture where that is smaller.
    explicit SdlAtlasBackend(SDL_Renderer* renderer, int pageSize = 0);
    ~SdlAtlasBackend();
    SdlAtlasBackend(const SdlAtlasBackend&) = delete;
    SdlAtlasBackend& operator=(const SdlAtlasBackend&) = delete;

    // Draws the commands in order onto the renderer's target of width x height pixels.
    // Clipping is reset afterwards. Commands with bad indices are skipped with an error line.
    void Draw(const DrawList& list, int width, int height);
    // The target's pixels (rows bottom to top); nullptr with an error line when SDL can't read them.
    std::unique_ptr<Texture2D> ReadPixels(int width, int height) const;

    // SDL geometry calls the last Draw made.
    int LastCallCount() const { return m_Calls; }
    size_t PageCount() const { return m_Pages.size(); }
    // Textures with a copy (on a page or of their own).
    size_t TextureCount() const { return m_Placed.size(); }
    int PageSize() const { return m_PageSize; }

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        bool smooth = true;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    struct Placement {
        int page = -1;              // -1: a texture of its own
        SDL_Texture* own = nullptr; // when page is -1
        RectInt rect;               // the texture's pixels on its page (top-down rows)
        int width = 0, height = 0;  // of the texture
        FilterMode filter = FilterMode::Bilinear;
    };
    struct Batch {
        SDL_Texture* target = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        RectInt clip;
    };

    const Placement* Prepare(Texture2D& texture);
    bool Place(const Texture2D& texture, Placement& p);
    int NewPage(bool smooth);
    void Upload(const Placement& p, const Texture2D& texture, RectInt rect);
    void Reset();
    void FreeDestroyed();
    // The smooth page whose white block untextured triangles use.
    int WhitePage();
    void Flush(int height);

    SDL_Renderer* m_Renderer;
    int m_PageSize = 2048;
    std::vector<Page> m_Pages;
    std::unordered_map<uint64_t, Placement> m_Placed;
    std::unordered_map<uint64_t, bool> m_Failed;
    TextureGraveyard m_Graveyard;
    int m_Calls = 0;
    bool m_ResetPending = false;
    int m_Holes = 0;         // textures destroyed since the pages were last laid out
    bool m_Software = false; // SDL's software renderer (tests): quads need SDL's corner order

    Batch m_Batch;
    bool m_HaveBatch = false;
    std::vector<float> m_Xy;
    std::vector<float> m_Uv;
    std::vector<SDL_Color> m_Colors;
    std::vector<int> m_Indices;
    std::vector<Color32> m_Staging;
};

} // namespace engine
