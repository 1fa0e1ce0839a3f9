#pragma once
// The account login: wraps the account platform (kit/account) for the login scene. It
// initialises the platform once, logs the player in automatically (restoring the account the
// platform still holds, else asking for a login), offers a manual login, a logout and account
// queries, and announces outcomes through static events. The login never gates the game.
//
// One persistent object "TapTapLoginManager" holds the manager for the whole run: Instance()
// makes it on first use; a manager placed in a scene becomes the instance when none exists and
// otherwise destroys its own object. The credentials and region come from the application
// settings (AppSettings), never from the code, and are never logged; the scene may set
// "enableLog" (default true), which asks for the platform's own log lines in development builds.
// The platform is kit::AccountPlatform::Current(); when none is installed, Initialize installs
// the local account platform on the data folder with the settings' delay.
//
// Routines (run them with StartRoutine or co_await them from a routine): each calls its
// onComplete exactly once, with an account or none, unless the routine is stopped first. Waits
// run on scaled time; pending platform answers are checked once a frame, the first time at once.
//   GetCurrentAccountCoroutine  the platform's account now (none, silently, before Initialize)
//   RestoreAccountCoroutine     0.3 s, then the platform's account
//   LoginCoroutine              0.3 s, then a login with the scopes (none: "basic_info",
//                               "public_profile"); an account counts only with an open id
//   AutoLoginCoroutine          0.5 s, restore; a valid account ends it, else a login. While
//                               one runs, another only answers the current account. Its
//                               in-progress mark clears at the end, also when stopped midway.
//   IsLoggedInCoroutine         whether the current account is valid
// A valid account exists and has a non-empty open id. Open ids are logged masked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIEvent.h"
#include "kit/account/AccountPlatform.h"

namespace startup {

class TapTapLoginManager final : public engine::Behaviour {
public:
    using AccountCallback = std::function<void(const std::optional<kit::Account>&)>;
    static constexpr const char* kObjectName = "TapTapLoginManager";
    static constexpr const char* kEmptyAccountText = "TapTapLogin 返回空账号（可能取消登录或初始化失败）";

    TapTapLoginManager() = default;
    TapTapLoginManager(const TapTapLoginManager&) = delete;

    // The manager, made (on a new persistent object) when there is none.
    static TapTapLoginManager* Instance();
    static bool IsValidAccount(const std::optional<kit::Account>& account) {
        return account && !account->openId.empty();
    }

    bool IsInitialized() const { return m_Initialized; }
    bool IsAutoLoginInProgress() const { return m_AutoLoginInProgress; }
    // True when the platform is initialised (now or before). False, with an error line, for a
    // blank client id or a platform that failed (a later call may try again).
    bool Initialize();

    engine::Routine AutoLoginCoroutine(AccountCallback onComplete);
    engine::Routine LoginCoroutine(std::optional<std::vector<std::string>> scopes, AccountCallback onComplete);
    engine::Routine RestoreAccountCoroutine(AccountCallback onComplete);
    engine::Routine GetCurrentAccountCoroutine(AccountCallback onComplete);
    engine::Routine IsLoggedInCoroutine(std::function<void(bool)> onComplete);
    // Signs out when initialised (a platform fault is only a warning); OnLogout always follows.
    void Logout();

    // Nothing in the game listens; they are there for whoever needs the account.
    static engine::UIEvent<const kit::Account&> OnLoginSuccess;
    static engine::UIEvent<const std::string&> OnLoginFailed;
    static engine::UIEvent<> OnLogout;
    static engine::UIEvent<const kit::Account&> OnAccountRestored;
    static engine::UIEvent<> OnInitialized;

    void Awake() override;
    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    // Turns a pending answer into a callback: none for a fault or a cancel, with their lines.
    static engine::Routine WaitForTask(kit::AccountResult task, AccountCallback onComplete);
    void LoadSettings();

    std::string m_ClientId;
    std::string m_ClientToken;
    std::string m_ClientPublicKey;
    kit::AccountRegion m_Region = kit::AccountRegion::MainlandChina;
    bool m_EnableLog = true;
    float m_LocalDelay = 0.4f;

    bool m_Initialized = false;
    bool m_AutoLoginInProgress = false;
    std::shared_ptr<kit::IAccountPlatform> m_Platform;
};

} // namespace startup
