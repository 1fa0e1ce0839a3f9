/*
 * Converts resource modes to their member names and reads them back from JSON, where a mode may be
 * a name or a number.
 */
#include "framework/resource/ResourceMode.h"

#include <nlohmann/json.hpp>

namespace framework {

std::string_view EnumMemberName(ResourceMode mode) {
    switch (mode) {
    case ResourceMode::Unspecified:
        return "Unspecified";
    case ResourceMode::Package:
        return "Package";
    case ResourceMode::Updatable:
        return "Updatable";
    case ResourceMode::UpdatableWhilePlaying:
        return "UpdatableWhilePlaying";
    }
    return {};
}

std::optional<ResourceMode> ParseResourceMode(const nlohmann::json& value) {
    constexpr ResourceMode all[] = {ResourceMode::Unspecified, ResourceMode::Package, ResourceMode::Updatable,
                                    ResourceMode::UpdatableWhilePlaying};
    if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        // The number is used as an index, so the array must stay in the order of the enum values:
        // 2 gives Updatable, 4 gives nothing.
        if (n >= 0 && n <= 3) return all[n];
        return std::nullopt;
    }
    if (value.is_string()) {
        // Names must match exactly, case included.
        for (ResourceMode m : all)
            if (EnumMemberName(m) == value.get_ref<const std::string&>()) return m;
    }
    return std::nullopt;
}

} // namespace framework
