#pragma once
// An account platform that answers from a script, for tests: each Login and CurrentAccount
// takes the next queued answer (or the fallback answer when the queue is empty), and every
// call is recorded.
//
// An answer stays pending for a number of the running engine's frames (0: ended at once), then
// gives an account, none, an error or a cancel; a Never answer stays pending for good.
#include <deque>
#include <string>
#include <vector>

#include "kit/account/AccountPlatform.h"

namespace kit {

class ScriptedAccountPlatform final : public IAccountPlatform {
public:
    struct Answer {
        enum class Kind { Account, None, Faulted, Cancelled, Never };
        Kind kind = Kind::None;
        Account account;
        std::string error;
        int frames = 0;

        static Answer WithAccount(std::string openId, int frames = 0) {
            return {Kind::Account, Account{std::move(openId), "Player"}, {}, frames};
        }
        static Answer NoAccount(int frames = 0) { return {Kind::None, {}, {}, frames}; }
        static Answer Faulted(std::string error, int frames = 0) {
            return {Kind::Faulted, {}, std::move(error), frames};
        }
        static Answer Cancelled(int frames = 0) { return {Kind::Cancelled, {}, {}, frames}; }
        static Answer Never() { return {Kind::Never, {}, {}, 0}; }
    };

    // The script. Fallbacks start as NoAccount.
    void QueueLogin(Answer a) { m_Logins.push_back(std::move(a)); }
    void SetLoginFallback(Answer a) { m_LoginFallback = std::move(a); }
    void QueueCurrentAccount(Answer a) { m_Currents.push_back(std::move(a)); }
    void SetCurrentAccountFallback(Answer a) { m_CurrentFallback = std::move(a); }
    // The next `count` Init calls throw AccountPlatformError(message).
    void FailInit(int count, std::string message) {
        m_InitFailures = count;
        m_InitError = std::move(message);
    }
    // Every Logout throws AccountPlatformError(message) while it is not empty.
    void FailLogout(std::string message) { m_LogoutError = std::move(message); }

    // What was called, in order.
    const std::vector<AccountOptions>& InitCalls() const { return m_InitCalls; }
    const std::vector<std::vector<std::string>>& LoginCalls() const { return m_LoginCalls; }
    int CurrentAccountCalls() const { return m_CurrentCalls; }
    int LogoutCalls() const { return m_LogoutCalls; }

    void Init(const AccountOptions& options) override;
    AccountResult Login(const std::vector<std::string>& scopes) override;
    AccountResult CurrentAccount() override;
    void Logout() override;

private:
    static AccountResult Play(const Answer& a);

    std::deque<Answer> m_Logins;
    std::deque<Answer> m_Currents;
    Answer m_LoginFallback;
    Answer m_CurrentFallback;
    int m_InitFailures = 0;
    std::string m_InitError;
    std::string m_LogoutError;
    std::vector<AccountOptions> m_InitCalls;
    std::vector<std::vector<std::string>> m_LoginCalls;
    int m_CurrentCalls = 0;
    int m_LogoutCalls = 0;
};

} // namespace kit
