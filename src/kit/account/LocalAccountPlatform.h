#pragma once
// The desktop's account platform: one local account kept in the data folder, so the whole
// login road runs for real without a phone. Every answer comes after a short delay of real
// time (polled on the main loop), as a remote platform's would.
//
//   Login        signs the local account in, making it (with a fresh random open id) on the
//                first login; faulted when the account file can't be written
//   CurrentAccount  the local account while it is signed in, else none
//   Logout       signs it out; the open id is kept for the next login
//
// The file is "local_account.json" in the folder, a preference store (see PlayerPrefs.h): it
// is replaced atomically and a corrupt one is moved aside, never silently overwritten. An open
// id in it that is not 8 to 64 letters and digits counts as no account. Before Init, Login and
// CurrentAccount answer faulted. Nothing the platform logs holds the credentials.
#include <string>

#include "kit/account/AccountPlatform.h"

namespace kit {

class LocalAccountPlatform final : public IAccountPlatform {
public:
    static constexpr const char* kFileName = "local_account.json";

    // folder: where the account file lives; delaySeconds: real seconds before each answer
    // (negative counts as 0). Answers need a running engine's clock unless the delay is 0.
    LocalAccountPlatform(std::string folder, float delaySeconds);

    // Throws AccountPlatformError when the folder is empty or not a folder.
    void Init(const AccountOptions& options) override;
    AccountResult Login(const std::vector<std::string>& scopes) override;
    AccountResult CurrentAccount() override;
    // Throws AccountPlatformError when the account file can't be written.
    void Logout() override;

    float DelaySeconds() const { return m_Delay; }
    std::string FilePath() const;

private:
    AccountResult Later(bool login) const;

    std::string m_Folder;
    float m_Delay;
    bool m_Initialized = false;
    bool m_EnableLog = false;
};

} // namespace kit
