#pragma once
// A small 2D mesh in its own units: positions (z ignored by the 2D renderers), texture
// coordinates (0..1, v up) and a triangle list. Particle renderers in mesh mode draw one per
// particle, scaled by the particle's size.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;

    // Vertices and coordinates of equal, non-zero count, whole triangles, indices in range.
    bool IsValid() const;
    // The box around the vertices (x, y); empty for no vertices.
    Rect Bounds() const;

    // A 1 x 1 quad centred on the origin, uv over the whole texture. Shared; don't change it.
    static const std::shared_ptr<const Mesh>& Quad();
    // The sprite's rectangle around its pivot, scaled so that its larger side is 1, with the
    // sprite's texture coordinates; nullptr for a null sprite or an empty rectangle.
    static std::shared_ptr<Mesh> FromSprite(const Sprite* sprite);
};

} // namespace engine
