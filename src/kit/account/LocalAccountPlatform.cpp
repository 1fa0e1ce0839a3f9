/*
 * Answers account requests from a preference file that is opened afresh for each request. Login
 * and the current-account query share one path, which builds a pending result and, when it falls
 * due, reads the file, updates it for a login and ends the result. Logout works on the file at
 * once, without the delay. Init has to succeed first: until then both requests answer with an
 * error and a logout does nothing.
 */
#include "kit/account/LocalAccountPlatform.h"

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"

namespace kit {

namespace {

constexpr const char* kOpenIdKey = "OpenId";
constexpr const char* kNameKey = "Name";
constexpr const char* kSignedInKey = "SignedIn";
constexpr const char* kDefaultName = "本地玩家";

bool IsValidOpenId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

std::string NewOpenId() {
    std::random_device device;
    std::mt19937_64 rng((static_cast<uint64_t>(device()) << 32) ^ device());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    // The low four bits pick one digit, so a draw ending in 1011 gives 'b'; 32 rounds make an id
    // that IsValidOpenId accepts.
    for (int i = 0; i < 32; ++i) id.push_back(kDigits[rng() & 15]);
    return id;
}

// A missing or invalid id leaves account empty and signedIn false, whatever flag the file holds,
// so signedIn implies an account.
struct Stored {
    engine::PreferenceStore store;
    std::optional<Account> account; // the stored account, signed in or not
    bool signedIn = false;

    explicit Stored(const std::string& file) : store(file) {
        store.Load();
        std::string id = store.GetString(kOpenIdKey);
        if (id.empty()) return;
        if (!IsValidOpenId(id)) {
            engine::Log::Warning("[LocalAccount] 本地账号的 OpenId 无效，按未登录处理");
            return;
        }
        account = Account{id, store.GetString(kNameKey, kDefaultName)};
        signedIn = store.GetBool(kSignedInKey);
    }
};

void Note(bool enabled, std::string_view line) {
    if (enabled) engine::Log::Info(line);
}

} // namespace

LocalAccountPlatform::LocalAccountPlatform(std::string folder, float delaySeconds)
    : m_Folder(std::move(folder)), m_Delay(delaySeconds > 0.f ? delaySeconds : 0.f) {}

std::string LocalAccountPlatform::FilePath() const {
    return (std::filesystem::path(m_Folder) / kFileName).string();
}

void LocalAccountPlatform::Init(const AccountOptions& options) {
    std::error_code ec;
    if (m_Folder.empty()) throw AccountPlatformError("the local account platform has no data folder");
    // With the error code passed in, a failed lookup gives false instead of a filesystem
    // exception, so callers have just one error type to catch here.
    if (!std::filesystem::is_directory(m_Folder, ec))
        throw AccountPlatformError("the data folder " + m_Folder + " is not a folder");
    m_Initialized = true;
    m_EnableLog = options.enableLog;
    Note(m_EnableLog, "[LocalAccount] 本地账号平台已就绪");
}

AccountResult LocalAccountPlatform::Login(const std::vector<std::string>&) {
    return Later(true);
}

AccountResult LocalAccountPlatform::CurrentAccount() {
    return Later(false);
}

void LocalAccountPlatform::Logout() {
    if (!m_Initialized) return;
    Stored s(FilePath());
    if (!s.account || !s.signedIn) return;
    s.store.SetBool(kSignedInKey, false);
    if (!s.store.Save()) throw AccountPlatformError("the local account file couldn't be written");
    Note(m_EnableLog, "[LocalAccount] 已退出本地账号");
}

AccountResult LocalAccountPlatform::Later(bool login) const {
    if (!m_Initialized) return AccountResult::FromError("the local account platform is not initialised");
    PendingSource<std::optional<Account>> source;
    const double due = engine::Time::RealtimeSinceStartup() + m_Delay;
    // The answer is worked out when it is due, from the file as it is then; the poll holds
    // copies of what it needs, so it outlives the platform safely.
    auto answer = [file = FilePath(), login, log = m_EnableLog](PendingSource<std::optional<Account>>& s) {
        Stored stored(file);
        if (!login) {
            s.SetResult(stored.signedIn ? stored.account : std::nullopt);
            return;
        }
        // A returning player keeps the stored id; a new one is made when the file has none or an
        // invalid one, which it then replaces.
        if (!stored.account) {
            stored.account = Account{NewOpenId(), kDefaultName};
            stored.store.SetString(kOpenIdKey, stored.account->openId);
            stored.store.SetString(kNameKey, stored.account->name);
            Note(log, "[LocalAccount] 已创建本地账号");
        }
        stored.store.SetBool(kSignedInKey, true);
        // Saved before the result ends, so a login succeeds only after its sign-in has been
        // written.
        if (!stored.store.Save()) {
            s.SetError("the local account file couldn't be written");
            return;
        }
        Note(log, "[LocalAccount] 本地账号已登录");
        s.SetResult(stored.account);
    };
    // Without a delay the answer runs inside this call, and the caller receives a result that has
    // already ended.
    if (m_Delay <= 0.f) {
        answer(source);
        return source.Result();
    }
    // The poll runs only when the result's status is checked: with a delay of 0.5, a login asked
    // for at 10.0 is carried out at the first check from 10.5 on, and one that nobody checks never
    // touches the file.
    source.SetPoll([due, answer](PendingSource<std::optional<Account>>& s) {
        if (engine::Time::RealtimeSinceStartup() >= due) answer(s);
    });
    return source.Result();
}

} // namespace kit
