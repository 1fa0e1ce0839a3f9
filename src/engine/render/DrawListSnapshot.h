#pragma once
// A copy of what a frame's DrawList drew, to tell whether the next frame draws the same: the
// same vertices, indices and commands, and every texture the same object (by id) at the same
// upload version. Comparing costs a few hundredths of a millisecond for a busy frame, far less
// than drawing it, so an unchanged frame need not be drawn or presented at all.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class DrawListSnapshot {
public:
    // True when the list draws exactly what the snapshot was taken of; false before any Take.
    bool Matches(const DrawList& list) const;
    void Take(const DrawList& list);
    // The next Matches is false (the picture was lost: expose, resize).
    void Reset() { m_Valid = false; }

private:
    static void Textures(const DrawList& list, std::vector<std::pair<uint64_t, uint64_t>>& out);

    bool m_Valid = false;
    std::vector<DrawVertex> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<DrawCommand> m_Commands;
    std::vector<std::pair<uint64_t, uint64_t>> m_Textures; // id and version per command
    mutable std::vector<std::pair<uint64_t, uint64_t>> m_Scratch;
};

} // namespace engine
