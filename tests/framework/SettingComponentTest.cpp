/*
 * Checks that settings changed through SettingComponent stay in memory until Save writes them to a
 * preference file. The fixture installs a store on a file in a test directory, and the test
 * compares memory with what a fresh read of the file gives.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/PlayerPrefs.h"
#include "framework/setting/SettingComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class SettingComponentTest : public testing_support::EngineTest {
protected:
    SettingComponentTest() {
        m_Dir = testing_support::TestOutputDir().string();
        m_File = (fs::path(m_Dir) / "prefs.json").string();
        auto store = std::make_unique<engine::PreferenceStore>(m_File);
        store->Load();
        engine::PlayerPrefs::SetStore(std::move(store));
        settings = framework_test::AddOnChild<framework::SettingComponent>(framework_test::MakeRoot(), "Setting");
    }
    ~SettingComponentTest() override {
        // Takes the store out of the shared PlayerPrefs before its directory is deleted, so later
        // tests do not inherit it.
        engine::PlayerPrefs::SetStore(nullptr);
        fs::remove_all(m_Dir);
    }
    int SavedCoins() const {
        // Reads through a second store, so the answer comes from the file and not from the live
        // values. A missing key gives -1.
        engine::PreferenceStore reread(m_File);
        reread.Load();
        return reread.GetInt("Coins", -1);
    }

    framework::SettingComponent* settings = nullptr;
    std::string m_Dir, m_File;
};

TEST_F(SettingComponentTest, ValuesReachStorageOnlyWhenSaved) {
    settings->SetInt("Coins", 5);
    settings->SetString("Setting.Language", "English");
    Step(10);
    EXPECT_FALSE(fs::exists(m_File));
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(SavedCoins(), 5);
    settings->SetInt("Coins", 6);
    settings->RemoveSetting("Setting.Language");
    engine::GameObject::DestroyImmediate(settings->GetGameObject()); // nothing saves on the way out
    // The file still holds 5 while memory holds 6, so destroying the component did not save.
    EXPECT_EQ(SavedCoins(), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Coins"), 6); // still in memory
}

} // namespace
