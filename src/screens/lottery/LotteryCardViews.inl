#pragma once
#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"

namespace screens {

template <class T>
void LotteryCardViews::ReadRefs(const nlohmann::json& data, const char* key, engine::PrefabContext& context,
                                std::vector<engine::Ref<T>>& out) {
    auto it = data.find(key);
    if (it == data.end() || !it->is_array()) return;
    out.clear();
    for (const auto& ref : *it) out.emplace_back(context.ResolveComponent<T>(ref));
}

} // namespace screens
