#pragma once
// What one frame draws: triangles in screen pixels (origin at the lower left, y up) with
// texture coordinates (0..1, v up) and a colour per vertex, grouped into commands that share
// a texture, a blend mode and a clip rectangle. The render pipeline fills it in draw order
// (back to front); a backend only has to draw the commands in sequence.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

struct DrawVertex {
    Vector2 position;
    Color32 color;
    Vector2 uv;
};

struct DrawCommand {
    Texture2D* texture = nullptr; // nullptr draws untextured (white)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    RectInt clip; // empty: no clipping
    BlendMode blend = BlendMode::Alpha;
    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    void Clear();
    // A quad from four corners in order bottom-left, top-left, top-right, bottom-right,
    // mapped onto the uv rectangle. Merges into the last command when the state matches.
    void AddQuad(Texture2D* texture, const Vector2 corners[4], Rect uv, Color32 color, RectInt clip = {},
                 BlendMode blend = BlendMode::Alpha);
    // Arbitrary triangles; indices are relative to the given vertices.
    void AddTriangles(Texture2D* texture, const DrawVertex* verts, size_t vertCount, const uint32_t* idx,
                      size_t idxCount, RectInt clip = {}, BlendMode blend = BlendMode::Alpha);

    const std::vector<DrawVertex>& Vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }
    const std::vector<DrawCommand>& Commands() const { return m_Commands; }
    size_t QuadCount() const { return m_Indices.size() / 6; }

private:
    DrawCommand& CommandFor(Texture2D* texture, RectInt clip, BlendMode blend);
    std::vector<DrawVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<DrawCommand> m_Commands;
};

} // namespace engine
