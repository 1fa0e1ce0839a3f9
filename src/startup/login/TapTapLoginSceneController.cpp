/*
 * Drives the login screen from its start to the launch scene. Start begins one flow, which
 * initialises the manager, starts the timed login as a separate routine and polls a shared outcome
 * until it is filled in or the time is up. The buttons work beside that flow, so several paths may
 * ask for the switch; SwitchToLaunchScene lets the first through by setting m_Switching, and only
 * a failed switch opens it again. The button and load callbacks hold a Ref to the controller and
 * look it up before use, as they may run after it is gone.
 */
#include "startup/login/TapTapLoginSceneController.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/core/FrameworkLog.h"
#include "startup/login/TapTapLoginManager.h"
#include "startup/utility/UtilityBuiltin.h"

namespace startup {

using framework::Log;

namespace {

constexpr const char* kLoggingIn = "正在登录 TapTap…";
constexpr const char* kLoggedIn = "登录成功，正在进入游戏…";
constexpr const char* kEntering = "正在进入游戏…";

std::string Masked(const kit::Account& a) {
    return UtilityBuiltin::Valuer::HideChars(a.openId);
}

// The file the scene manager reads for a scene name.
std::string ScenePath(const std::string& name) {
    // The suffix is six characters long, so "Launch" becomes the root plus "Scene/Launch.scene",
    // "a.scene" (seven) is taken as a path already, and a bare ".scene" is treated as a name.
    if (name.size() > 6 && name.ends_with(".scene")) return name;
    return std::string(engine::AssetPaths::kRoot) + "Scene/" + name + ".scene";
}

// Shared between the flow and the timed login, because the flow may time out and finish while the
// login is still running and has yet to write its answer.
struct LoginOutcome {
    std::optional<kit::Account> account;
    bool completed = false;
};

} // namespace

void TapTapLoginSceneController::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    m_LaunchSceneName = d.value("launchSceneName", m_LaunchSceneName);
    if (auto it = d.find("loginTimeout"); it != d.end() && it->is_number()) m_LoginTimeout = it->get<float>();
    if (auto it = d.find("maxRetryCount"); it != d.end() && it->is_number_integer()) m_MaxRetryCount = it->get<int>();
    m_AllowSkipLogin = d.value("allowSkipLogin", m_AllowSkipLogin);
    if (auto it = d.find("loginButton"); it != d.end()) m_LoginButton = ctx.ResolveComponent<engine::Button>(*it);
    if (auto it = d.find("skipButton"); it != d.end()) m_SkipButton = ctx.ResolveComponent<engine::Button>(*it);
    if (auto it = d.find("statusText"); it != d.end()) m_StatusText = ctx.ResolveComponent<engine::Text>(*it);
}

void TapTapLoginSceneController::Awake() {
    engine::Ref<TapTapLoginSceneController> self(this);
    if (engine::Button* b = m_LoginButton.Get())
        m_LoginListener = b->OnClick().AddListener([self] {
            if (auto* c = self.Get()) c->OnLoginButtonClick();
        });
    if (engine::Button* b = m_SkipButton.Get())
        m_SkipListener = b->OnClick().AddListener([self] {
            if (auto* c = self.Get()) c->OnSkipLoginButtonClick();
        });
}

void TapTapLoginSceneController::OnDestroy() {
    if (engine::Button* b = m_LoginButton.Get()) b->OnClick().RemoveListener(m_LoginListener);
    if (engine::Button* b = m_SkipButton.Get()) b->OnClick().RemoveListener(m_SkipListener);
}

void TapTapLoginSceneController::EnsureEventSystem() {
    if (engine::EventSystem::Current()) return;
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    Log::Info("[TapTapLoginScene] 场景中没有 EventSystem，已自动创建");
}

void TapTapLoginSceneController::Start() {
    // At start rather than at wake-up: a scene's objects wake one root after the other, so an
    // event system listed after this object is not there yet when this one wakes.
    EnsureEventSystem();
    if (m_LoginFlowStarted) return;
    m_LoginFlowStarted = true;
    StartRoutine(LoginFlowCoroutine());
}

