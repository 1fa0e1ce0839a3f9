/*
 * Replaces unusable gallery settings with a built-in painting chosen by list position, not by id.
 */
#include "data/models/MasterpieceDefinition.h"

namespace data {

std::span<const MasterpieceDefinition> MasterpieceDefinition::Defaults() {
    // Static, because the returned span only points at the array.
    static const MasterpieceDefinition kDefaults[] = {
        {1, "胖公主", 4}, {2, "微笑的女孩", 4}, {3, "云间茶姑", 6}, {4, "墨岚的星空", 4}, {5, "俩小屁孩", 6},
    };
    return kDefaults;
}

MasterpieceDefinition MasterpieceDefinition::Resolve(const MasterpieceDefinition& settings, size_t position) {
    if (settings.IsValid()) return settings;
    const auto defaults = Defaults();
    return position < defaults.size() ? defaults[position] : settings;
}

} // namespace data
