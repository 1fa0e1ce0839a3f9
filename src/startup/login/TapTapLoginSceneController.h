#pragma once
// The login scene's controller: runs the account login (TapTapLoginManager) with a time limit
// and a bounded number of attempts, offers a manual-login and a skip button, and then loads
// the launch scene. Every outcome ends in that scene: the login never keeps anyone out.
//
// Scene fields: "launchSceneName" ("Launch"), "loginTimeout" (30 s), "maxRetryCount" (3),
// "allowSkipLogin" (true), and the bound "loginButton", "skipButton" (Buttons) and
// "statusText" (Text, optional: a line telling the player what happens).
//
// At start it makes an event system when the scene has none, so the buttons respond.
// The flow (once per scene load, from Start; times on scaled game time):
//   initialise; wait 0.5 s; a failed initialisation goes straight to the launch scene.
//   Otherwise the timed login runs alongside (up to maxRetryCount automatic logins, 1 s
//   apart, while loginTimeout has not passed since it began) and the flow looks every 0.5 s
//   until it ends or loginTimeout has passed since the flow began; then it switches.
// The buttons work in any state: manual login (initialise if needed, log in, switch) and skip
// (switch at once, unless skipping is not allowed).
//
// One switch only: the first request wins and starts the load; later ones are only logged,
// and both buttons stop taking taps. A launch scene that can't be found or loaded is an error;
// the player stays here with the buttons working again.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kit/account/AccountPlatform.h"

namespace engine {
class Button;
class Text;
} // namespace engine

namespace startup {

class TapTapLoginSceneController final : public engine::Behaviour {
public:
    TapTapLoginSceneController() = default;
    TapTapLoginSceneController(const TapTapLoginSceneController&) = delete;

    void SetLaunchSceneName(std::string name) { m_LaunchSceneName = std::move(name); }
    void SetLoginTimeout(float seconds) { m_LoginTimeout = seconds; }
    void SetMaxRetryCount(int count) { m_MaxRetryCount = count; }
    void SetAllowSkipLogin(bool allow) { m_AllowSkipLogin = allow; }
    const std::string& LaunchSceneName() const { return m_LaunchSceneName; }

    // True from the first switch request until the launch scene replaces this one (or failed).
    bool IsSwitching() const { return m_Switching; }

    void OnLoginButtonClick();
    void OnSkipLoginButtonClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    engine::Routine LoginFlowCoroutine();
    engine::Routine LoginWithTimeoutCoroutine(std::function<void(const std::optional<kit::Account>&)> onComplete);
    engine::Routine ManualLoginCoroutine();
    // The latch and the asynchronous load; the load reports its end through a callback, since
    // a finished load replaces this scene, and this controller with it.
    void SwitchToLaunchScene();
    void ReopenAfterFailedSwitch();
    void EnsureEventSystem();
    void SetButtonsInteractable(bool interactable);
    void ShowStatus(const std::string& text);

    std::string m_LaunchSceneName = "Launch";
    float m_LoginTimeout = 30.f;
    int m_MaxRetryCount = 3;
    bool m_AllowSkipLogin = true;
    engine::Ref<engine::Button> m_LoginButton;
    engine::Ref<engine::Button> m_SkipButton;
    engine::Ref<engine::Text> m_StatusText;
    int m_LoginListener = 0;
    int m_SkipListener = 0;

    bool m_LoginFlowStarted = false;
    bool m_Switching = false;
};

} // namespace startup
