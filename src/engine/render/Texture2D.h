#pragma once
// A texture with CPU-side RGBA8 pixels. Rows run bottom to top (pixel (0,0) is the lower-left
// corner), as every UV and mask computation in the game expects. Writes go to the CPU copy;
// Apply() or Upload(rect) marks what the renderer must send to the GPU copy at the next frame,
// so a scratch card uploads only the rectangle its brush touched.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };

class Texture2D {
public:
    Texture2D(int width, int height, std::string name = {});
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Decodes an image file (PNG, JPEG) through SDL_image; nullptr with an error line on failure.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::string& file);
    // Loads "Assets/ZIVAvav/..." through the asset root; cached by path.
    static std::shared_ptr<Texture2D> LoadAsset(const std::string& assetPath);
    // A 1x1 white texture shared by untextured graphics.
    static const std::shared_ptr<Texture2D>& White();
    // Saves as PNG (top row first, as image files store it). False with an error line on failure.
    bool SavePng(const std::string& file) const;

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const std::string& Name() const { return m_Name; }
    void SetName(std::string n) { m_Name = std::move(n); }
    uint64_t Id() const { return m_Id; }
    FilterMode Filter() const { return m_Filter; }
    void SetFilter(FilterMode f) { m_Filter = f; }

    // Pixel access; coordinates outside the texture are clamped on read and ignored on write.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    std::vector<Color32>& Pixels() { return m_Pixels; }
    const std::vector<Color32>& Pixels() const { return m_Pixels; }
    void Fill(Color32 c);
    // Copies a block of pixels in (rows bottom to top); sizes must match.
    void SetPixels(int x, int y, int w, int h, const Color32* src);

    // Marks everything, or a rectangle, for upload at the next frame.
    void Apply() { Upload({0, 0, m_Width, m_Height}); }
    void Upload(RectInt rect);
    // The renderer takes the pending rectangle (empty when nothing changed).
    RectInt TakePendingUpload();
    // Bumped at every Upload; lets caches see that the GPU copy is stale.
    uint64_t Version() const { return m_Version; }

private:
    int m_Width;
    int m_Height;
    std::string m_Name;
    uint64_t m_Id;
    FilterMode m_Filter = FilterMode::Bilinear;
    std::vector<Color32> m_Pixels;
    RectInt m_Pending;
    uint64_t m_Version = 1;
};

// Collects the ids of textures destroyed while it lives, so a renderer can free its own copies
// of them at a point of its choosing (a texture may be destroyed on any thread, while the
// renderer draws on one). Every live graveyard hears of every destroyed texture.
class TextureGraveyard {
public:
    TextureGraveyard();
    ~TextureGraveyard();
    TextureGraveyard(const TextureGraveyard&) = delete;
    TextureGraveyard& operator=(const TextureGraveyard&) = delete;

    // The ids collected since the last call.
    std::vector<uint64_t> Take();

private:
    friend class Texture2D;
    std::vector<uint64_t> m_Ids; // guarded by the registry of all graveyards
};

// A rectangle of a texture, in texture pixels from the lower-left corner, with a pivot
// (fraction of the rectangle) and nine-slice borders (left, bottom, right, top) in pixels.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    Vector4 border;
    std::string name;

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> tex, std::string name = {});
    // "Assets/ZIVAvav/Sprites/x.png" (and other image assets): a sprite of the whole image, cached.
    // Nine-slice borders come from a "x.png.json" beside the image ({"border":[l,b,r,t]}), if present.
    static std::shared_ptr<Sprite> LoadAsset(const std::string& assetPath);
    Vector2 Size() const { return rect.size(); }
    // UV rectangle (0..1) of the sprite inside its texture.
    Rect UvRect() const;
};

} // namespace engine
