/*
 * Covers asset loads that report through callbacks, and the application configuration, which is
 * loaded the same way. A request returns before its callback runs, so the tests step the engine
 * until nothing is loading and then compare what the callbacks recorded. Files are written to a
 * temporary asset root under short paths and requested by their full asset path. The configuration
 * is one shared instance, which is cleared around each test and between two loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/resource/ResourceComponent.h"
#include "shell/ResourceExtension.h"
#include "shell/config/AppConfigs.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::LoadResourceStatus;

namespace {

class ResourceExtensionTest : public testing_support::EngineTest {
protected:
    ResourceExtensionTest() {
        resource = framework_test::AddOnChild<framework::ResourceComponent>(framework_test::MakeRoot(), "Resource");
        // Start with no configuration set, so one from another test can't stand in for the one
        // loaded here.
        shell::AppConfigs::SetInstance(nullptr);
    }
    // The instance is static and would otherwise outlive the test that loaded it.
    ~ResourceExtensionTest() override { shell::AppConfigs::SetInstance(nullptr); }
    // Steps until no asset is loading, at most 100 times, so a load that never ends fails an
    // expectation instead of hanging the run. The extra step gives callbacks still waiting for the
    // main loop a frame to run.
    void Serve() {
        for (int i = 0; i < 100 && resource->LoadingAssetCount() > 0; ++i) Step();
        Step();
    }

    framework_test::TempAssetRoot assets;
    framework::ResourceComponent* resource = nullptr;
};

TEST_F(ResourceExtensionTest, TheCallbacksOfOneLoadArriveOnTheMainLoop) {
    assets.Write("Config/Notes.txt", "肥猫");
    // The callbacks hold a reference to this list, so the loads have to be served before the test
    // returns.
    std::vector<std::string> heard;
    shell::ResourceExtension::LoadAsset(
        *resource, "Assets/ZIVAvav/Config/Notes.txt",
        [&](const std::string& name, const framework::Asset& asset, float, const void*) {
            heard.push_back("ok " + name + " " + std::string(asset.As<framework::TextAsset>()->Text()));
        },
        [&](const std::string& name, LoadResourceStatus status, const std::string&, const void*) {
            heard.push_back("failed " + name + " " + std::string(EnumMemberName(status)));
        });
    // The success callback is empty here, so this request can only be heard through its failure.
    shell::ResourceExtension::LoadAsset(
        *resource, "Assets/ZIVAvav/Config/Gone.txt", {},
        [&](const std::string& name, LoadResourceStatus status, const std::string&, const void*) {
            heard.push_back("failed " + name + " " + std::string(EnumMemberName(status)));
        });
    // Only a success callback: a failure has nowhere to go and is dropped quietly.
    shell::ResourceExtension::LoadAsset(
        *resource, "Assets/ZIVAvav/Config/Gone.txt",
        [&](const std::string&, const framework::Asset&, float, const void*) { heard.push_back("wrong"); });
    EXPECT_TRUE(heard.empty()); // never inside the call
    Serve();
    // The whole list is compared, which checks the order of the two reports and also that the
    // third request added neither a \"wrong\" nor a failure.
    EXPECT_EQ(heard, (std::vector<std::string>{"ok Assets/ZIVAvav/Config/Notes.txt 肥猫",
                                               "failed Assets/ZIVAvav/Config/Gone.txt NotExist"}));
}

// The application configuration comes through the resource component, from updated resources
// first, and a broken one is refused with its reason.
TEST_F(ResourceExtensionTest, TheConfigurationIsAnAssetOfTheResourceComponent) {
    assets.Write("ScriptableAssets/Core/AppConfigs.asset", R"({"DataTables": ["UITable"], "LoadFromBytes": true})");
    const shell::AppConfigs* got = nullptr;
    shell::AppConfigs::GetInstanceSync([&](const shell::AppConfigs* c, const std::string&) { got = c; });
    // Despite the Sync in its name, the call returns before the callback has delivered a
    // configuration.
    EXPECT_EQ(got, nullptr);
    Serve();
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->LoadFromBytes());
    EXPECT_EQ(got->DataTables(), std::vector<std::string>{"UITable"});

    // Without clearing the instance, the next request could be answered with the configuration
    // already loaded, and the rewritten file would go unread.
    shell::AppConfigs::SetInstance(nullptr);
    log.ExpectError("Load AppConfigs failed:");
    // The same path now holds valid JSON of the wrong shape: a string where a list is needed. The
    // refusal therefore comes from checking the content, not from parsing.
    assets.Write("ScriptableAssets/Core/AppConfigs.asset", R"({"DataTables": "UITable"})");
    std::string error;
    shell::AppConfigs::GetInstanceSync([&](const shell::AppConfigs* c, const std::string& e) {
        got = c;
        error = e;
    });
    Serve();
    // The pointer was still set from the first load, so null shows that the callback ran again and
    // handed over no configuration.
    EXPECT_EQ(got, nullptr);
    EXPECT_NE(error.find("is invalid: DataTables is not a list"), std::string::npos) << error;
}

} // namespace
