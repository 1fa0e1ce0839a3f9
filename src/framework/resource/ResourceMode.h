#pragma once
// How the game gets its resources: Package plays with the resources shipped with the app; the
// two updatable modes check the update server first and keep downloaded resources in the data
// folder.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace framework {

enum class ResourceMode { Unspecified = 0, Package = 1, Updatable = 2, UpdatableWhilePlaying = 3 };

std::string_view EnumMemberName(ResourceMode mode);
// A member name or its number, as data files hold it; nothing for anything else.
std::optional<ResourceMode> ParseResourceMode(const nlohmann::json& value);

} // namespace framework
