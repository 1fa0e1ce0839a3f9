/*
 * Checks, measures and builds small meshes. Quad and FromSprite use the same layout: four corners
 * clockwise from the lower left, split into two triangles along the diagonal from corner 0 to
 * corner 2.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

bool Mesh::IsValid() const {
    if (vertices.empty() || vertices.size() != uv.size() || triangles.empty() || triangles.size() % 3 != 0)
        return false;
    // Four vertices allow indices 0 to 3; the vertex count itself is already out of range.
    return std::all_of(triangles.begin(), triangles.end(), [this](uint32_t i) { return i < vertices.size(); });
}

Rect Mesh::Bounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex instead of zero keeps the origin out of the box unless the mesh
    // reaches it.
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (const Vector3& v : vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::shared_ptr<const Mesh>& Mesh::Quad() {
    static const std::shared_ptr<const Mesh> quad = [] {
        auto m = std::make_shared<Mesh>();
        m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->triangles = {0, 1, 2, 0, 2, 3};
        return std::shared_ptr<const Mesh>(m);
    }();
    return quad;
}

std::shared_ptr<Mesh> Mesh::FromSprite(const Sprite* sprite) {
    if (!sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0) return nullptr;
    const float w = sprite->rect.width, h = sprite->rect.height;
    // A 64 x 32 sprite becomes 1 x 0.5. The lower limit bounds the scale for tiny rectangles.
    const float scale = 1.f / std::max(std::max(w, h), 0.0001f);
    // The pivot is a fraction of the size: (0.5, 0) puts that sprite at x -0.5 to 0.5 and y 0 to
    // 0.5.
    const float x0 = -sprite->pivot.x * w * scale, y0 = -sprite->pivot.y * h * scale;
    const float x1 = x0 + w * scale, y1 = y0 + h * scale;
    const Rect uv = sprite->UvRect();
    auto m = std::make_shared<Mesh>();
    m->vertices = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    m->uv = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

} // namespace engine
