#pragma once
// The baker's working image: premultiplied float RGBA, top row first (as PNG files store it).
// Premultiplied so that blending, blurring and resampling never bleed colour out of
// transparent pixels into the soft edges of a sprite.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace baker {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    Rgba Premultiplied() const { return {r * a, g * a, b * a, a}; }
};

// "#RRGGBB" or "#RRGGBBAA"; false when malformed.
bool ParseColor(const std::string& text, Rgba& out);

class BakeImage {
public:
    BakeImage() = default;
    BakeImage(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Premultiplied pixel at (x, y), y down; no bounds check.
    Rgba& At(int x, int y) { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }
    const Rgba& At(int x, int y) const { return m_Pixels[static_cast<size_t>(y) * m_Width + x]; }

    // Source-over of one premultiplied colour with a coverage in 0..1.
    void Blend(int x, int y, Rgba premultiplied, float coverage);
    // Draws src over this image with its top-left corner at (x, y); parts outside are dropped.
    void Composite(const BakeImage& src, int x, int y);

    // A copy whose colour is the given one and whose alpha is this image's alpha times its alpha.
    BakeImage Silhouette(Rgba color) const;
    // A copy recoloured by brightness: black maps to `dark`, white to `light`, shading kept.
    BakeImage Duotone(Rgba dark, Rgba light) const;
    // A copy turned by the given degrees (clockwise on screen), on a canvas that holds it all.
    BakeImage Rotated(float degrees) const;
    // A copy cut to the box of its visible pixels; a 1x1 transparent image when there are none.
    BakeImage Trimmed() const;
    // Approximate gaussian blur (three box passes) with the given radius in pixels.
    void Blur(float radius);
    // Resized copy: a Catmull-Rom filter, widened when shrinking so that no detail aliases.
    BakeImage Resized(int width, int height) const;

    // From an SDL surface with straight alpha (any 32-bit format SDL can convert).
    static BakeImage FromSurface(SDL_Surface* surface);
    // Writes a PNG with straight alpha. False (with a message on stderr) on failure.
    bool SavePng(const std::string& file) const;

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<Rgba> m_Pixels;
};

} // namespace baker
