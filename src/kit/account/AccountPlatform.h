#pragma once
// The account platform: the service that signs the player in (TapTap on the phone, a local
// account on the desktop, a script in tests). The game only ever needs the account's open id.
//
//   Init(options)        prepares the platform; throws AccountPlatformError when it can't
//   Login(scopes)        pending, then the account, none, faulted or cancelled (the player
//                        closed the platform's login screen)
//   CurrentAccount()     pending, then the account still signed in, or none
//   Logout()             signs out; throws AccountPlatformError when it can't
//
// Results are polled on the main loop (see PendingResult.h); no platform calls back on a
// thread of its own. The process has one current platform: the app or a test installs it,
// and the login manager installs the local one when nobody did.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/account/PendingResult.h"

namespace kit {

struct Account {
    std::string openId;
    std::string name;
};

// An account or none.
using AccountResult = PendingResult<std::optional<Account>>;

enum class AccountRegion { MainlandChina, Overseas };

// "MainlandChina" or "Overseas"; nothing for other texts.
std::optional<AccountRegion> ParseAccountRegion(std::string_view text);

struct AccountOptions {
    std::string clientId;
    std::string clientToken;
    std::optional<std::string> clientPublicKey; // none when the app has no key
    AccountRegion region = AccountRegion::MainlandChina;
    std::string preferredLanguage = "auto";
    bool enableLog = false; // the platform's own log lines
};

class AccountPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IAccountPlatform {
public:
    virtual ~IAccountPlatform() = default;
    virtual void Init(const AccountOptions& options) = 0;
    virtual AccountResult Login(const std::vector<std::string>& scopes) = 0;
    virtual AccountResult CurrentAccount() = 0;
    virtual void Logout() = 0;
};

class AccountPlatform {
public:
    // The installed platform; nullptr when none is.
    static std::shared_ptr<IAccountPlatform> Current();
    // Replaces the platform (nullptr removes it). Results already handed out keep running.
    static void Install(std::shared_ptr<IAccountPlatform> platform);
};

} // namespace kit
