/*
 * Checks that LocalizationTextMesh replaces the text of the TextMesh beside it with the string
 * found for its key, once, when it starts. BuildHost sets up a localization component and the host
 * that publishes it, and Labelled loads a label from prefab JSON. The host must be built and
 * stepped before a label starts, otherwise the label keeps its own text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/world/TextMesh.h"
#include "framework/localization/LocalizationComponent.h"
#include "shell/view/LocalizationTextMesh.h"
#include "shell/view/ViewComponents.h"
#include "startup/host/GFBuiltin.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// A framework root with just a localization component and the host that publishes it.
class LocalizationTextMeshTest : public EngineTest {
protected:
    void BuildHost() {
        log.ExpectError("UI适配失败"); // no canvas in this root
        GameObject* root = GameObject::Create("GameFramework");
        localization =
            GameObject::Create("Localization", root->GetTransform())->AddComponent<framework::LocalizationComponent>();
        GameObject::Create("Builtin", root->GetTransform())->AddComponent<startup::GFBuiltin>();
        // The host has to run a frame before its static accessor returns the component.
        Step();
        // A failure here leaves only this helper, not the calling test.
        ASSERT_EQ(startup::GFBuiltin::Localization(), localization);
        localization->AddRawString("Game.Coin", "金币");
    }

    // Returns the world text, not the object. With withMesh false the label still exists, yet the
    // result is null because it has no TextMesh.
    TextMesh* Labelled(const char* key, bool withMesh = true) {
        RegisterEngineComponents();
        shell::RegisterViewComponents();
        nlohmann::json doc = {{"name", "Label"}, {"components", nlohmann::json::array()}};
        if (withMesh) doc["components"].push_back({{"type", "TextMesh"}, {"text", "placeholder"}});
        doc["components"].push_back({{"type", "LocalizationTextMesh"}, {"mKey", key}});
        GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
        return g ? g->GetComponent<TextMesh>() : nullptr;
    }

    // Stays null in a test that does not call BuildHost.
    framework::LocalizationComponent* localization = nullptr;
};
} // namespace

TEST_F(LocalizationTextMeshTest, ShowsTheTextOfItsKeyOnceWhenItStarts) {
    BuildHost();
    TextMesh* coin = Labelled("Game.Coin");
    TextMesh* missing = Labelled("Game.NoSuchKey");
    ASSERT_TRUE(coin && missing);
    EXPECT_EQ(coin->GetText(), "placeholder") << "not before it starts";
    Step();
    EXPECT_EQ(coin->GetText(), "金币");
    EXPECT_EQ(missing->GetText(), "Game.NoSuchKey") << "a missing key shows the key";

    // Swaps the string under the same key, as a change of language would; the label must not look
    // it up again.
    localization->RemoveAllRawStrings();
    localization->AddRawString("Game.Coin", "Coins");
    Step(2);
    EXPECT_EQ(coin->GetText(), "金币") << "a later change of language does not change it";
}

TEST_F(LocalizationTextMeshTest, WithoutAWorldTextOrALocalizationComponentNothingChanges) {
    BuildHost();
    EXPECT_EQ(Labelled("Game.Coin", false), nullptr);
    Step(); // no world text: nothing to do, nothing logged
    EXPECT_FALSE(log.Contains("LocalizationTextMesh"));
}

TEST_F(LocalizationTextMeshTest, WithoutAHostItWarnsAndKeepsItsText) {
    TextMesh* label = Labelled("Game.Coin");
    ASSERT_NE(label, nullptr);
    Step();
    // The accessor is static, so a host left alive elsewhere would supply a component and defeat
    // the case being tested.
    if (startup::GFBuiltin::Localization()) GTEST_SKIP() << "a host from another test is still alive";
    EXPECT_EQ(label->GetText(), "placeholder");
    EXPECT_TRUE(log.Contains("LocalizationTextMesh on 'Label': no localization component; 'Game.Coin'"));
}
