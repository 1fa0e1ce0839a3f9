/*
 * Checks how LocalizationComponent ties dictionary loading to the event system. ReadData fetches
 * bytes through the asset loader, the helper parses them, and the outcome goes out as a success or
 * failure event that is delivered at the next Step. The fixture puts both components on one
 * object, serves fixed bytes in place of files, and its two handlers note what they hear in
 * m_Heard.
 */
#include <gtest/gtest.h>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/DefaultLocalizationHelper.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationEvents.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

using namespace framework;

namespace {

class LocalizationComponentTest : public testing_support::EngineTest {
protected:
    // Helper and loader are set before any test calls ReadData, which needs both.
    void SetUp() override {
        engine::GameObject* root = engine::GameObject::Create("Framework");
        m_Events = root->AddComponent<EventComponent>();
        m_Localization = root->AddComponent<LocalizationComponent>();
        m_Localization->SetHelper(std::make_unique<DefaultLocalizationHelper>());
        m_Localization->SetAssetLoader([](std::string_view path) -> std::optional<std::vector<uint8_t>> {
            // Key and text each follow a length byte: 1 for "k", 3 for "val".
            if (path == "zh.bytes") return std::vector<uint8_t>{0x01, 'k', 0x03, 'v', 'a', 'l'};
            // The text claims 9 bytes but one follows, so parsing fails although loading worked.
            // Other paths return nothing, which makes the loading itself fail.
            if (path == "bad.bytes") return std::vector<uint8_t>{0x01, 'k', 0x09, 'v'};
            return std::nullopt;
        });
        m_Events->Subscribe(LoadDictionarySuccessEventArgs::EventId(), m_OnSuccess);
        m_Events->Subscribe(LoadDictionaryFailureEventArgs::EventId(), m_OnFailure);
    }

    EventComponent* m_Events = nullptr;
    LocalizationComponent* m_Localization = nullptr;
    std::vector<std::string> m_Heard;
    // Holds the pointer from the latest event only; an earlier one is overwritten.
    const void* m_HeardUserData = nullptr;
    EventHandler m_OnSuccess{[this](const void*, const GameEventArgs& e) {
        // The cast is unchecked. It is valid because the handler is subscribed under the id of
        // this very event type.
        const auto& s = static_cast<const LoadDictionarySuccessEventArgs&>(e);
        m_Heard.push_back("success " + s.DictionaryAssetName);
        m_HeardUserData = s.UserData;
    }};
    EventHandler m_OnFailure{[this](const void*, const GameEventArgs& e) {
        const auto& f = static_cast<const LoadDictionaryFailureEventArgs&>(e);
        m_Heard.push_back("failure " + f.DictionaryAssetName);
        m_HeardUserData = f.UserData;
    }};
};

TEST_F(LocalizationComponentTest, RegistersAndReportsReadsAtTheNextUpdate) {
    EXPECT_EQ(GameEntry::GetComponent<LocalizationComponent>(), m_Localization);
    // Its address serves as the user data and is compared as a pointer; the value plays no part.
    const int requester = 0;
    m_Localization->ReadData("zh.bytes", &requester);
    EXPECT_EQ(m_Localization->GetString("k"), "val"); // the text is there at once
    EXPECT_TRUE(m_Heard.empty());                     // the event waits for the next update
    Step();
    EXPECT_EQ(m_Heard, std::vector<std::string>{"success zh.bytes"});
    EXPECT_EQ(m_HeardUserData, &requester);
}

TEST_F(LocalizationComponentTest, FailuresArriveAsFailureEvents) {
    log.ExpectError("Language data");
    const int requester = 0;
    m_Localization->ReadData("bad.bytes", &requester);
    m_Localization->ReadData("missing.json", &requester);
    // Both failures are waiting by now, and one Step delivers them in the order of the reads.
    Step();
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"failure bad.bytes", "failure missing.json"}));
    EXPECT_EQ(m_HeardUserData, &requester);
}

TEST_F(LocalizationComponentTest, HelperTypeNameComesFromTheScene) {
    EXPECT_EQ(m_Localization->GetHelperTypeName(), ""); // no class named by the framework itself
    engine::PrefabContext context(nullptr);
    // The name is taken from the scene's JSON under this key; the helper set by the fixture is not
    // asked for it.
    m_Localization->Deserialize(nlohmann::json{{"localizationHelperTypeName", "OtherHelper"}}, context);
    EXPECT_EQ(m_Localization->GetHelperTypeName(), "OtherHelper");
}

} // namespace
