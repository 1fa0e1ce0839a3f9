#pragma once
// Gives the world text (TextMesh) on its object the localized text of its key, once, when the
// component starts: the localization component's text for mKey, or the key itself when the
// dictionary has none. A later change of language does not change the text.
//
// Without a world text on the object nothing happens; without a localization component (no
// framework host) a warning names the object and the text stays as it was.
//
// Prefab fields ("type": "LocalizationTextMesh"): "mKey".
#include <string>

#include "engine/core/Component.h"

namespace shell {

class LocalizationTextMesh : public engine::Behaviour {
public:
    LocalizationTextMesh() = default;
    LocalizationTextMesh(const LocalizationTextMesh&) = default;

    // The key whose text the component shows; set in the scene or the object template.
    std::string mKey;

    void Start() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
};

} // namespace shell
