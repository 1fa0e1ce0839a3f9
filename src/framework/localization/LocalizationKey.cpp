/*
 * Reads the key from prefab data; a missing or non-string "key" field leaves the present key
 * unchanged.
 */
#include "framework/localization/LocalizationKey.h"

#include <nlohmann/json.hpp>

namespace framework {

void LocalizationKey::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("key"); it != data.end() && it->is_string()) m_Key = it->get<std::string>();
}

} // namespace framework