engine::Routine TapTapLoginSceneController::LoginFlowCoroutine() {
    Log::Info("[TapTapLoginScene] 开始登录流程...");
    ShowStatus(kLoggingIn);
    // The clock starts before initialisation, so that step and the 0.5 s pause count towards
    // loginTimeout. LoginWithTimeoutCoroutine starts its own clock later.
    const double start = engine::Time::ElapsedTime();
    const bool initialized = TapTapLoginManager::Instance()->Initialize();
    if (!initialized) Log::Warning("[TapTapLoginScene] SDK 初始化失败，将尝试继续登录流程...");

    co_await engine::WaitSeconds(0.5f);

    if (!initialized) {
        Log::Warning("[TapTapLoginScene] SDK 初始化失败，跳过登录直接进入游戏");
        Log::Info("[TapTapLoginScene] 切换到 Launch 场景（未登录状态）");
        ShowStatus(kEntering);
        SwitchToLaunchScene();
        co_return;
    }

    auto outcome = std::make_shared<LoginOutcome>();
    // Started, not awaited: awaiting it would hold the flow until the login ends, with no way to
    // give up at the time limit.
    StartRoutine(LoginWithTimeoutCoroutine([outcome](const std::optional<kit::Account>& a) {
        outcome->account = a;
        outcome->completed = true;
    }));
    // The outcome is looked at about every 0.5 s, so an answer that comes 0.1 s after one look
    // waits about 0.4 s for the next, and the limit can be overrun by about one step.
    while (!outcome->completed && engine::Time::ElapsedTime() - start < m_LoginTimeout)
        co_await engine::WaitSeconds(0.5f);

    // Tested before the clock, so an account that arrives during the last wait still counts as a
    // login, even past the limit.
    if (TapTapLoginManager::IsValidAccount(outcome->account)) {
        Log::Info("[TapTapLoginScene] 登录成功，OpenId={0}，切换到 Launch 场景", Masked(*outcome->account));
        ShowStatus(kLoggedIn);
        SwitchToLaunchScene();
        co_return;
    }
    // The platform's login screen may still be up after a time-out; the game goes on anyway.
    if (engine::Time::ElapsedTime() - start >= m_LoginTimeout)
        Log::Warning("[TapTapLoginScene] 登录超时（{0}秒），将进入游戏", m_LoginTimeout);
    else
        Log::Warning("[TapTapLoginScene] 登录失败，将进入游戏");
    Log::Info("[TapTapLoginScene] 切换到 Launch 场景（未登录状态）");
    ShowStatus(kEntering);
    SwitchToLaunchScene();
}

engine::Routine TapTapLoginSceneController::LoginWithTimeoutCoroutine(
    std::function<void(const std::optional<kit::Account>&)> onComplete) {
    const double start = engine::Time::ElapsedTime();
    int attempts = 0;
    auto withinLimit = [&] { return engine::Time::ElapsedTime() - start < m_LoginTimeout; };
    for (;;) {
        // Both limits are tested only between attempts: one that begins at 29 s of 30 runs to its
        // end. A maxRetryCount of 0 or less answers none without trying.
        if (attempts >= m_MaxRetryCount || !withinLimit()) {
            onComplete(std::nullopt);
            co_return;
        }
        std::optional<kit::Account> result;
        co_await TapTapLoginManager::Instance()->AutoLoginCoroutine(
            [&result](const std::optional<kit::Account>& a) { result = a; });
        if (TapTapLoginManager::IsValidAccount(result)) {
            onComplete(result);
            co_return;
        }
        ++attempts;
        // With the default of 3, the pause follows the first and second failures ("1/3", "2/3");
        // after the third the loop goes straight back to the test at its top, which answers none.
        if (attempts < m_MaxRetryCount && withinLimit()) {
            Log::Info("[TapTapLoginScene] 登录失败，{0}秒后重试 ({1}/{2})...", 1, attempts, m_MaxRetryCount);
            co_await engine::WaitSeconds(1.f);
        }
    }
}

