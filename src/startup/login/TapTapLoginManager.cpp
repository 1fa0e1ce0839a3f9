/*
 * Puts one shared manager in front of the account platform and turns its pending answers into
 * callbacks. Awake claims the single instance and copies the settings; Initialize then picks or
 * installs a platform and sets the mark that the account routines check before they ask it
 * anything. Account queries and logins go through Ask, which turns an exception into a faulted
 * answer, and WaitForTask, which polls that answer and reports an account or none.
 * AutoLoginCoroutine chains the restore and login routines. The routines that ask the platform
 * hold their own reference to it, since the manager can be destroyed while they wait.
 */
#include "startup/login/TapTapLoginManager.h"

#include <nlohmann/json.hpp>

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/FrameworkLog.h"
#include "kit/account/LocalAccountPlatform.h"
#include "startup/host/AppSettings.h"
#include "startup/utility/UtilityBuiltin.h"

namespace startup {

using framework::Log;
using Valuer = UtilityBuiltin::Valuer;

engine::UIEvent<const kit::Account&> TapTapLoginManager::OnLoginSuccess;
engine::UIEvent<const std::string&> TapTapLoginManager::OnLoginFailed;
engine::UIEvent<> TapTapLoginManager::OnLogout;
engine::UIEvent<const kit::Account&> TapTapLoginManager::OnAccountRestored;
engine::UIEvent<> TapTapLoginManager::OnInitialized;

namespace {

engine::Ref<TapTapLoginManager> s_Instance;

// The platform's own log lines are for developers: debug builds only, like a development build.
#ifdef NDEBUG
constexpr bool kDevelopmentBuild = false;
#else
constexpr bool kDevelopmentBuild = true;
#endif

bool IsBlank(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}

// A platform call that throws becomes a faulted answer, so a routine never dies of it.
template <class F> kit::AccountResult Ask(F&& call) {
    try {
        return call();
    } catch (const std::exception& e) {
        return kit::AccountResult::FromError(e.what());
    }
}

} // namespace

TapTapLoginManager* TapTapLoginManager::Instance() {
    if (TapTapLoginManager* m = s_Instance.Get()) return m;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    return go->AddComponent<TapTapLoginManager>(); // Awake makes it the instance and keeps it
}

void TapTapLoginManager::Awake() {
    // A second manager takes its whole object with it and returns before it loads any settings;
    // the first one stays the instance.
    if (TapTapLoginManager* other = s_Instance.Get(); other && other != this) {
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    s_Instance = this;
    if (!GetGameObject()->GetParent()) engine::GameObject::DontDestroyOnLoad(GetGameObject());
    LoadSettings();
}

void TapTapLoginManager::OnDestroy() {
    // A duplicate that Awake destroyed also ends up here and must not clear the reference to the
    // real instance.
    if (s_Instance.Get() == this) s_Instance.Reset();
}

void TapTapLoginManager::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    m_EnableLog = data.value("enableLog", m_EnableLog);
}

void TapTapLoginManager::LoadSettings() {
    const AppSettings* s = AppSettings::Instance();
    if (!s) return; // already reported; the blank client id then stops the login
    m_ClientId = s->TapTapClientId;
    m_ClientToken = s->TapTapClientToken;
    m_ClientPublicKey = s->TapTapClientPublicKey;
    m_Region = s->TapTapRegion;
    m_LocalDelay = s->LocalAccountDelay;
}

// Each return of false leaves m_Initialized unset, so a later call goes through the steps again.
bool TapTapLoginManager::Initialize() {
    if (m_Initialized) {
        Log::Info("[TapTapLogin] SDK 已初始化，跳过重复初始化");
        return true;
    }
    if (IsBlank(m_ClientId)) {
        Log::Error("[TapTapLogin] clientId 为空，初始化失败");
        return false;
    }
    if (IsBlank(m_ClientToken)) Log::Warning("[TapTapLogin] 未配置 clientToken（移动端将继续初始化）");

    kit::AccountOptions options;
    options.clientId = m_ClientId;
    options.clientToken = m_ClientToken;
    if (!IsBlank(m_ClientPublicKey)) options.clientPublicKey = m_ClientPublicKey;
    options.region = m_Region;
    options.preferredLanguage = "auto";
    // With enableLog true, a release build outside the editor still yields false, while the same
    // build in the editor yields true.
    options.enableLog = m_EnableLog && (kDevelopmentBuild || engine::Application::IsEditor());

    m_Platform = kit::AccountPlatform::Current();
    if (!m_Platform) {
        m_Platform =
            std::make_shared<kit::LocalAccountPlatform>(engine::Application::PersistentDataPath(), m_LocalDelay);
        kit::AccountPlatform::Install(m_Platform);
    }
    try {
        m_Platform->Init(options);
    } catch (const std::exception& e) {
        Log::Error("[TapTapLogin] SDK 初始化失败：{0}", std::string(e.what()));
        return false;
    }
    // Set before the event, so a listener that calls back into the manager finds it ready, and a
    // nested Initialize returns at once.
    m_Initialized = true;
    OnInitialized.Invoke();
    Log::Info("[TapTapLogin] SDK 初始化完成");
    return true;
}

// Static, with its arguments taken by value, so it keeps what it needs in its own frame and can
// outlive the manager. Value is read only after a fault and a cancel are ruled out.
engine::Routine TapTapLoginManager::WaitForTask(kit::AccountResult task, AccountCallback onComplete) {
    while (!task.IsCompleted()) co_await engine::NextFrame();
    if (task.IsFaulted()) {
        Log::Error("[TapTapLogin] Task 异常：{0}", task.Error());
        onComplete(std::nullopt);
    } else if (task.IsCancelled()) {
        Log::Warning("[TapTapLogin] Task 被取消");
        onComplete(std::nullopt);
    } else {
        onComplete(task.Value());
    }
}

engine::Routine TapTapLoginManager::GetCurrentAccountCoroutine(AccountCallback onComplete) {
    if (!m_Initialized) {
        onComplete(std::nullopt);
        co_return;
    }
    auto platform = m_Platform;
    co_await WaitForTask(Ask([&] { return platform->CurrentAccount(); }), std::move(onComplete));
}

engine::Routine TapTapLoginManager::RestoreAccountCoroutine(AccountCallback onComplete) {
    if (!m_Initialized) {
        Log::Warning("[TapTapLogin] RestoreAccountCoroutine 调用时 SDK 未初始化");
        onComplete(std::nullopt);
        co_return;
    }
    // Taken before the wait: the manager may be destroyed during it, and from here on the routine
    // touches no member.
    auto platform = m_Platform;
    co_await engine::WaitSeconds(0.3f);
    std::optional<kit::Account> result;
    co_await WaitForTask(Ask([&] { return platform->CurrentAccount(); }),
                         [&result](const std::optional<kit::Account>& a) { result = a; });
    if (IsValidAccount(result)) Log::Info("[TapTapLogin] 恢复账号成功，OpenId={0}", Valuer::HideChars(result->openId));
    // Passes on whatever came back, even an account with an empty open id, so the caller tests it
    // with IsValidAccount.
    onComplete(result);
}

engine::Routine TapTapLoginManager::LoginCoroutine(std::optional<std::vector<std::string>> scopes,
                                                   AccountCallback onComplete) {
    if (!m_Initialized) {
        Log::Warning("[TapTapLogin] LoginCoroutine 调用时 SDK 未初始化");
        onComplete(std::nullopt);
        co_return;
    }
    auto platform = m_Platform;
    co_await engine::WaitSeconds(0.3f);
    const std::vector<std::string> use = scopes ? *scopes : std::vector<std::string>{"basic_info", "public_profile"};
    std::optional<kit::Account> result;
    co_await WaitForTask(Ask([&] { return platform->Login(use); }),
                         [&result](const std::optional<kit::Account>& a) { result = a; });
    // An account without an open id is no login, whatever the platform says.
    if (IsValidAccount(result)) {
        Log::Info("[TapTapLogin] 登录成功，OpenId={0}", Valuer::HideChars(result->openId));
        OnLoginSuccess.Invoke(*result);
        onComplete(result);
    } else {
        // A fault, a cancel and an account without an open id all end here with the same text for
        // OnLoginFailed; WaitForTask has already logged which of the first two it was. The early
        // return for an uninitialised manager raises no event.
        Log::Warning(std::string("[TapTapLogin] ") + kEmptyAccountText);
        OnLoginFailed.Invoke(kEmptyAccountText);
        onComplete(std::nullopt);
    }
}

engine::Routine TapTapLoginManager::AutoLoginCoroutine(AccountCallback onComplete) {
    // Leaves the mark alone, as it belongs to the routine that set it. A second caller gets the
    // current account, possibly none, and starts no login.
    if (m_AutoLoginInProgress) {
        co_await GetCurrentAccountCoroutine(std::move(onComplete));
        co_return;
    }
    if (!m_Initialized) {
        Log::Warning("[TapTapLogin] AutoLoginCoroutine 调用时 SDK 未初始化，请先调用 Initialize");
        onComplete(std::nullopt);
        co_return;
    }
    // Set after the early returns, so they never clear a mark they did not set. It is still set
    // while the callbacks below run.
    m_AutoLoginInProgress = true;
    // Cleared when the routine ends and when it is stopped midway; the manager may be gone by then.
    engine::Ref<TapTapLoginManager> self(this);
    engine::ScopeExit clearMark([self] {
        if (TapTapLoginManager* m = self.Get()) m->m_AutoLoginInProgress = false;
    });
    co_await engine::WaitSeconds(0.5f);
    if (!self) {
        onComplete(std::nullopt);
        co_return;
    }
    std::optional<kit::Account> restored;
    co_await RestoreAccountCoroutine([&restored](const std::optional<kit::Account>& a) { restored = a; });
    if (IsValidAccount(restored)) {
        OnAccountRestored.Invoke(*restored);
        onComplete(restored);
        co_return;
    }
    // The restore takes 0.3 s plus the platform's answer, during which the manager may go, so it
    // is tested again before LoginCoroutine reads its members.
    if (!self) {
        onComplete(std::nullopt);
        co_return;
    }
    // The waits add up: 0.5 s here, 0.3 s in the restore and 0.3 s in the login make 1.1 s before
    // the platform is asked to log in, plus the time its restore answer takes.
    co_await LoginCoroutine(std::nullopt, std::move(onComplete));
}

engine::Routine TapTapLoginManager::IsLoggedInCoroutine(std::function<void(bool)> onComplete) {
    std::optional<kit::Account> current;
    co_await GetCurrentAccountCoroutine([&current](const std::optional<kit::Account>& a) { current = a; });
    onComplete(IsValidAccount(current));
}

// m_Initialized stays set, so another login can follow without a new Initialize.
void TapTapLoginManager::Logout() {
    if (m_Initialized && m_Platform) {
        try {
            m_Platform->Logout();
        } catch (const std::exception& e) {
            Log::Warning("[TapTapLogin] Logout 异常：{0}", std::string(e.what()));
        }
    }
    OnLogout.Invoke();
}

} // namespace startup
