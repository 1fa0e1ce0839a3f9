#pragma once
// SDL 2's software renderer takes two triangles that make an axis-aligned rectangle for a
// rectangle copy, and draws it right only for one of the two diagonals and an unturned texture.
// NormaliseQuadsForSdl rewrites a triangle list (positions in SDL's space, y down) so that every
// such pair is split the way SDL reads it; a texture turned by a quarter gets one corner moved by
// a thousandth of a pixel so that SDL draws it as the two triangles it is. uv may be null
// (untextured).
#include <cstddef>
#include <cstdint>

namespace engine {

void NormaliseQuadsForSdl(uint32_t* indices, size_t count, float* xy, const float* uv);

} // namespace engine