void TapTapLoginSceneController::OnLoginButtonClick() {
    if (m_Switching) {
        Log::Info("[TapTapLoginScene] 正在切换场景，忽略登录按钮");
        return;
    }
    TapTapLoginManager* manager = TapTapLoginManager::Instance();
    // The result is not needed here: if this try fails, ManualLoginCoroutine sees it, tries once
    // more and waits 0.5 s before the login.
    if (!manager->IsInitialized()) manager->Initialize();
    ShowStatus(kLoggingIn);
    StartRoutine(ManualLoginCoroutine());
}

engine::Routine TapTapLoginSceneController::ManualLoginCoroutine() {
    if (!TapTapLoginManager::Instance()->IsInitialized()) {
        TapTapLoginManager::Instance()->Initialize();
        co_await engine::WaitSeconds(0.5f);
    }
    std::optional<kit::Account> result;
    co_await TapTapLoginManager::Instance()->LoginCoroutine(
        std::nullopt, [&result](const std::optional<kit::Account>& a) { result = a; });
    if (TapTapLoginManager::IsValidAccount(result)) {
        Log::Info("[TapTapLoginScene] 手动登录成功，OpenId={0}，切换到 Launch 场景", Masked(*result));
        ShowStatus(kLoggedIn);
    } else {
        Log::Warning("[TapTapLoginScene] 手动登录失败，将进入游戏");
        ShowStatus(kEntering);
    }
    SwitchToLaunchScene();
}

void TapTapLoginSceneController::OnSkipLoginButtonClick() {
    if (!m_AllowSkipLogin) {
        Log::Warning("[TapTapLoginScene] 跳过登录功能已禁用");
        return;
    }
    if (m_Switching) {
        Log::Info("[TapTapLoginScene] 正在切换场景，忽略跳过按钮");
        return;
    }
    Log::Info("[TapTapLoginScene] 用户选择跳过登录，直接进入游戏");
    ShowStatus(kEntering);
    SwitchToLaunchScene();
}

void TapTapLoginSceneController::SwitchToLaunchScene() {
    if (m_Switching) {
        Log::Info("[TapTapLoginScene] 已在切换到场景 " + m_LaunchSceneName + "，忽略重复的切换请求");
        return;
    }
    // Set before the first step that can fail, so a request made during the load is turned away.
    // The automatic flow, the manual login and the skip button can all get here.
    m_Switching = true;
    SetButtonsInteractable(false);
    const std::string name = m_LaunchSceneName;
    Log::Info("[TapTapLoginScene] 切换到场景：" + name);
    // Built now and copied into the callback, which may run when the controller and its
    // m_LaunchSceneName no longer exist.
    const std::string failed = "[TapTapLoginScene] 场景 '" + name + "' 不存在或加载失败";
    // A missing file is caught here, without starting a load; a load that fails later comes back
    // through op.Failed().
    if (!engine::AssetPaths::Exists(ScenePath(name))) {
        Log::Error(failed);
        ReopenAfterFailedSwitch();
        return;
    }
    auto load = engine::Engine::Current()->Scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    engine::Ref<TapTapLoginSceneController> self(this);
    load->OnCompleted([self, failed](engine::AsyncOperation& op) {
        if (op.Failed()) {
            Log::Error(failed);
            if (auto* c = self.Get()) c->ReopenAfterFailedSwitch();
            return;
        }
        Log::Info("[TapTapLoginScene] 场景切换完成");
    });
}

void TapTapLoginSceneController::ReopenAfterFailedSwitch() {
    // The player would otherwise face dead buttons on a screen that never leaves.
    m_Switching = false;
    // With m_Switching cleared, the next request, from a button or from a flow still running,
    // starts a fresh load. m_LoginFlowStarted stays set, so the automatic flow is not begun again.
    SetButtonsInteractable(true);
}

void TapTapLoginSceneController::SetButtonsInteractable(bool interactable) {
    if (engine::Button* b = m_LoginButton.Get()) b->SetInteractable(interactable);
    if (engine::Button* b = m_SkipButton.Get()) b->SetInteractable(interactable);
}

void TapTapLoginSceneController::ShowStatus(const std::string& text) {
    if (engine::Text* t = m_StatusText.Get()) t->SetText(text);
}

} // namespace startup
