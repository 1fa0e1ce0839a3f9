/*
 * Applies the game speed to the engine's time scale and owns the helpers that the text and JSON
 * utilities point to. Deserialize only stores values, OnAwake puts them into effect, and
 * OnTeardown takes them back.
 */
#include "framework/base/BaseComponent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "framework/helpers/HelperFactory.h"

namespace framework {

void BaseComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("editorResourceMode"); it != data.end() && it->is_boolean())
        m_EditorResourceMode = it->get<bool>();
    if (auto it = data.find("gameSpeed"); it != data.end() && it->is_number()) m_GameSpeed = it->get<float>();
    if (auto it = data.find("textHelperTypeName"); it != data.end() && it->is_string())
        m_TextHelperTypeName = it->get<std::string>();
    if (auto it = data.find("jsonHelperTypeName"); it != data.end() && it->is_string())
        m_JsonHelperTypeName = it->get<std::string>();
}

void BaseComponent::OnAwake() {
    // Runs the loaded speed through the clamp, so -2 from a scene becomes 0.
    SetGameSpeed(m_GameSpeed);
    // Helpers first: everything that starts after the base formats texts and reads JSON.
    if (HelperFactory::Get()) {
        m_TextHelper = HelperFactory::TextHelper(m_TextHelperTypeName);
        m_JsonHelper = HelperFactory::JsonHelper(m_JsonHelperTypeName);
    }
    TextUtility::SetTextHelper(m_TextHelper.get());
    JsonUtility::SetJsonHelper(m_JsonHelper.get());
}

void BaseComponent::OnTeardown() {
    engine::Time::SetTimeScale(1.f);
    // Clears the utility only if it still points to this object's helper, leaving one installed
    // later in place. This must precede the resets, which destroy the helpers.
    if (TextUtility::GetTextHelper() == m_TextHelper.get()) TextUtility::SetTextHelper(nullptr);
    if (JsonUtility::GetJsonHelper() == m_JsonHelper.get()) JsonUtility::SetJsonHelper(nullptr);
    m_TextHelper.reset();
    m_JsonHelper.reset();
}

void BaseComponent::SetGameSpeed(float speed) {
    m_GameSpeed = speed < 0.f ? 0.f : speed;
    engine::Time::SetTimeScale(m_GameSpeed);
}

void BaseComponent::PauseGame() {
    // A second pause would otherwise store 0 as the speed to return to.
    if (IsGamePaused()) return;
    m_GameSpeedBeforePause = m_GameSpeed;
    SetGameSpeed(0.f);
}

void BaseComponent::ResumeGame() {
    if (!IsGamePaused()) return;
    SetGameSpeed(m_GameSpeedBeforePause);
}

} // namespace framework
