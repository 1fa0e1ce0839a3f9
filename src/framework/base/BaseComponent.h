#pragma once
// The framework's base component: game speed and pause, the editor-resources flag and the
// shutdown of the framework. Its object's top ancestor is the framework root.
//
// Game speed is the engine's time scale: PauseGame sets it to 0 and remembers the speed,
// ResumeGame brings that speed back. A negative speed counts as 0. When the base component is
// destroyed (framework shutdown) the time scale goes back to 1.
//
// From the scene: "editorResourceMode" (bool; resources are read straight from the asset
// folders, without any resource update), "gameSpeed" (float, 1 by default), and the type names
// of the text and JSON helpers ("textHelperTypeName", "jsonHelperTypeName"), created at wake
// through the HelperFactory and owned here; an empty name keeps the built-in behaviour.
#include "framework/core/FrameworkComponent.h"
#include "framework/core/GameEntry.h"
#include "framework/helpers/IJsonHelper.h"
#include "framework/helpers/ITextHelper.h"

#include <memory>
#include <string>

namespace framework {

class BaseComponent final : public FrameworkComponent {
public:
    BaseComponent() = default;
    BaseComponent(const BaseComponent&) = delete;

    bool EditorResourceMode() const { return m_EditorResourceMode; }
    void SetEditorResourceMode(bool on) { m_EditorResourceMode = on; }

    float GameSpeed() const { return m_GameSpeed; }
    void SetGameSpeed(float speed);
    bool IsGamePaused() const { return m_GameSpeed <= 0.f; }
    bool IsNormalGameSpeed() const { return m_GameSpeed == 1.f; }
    // Does nothing while paused already.
    void PauseGame();
    // Does nothing unless paused.
    void ResumeGame();
    void ResetNormalGameSpeed() { SetGameSpeed(1.f); }

    // The framework's shutdown (see GameEntry::Shutdown).
    void Shutdown(ShutdownType type) { GameEntry::Shutdown(type); }

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    bool m_EditorResourceMode = false;
    // The scene names them; the framework knows no helper class of its own.
    std::string m_TextHelperTypeName;
    std::string m_JsonHelperTypeName;
    std::unique_ptr<ITextHelper> m_TextHelper;
    std::unique_ptr<IJsonHelper> m_JsonHelper;
    float m_GameSpeed = 1.f;
    float m_GameSpeedBeforePause = 1.f;
};

} // namespace framework
