#pragma once
// One painting of the gallery: its id (the key of its uncovered-piece mask), its title and the
// number of pieces it is cut into, numbered 0 to RequiredPieceCount - 1. The gallery carries a
// definition per painting in its own settings; a painting whose settings are unusable takes
// the default of its position (Defaults()).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace data {

struct MasterpieceDefinition {
    int32_t PaintingId = 0;
    std::string DisplayName;
    int32_t RequiredPieceCount = 0;

    // An id above 0, a piece count above 0 and a title.
    bool IsValid() const { return PaintingId > 0 && RequiredPieceCount > 0 && !DisplayName.empty(); }

    // The five paintings the gallery ships with, in gallery order.
    static std::span<const MasterpieceDefinition> Defaults();
    // settings when they are valid; otherwise the default of the painting's position among all
    // gallery paintings (0 is the first), and settings unchanged past the fifth.
    static MasterpieceDefinition Resolve(const MasterpieceDefinition& settings, size_t position);

    bool operator==(const MasterpieceDefinition&) const = default;
};

} // namespace data
