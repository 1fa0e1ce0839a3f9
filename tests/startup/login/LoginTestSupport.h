#pragma once
// The login tests' ground: a scripted account platform installed for the test, application
// settings with test credentials, and a behaviour to host routines.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "kit/account/ScriptedAccountPlatform.h"
#include "startup/host/AppSettings.h"
#include "startup/login/TapTapLoginManager.h"
#include "support/TestSupport.h"

namespace login_test {

using Answer = kit::ScriptedAccountPlatform::Answer;

constexpr const char* kClientId = "abcdefghij01234567";
constexpr const char* kClientToken = "SecretToken0123456789SecretToken01234567";

class RoutineHost final : public engine::Behaviour {};

// What a routine handed to its callback, and when.
struct Answers {
    std::vector<std::optional<kit::Account>> accounts;
    std::vector<double> times;
    startup::TapTapLoginManager::AccountCallback Callback() {
        return [this](const std::optional<kit::Account>& a) {
            accounts.push_back(a);
            times.push_back(engine::Time::ElapsedTime());
        };
    }
    int Count() const { return static_cast<int>(accounts.size()); }
};

class LoginTest : public testing_support::EngineTest {
protected:
    LoginTest() : platform(std::make_shared<kit::ScriptedAccountPlatform>()) {
        kit::AccountPlatform::Install(platform);
        UseCredentials(kClientId, kClientToken);
    }
    ~LoginTest() override {
        kit::AccountPlatform::Install(nullptr);
        startup::AppSettings::SetInstance(nullptr);
    }

    // Settings for managers made from now on.
    void UseCredentials(std::string id, std::string token, std::string publicKey = {},
                        kit::AccountRegion region = kit::AccountRegion::MainlandChina) {
        auto s = std::make_unique<startup::AppSettings>();
        s->TapTapClientId = std::move(id);
        s->TapTapClientToken = std::move(token);
        s->TapTapClientPublicKey = std::move(publicKey);
        s->TapTapRegion = region;
        startup::AppSettings::SetInstance(std::move(s));
    }
    RoutineHost* Host() {
        if (!m_Host) m_Host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
        return m_Host;
    }
    // Steps 1/60 s frames until the time has passed.
    void RunFor(double seconds) {
        const double end = E().Time().time + seconds;
        while (E().Time().time < end - 1e-9) Step(1, 1.0 / 60);
    }
    void ExpectNeverLogged(const std::string& secret) {
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    std::shared_ptr<kit::ScriptedAccountPlatform> platform;

private:
    RoutineHost* m_Host = nullptr;
};

} // namespace login_test
