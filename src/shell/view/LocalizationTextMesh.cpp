/*
 * Loads the key from prefab data in Deserialize; Start then resolves it through the host's
 * localization component and writes the result to the TextMesh beside it, so the key must be set
 * before Start runs.
 */
#include "shell/view/LocalizationTextMesh.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"
#include "engine/world/TextMesh.h"
#include "framework/localization/LocalizationComponent.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/LocalizationExtension.h"

namespace shell {

void LocalizationTextMesh::Start() {
    auto* mesh = GetComponent<engine::TextMesh>();
    if (!mesh) return;
    framework::LocalizationComponent* localization = startup::GFBuiltin::Localization();
    if (!localization) {
        engine::Log::Warningf("LocalizationTextMesh on '{}': no localization component; '{}' is not looked up.",
                              GetName(), mKey);
        return;
    }
    mesh->SetText(startup::LocalizationExtension::GetText(*localization, mKey));
}

// Absent or wrongly typed values are skipped and leave the current setting, so they do not throw.
void LocalizationTextMesh::Deserialize(const nlohmann::json& d, engine::PrefabContext&) {
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
    if (auto it = d.find("mKey"); it != d.end() && it->is_string()) mKey = it->get<std::string>();
}

} // namespace shell
