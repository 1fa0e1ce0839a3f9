#pragma once
// Marks a text label whose text comes from the language: the form base and list rows fill the
// label on the same object with the localization's string for this key when they initialise
// and after a language change. Prefab field: "key".
#include <string>

#include "engine/core/Component.h"

namespace framework {

class LocalizationKey final : public engine::Component {
public:
    LocalizationKey() = default;
    LocalizationKey(const LocalizationKey&) = default;

    const std::string& Key() const { return m_Key; }
    void SetKey(std::string key) { m_Key = std::move(key); }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    std::string m_Key;
};

} // namespace framework
