#include "framework/base/BaseComponent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace framework {

void BaseComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("editorResourceMode"); it != data.end() && it->is_boolean())
        m_EditorResourceMode = it->get<bool>();
    if (auto it = data.find("gameSpeed"); it != data.end() && it->is_number())
        m_GameSpeed = it->get<float>();
}

void BaseComponent::OnAwake() {
    SetGameSpeed(m_GameSpeed);
}

void BaseComponent::OnTeardown() {
    engine::Time::SetTimeScale(1.f);
}

void BaseComponent::SetGameSpeed(float speed) {
    m_GameSpeed = speed < 0.f ? 0.f : speed;
    engine::Time::SetTimeScale(m_GameSpeed);
}

void BaseComponent::PauseGame() {
    if (IsGamePaused())
        return;
    m_GameSpeedBeforePause = m_GameSpeed;
    SetGameSpeed(0.f);
}

void BaseComponent::ResumeGame() {
    if (!IsGamePaused())
        return;
    SetGameSpeed(m_GameSpeedBeforePause);
}

} // namespace framework
