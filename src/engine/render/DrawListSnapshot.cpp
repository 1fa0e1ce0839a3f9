/*
 * Copies a draw list and compares later ones with the copy. Matches tests sizes and commands
 * first, then the raw vertex and index bytes, then texture ids and versions, so many differences
 * end it early.
 */
#include "engine/render/DrawListSnapshot.h"

#include <cstring>

namespace engine {

void DrawListSnapshot::Textures(const DrawList& list, std::vector<std::pair<uint64_t, uint64_t>>& out) {
    out.clear();
    // One pair per command, in order; the version reveals changed pixels behind an unchanged
    // pointer.
    for (const DrawCommand& c : list.Commands())
        out.emplace_back(c.texture ? c.texture->Id() : 0, c.texture ? c.texture->Version() : 0);
}

bool DrawListSnapshot::Matches(const DrawList& list) const {
    if (!m_Valid) return false;
    const auto& v = list.Vertices();
    const auto& i = list.Indices();
    if (v.size() != m_Vertices.size() || i.size() != m_Indices.size() || list.Commands() != m_Commands) return false;
    // Padding bytes have no defined value and could make equal vertices differ.
    static_assert(sizeof(DrawVertex) == 2 * sizeof(Vector2) + sizeof(Color32), "vertices compare as bytes");
    if (!v.empty() && std::memcmp(v.data(), m_Vertices.data(), v.size() * sizeof(DrawVertex)) != 0) return false;
    if (!i.empty() && std::memcmp(i.data(), m_Indices.data(), i.size() * sizeof(uint32_t)) != 0) return false;
    Textures(list, m_Scratch);
    return m_Scratch == m_Textures;
}

void DrawListSnapshot::Take(const DrawList& list) {
    m_Vertices = list.Vertices();
    m_Indices = list.Indices();
    m_Commands = list.Commands();
    Textures(list, m_Textures);
    m_Valid = true;
}

} // namespace engine
