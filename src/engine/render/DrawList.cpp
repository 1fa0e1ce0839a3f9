/*
 * Collects a frame's vertices, indices and commands. Both Add methods have CommandFor pick the
 * command to extend, append their vertices, then append indices shifted by the vertex count from
 * before, so each command covers one unbroken run of indices.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
    m_Commands.clear();
}

DrawCommand& DrawList::CommandFor(Texture2D* texture, RectInt clip, BlendMode blend) {
    if (!m_Commands.empty()) {
        DrawCommand& last = m_Commands.back();
        // Only the last command is compared, which keeps the draw order: textures A, B, A make
        // three commands.
        if (last.texture == texture && last.clip == clip && last.blend == blend) return last;
    }
    DrawCommand c;
    c.texture = texture;
    // The range starts at the present end of the indices, so callers must get the command before
    // appending theirs.
    c.firstIndex = static_cast<uint32_t>(m_Indices.size());
    c.clip = clip;
    c.blend = blend;
    m_Commands.push_back(c);
    return m_Commands.back();
}

void DrawList::AddQuad(Texture2D* texture, const Vector2 corners[4], Rect uv, Color32 color, RectInt clip,
                       BlendMode blend) {
    DrawCommand& cmd = CommandFor(texture, clip, blend);
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.push_back({corners[0], color, {uv.xMin(), uv.yMin()}});
    m_Vertices.push_back({corners[1], color, {uv.xMin(), uv.yMax()}});
    m_Vertices.push_back({corners[2], color, {uv.xMax(), uv.yMax()}});
    m_Vertices.push_back({corners[3], color, {uv.xMax(), uv.yMin()}});
    // With 8 vertices already stored, the quad adds 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_Indices.push_back(base + i);
    cmd.indexCount += 6;
}

void DrawList::AddTriangles(Texture2D* texture, const DrawVertex* verts, size_t vertCount, const uint32_t* idx,
                            size_t idxCount, RectInt clip, BlendMode blend) {
    DrawCommand& cmd = CommandFor(texture, clip, blend);
    uint32_t base = static_cast<uint32_t>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), verts, verts + vertCount);
    for (size_t i = 0; i < idxCount; ++i) m_Indices.push_back(base + idx[i]);
    cmd.indexCount += static_cast<uint32_t>(idxCount);
}

} // namespace engine
