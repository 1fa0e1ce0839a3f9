/*
 * Plays back prepared answers and records the calls made. Login and the current-account query each
 * take an answer from their own queue, or their fallback once it is empty, and pass it to one
 * shared routine that turns it into a pending result. Calls are recorded before a scripted failure
 * is thrown, so failed ones count too.
 */
#include "kit/account/ScriptedAccountPlatform.h"

#include "engine/core/Time.h"

namespace kit {

void ScriptedAccountPlatform::Init(const AccountOptions& options) {
    m_InitCalls.push_back(options);
    if (m_InitFailures > 0) {
        --m_InitFailures;
        throw AccountPlatformError(m_InitError);
    }
}

AccountResult ScriptedAccountPlatform::Login(const std::vector<std::string>& scopes) {
    m_LoginCalls.push_back(scopes);
    Answer a = m_LoginFallback;
    if (!m_Logins.empty()) {
        a = std::move(m_Logins.front());
        m_Logins.pop_front();
    }
    return Play(a);
}

AccountResult ScriptedAccountPlatform::CurrentAccount() {
    ++m_CurrentCalls;
    Answer a = m_CurrentFallback;
    if (!m_Currents.empty()) {
        a = std::move(m_Currents.front());
        m_Currents.pop_front();
    }
    return Play(a);
}

void ScriptedAccountPlatform::Logout() {
    ++m_LogoutCalls;
    if (!m_LogoutError.empty()) throw AccountPlatformError(m_LogoutError);
}

AccountResult ScriptedAccountPlatform::Play(const Answer& a) {
    PendingSource<std::optional<Account>> source;
    // Holds its own copy of the answer, because the poll outlives the caller's local one.
    auto end = [a](PendingSource<std::optional<Account>>& s) {
        switch (a.kind) {
        case Answer::Kind::Account:
            s.SetResult(a.account);
            break;
        case Answer::Kind::None:
            s.SetResult(std::nullopt);
            break;
        case Answer::Kind::Faulted:
            s.SetError(a.error);
            break;
        case Answer::Kind::Cancelled:
            s.SetCancelled();
            break;
        case Answer::Kind::Never:
            break;
        }
    };
    if (a.kind == Answer::Kind::Never) return source.Result();
    if (a.frames <= 0) {
        end(source);
        return source.Result();
    }
    const int64_t due = engine::Time::FrameCount() + a.frames;
    // Three frames asked for at frame 10 keep the result pending until the first status check at
    // frame 13 or later.
    source.SetPoll([due, end](PendingSource<std::optional<Account>>& s) {
        if (engine::Time::FrameCount() >= due) end(s);
    });
    return source.Result();
}

} // namespace kit
