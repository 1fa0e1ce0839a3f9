// The game's exit sequence as the game module sets it up: the sign-in and online-time model is
// made again after the release and saved with its own save, which stamps the save time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "data/models/LocalDateTime.h"
#include "data/models/ModelClock.h"
#include "data/models/SignInRewardDataModel.h"
#include "engine/core/GameObject.h"
#include "framework/event/EventComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/setting/SettingComponent.h"
#include "game/GameModule.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/host/GF.h"
#include "support/ShellTestSupport.h"

using namespace std::chrono_literals;

namespace {

class ExitSaveTest : public shell_test::ShellTest {
protected:
    ExitSaveTest() {
        game::RegisterGameTypes();
        data::ModelClock::SetSource([this] { return now; });
        BuildRoot();
        settings = AddOn<framework::SettingComponent>(root, "Setting");
        registry = AddOn<shell::DataModelComponent>(root, "DataModel");
        AddOn<shell::GF>(root, "Extension");
        log.ExpectError("GF: the extension object has no StaticUIComponent.");
        Step();
    }
    ~ExitSaveTest() override {
        data::ModelClock::SetSource(nullptr);
        // Before the store goes: the sign-in model stays registered after the quit.
        registry->ReleaseAll();
        engine::GameObject::DestroyImmediate(root);
        framework::ReferencePool::ClearAll();
    }

    shell_test::TempPrefs prefs;
    std::chrono::system_clock::time_point now = std::chrono::sys_days{std::chrono::year{2024} / 6 / 1} + 9h;
    framework::SettingComponent* settings = nullptr;
    shell::DataModelComponent* registry = nullptr;
};

TEST_F(ExitSaveTest, TheQuitSavesTheSignInModelAgainWithItsSaveTime) {
    auto* model = registry->GetOrCreate<data::SignInRewardDataModel>();
    ASSERT_TRUE(model->SignIn());
    model->UpdateOnlineTime(42);
    now += 90s;
    const std::string quitAt = data::LocalDateTime::FromUtc(now).ToText();

    E().SendApplicationQuit();

    EXPECT_TRUE(registry->HasDataModel<data::SignInRewardDataModel>()) << "made again after the release";
    const std::string onDisk = prefs.OnDisk().GetString("SignInRewardDataModel");
    EXPECT_NE(onDisk.find(R"("m_LastSaveTime":")" + quitAt + "\""), std::string::npos) << onDisk;
    EXPECT_NE(onDisk.find(R"("m_TotalOnlineTime":42.0)"), std::string::npos) << "the play time reached storage";
    EXPECT_NE(onDisk.find(R"("m_SignedDays":[1])"), std::string::npos);
}

} // namespace
