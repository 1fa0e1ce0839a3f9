/*
 * Reads one good and one bad configuration file through ConfigComponent and checks that the
 * results arrive as events. The files live in a map that stands behind the asset source. ReadData
 * may be called at any time after the source is set, but the handlers hear of it in the next Step,
 * in the order of the reads.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "framework/config/ConfigComponent.h"
#include "framework/config/ConfigEvents.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using namespace framework;

namespace {

class ConfigComponentTest : public testing_support::EngineTest {};

TEST_F(ConfigComponentTest, SuccessAndFailureArriveAtTheNextUpdate) {
    engine::GameObject* root = engine::GameObject::Create("Framework");
    auto* events = root->AddComponent<EventComponent>();
    auto* config = root->AddComponent<ConfigComponent>();
    EXPECT_EQ(GameEntry::GetComponent<ConfigComponent>(), config);
    // The good line splits at its tabs into four cells: empty, DefaultCoins, empty, 20. The bad
    // line lacks one tab and has three, which makes its read fail.
    std::map<std::string, std::string> files = {{"Assets/ZIVAvav/Config/Game.txt", "\tDefaultCoins\t\t20\n"},
                                                {"Assets/ZIVAvav/Config/Bad.txt", "\tDefaultCoins\t20\n"}};
    // The function captures the map by reference, so the map must live as long as reads can
    // happen. An unknown path gives no value instead of empty bytes.
    config->SetAssetSource({nullptr, [&](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                                auto it = files.find(std::string(p));
                                if (it == files.end()) return std::nullopt;
                                return std::vector<uint8_t>(it->second.begin(), it->second.end());
                            }});
    std::vector<std::string> heard;
    // Its address alone matters: it is passed as user data and must come back unchanged in both
    // events.
    const int requester = 0;
    EventHandler onSuccess{[&](const void*, const GameEventArgs& e) {
        // The cast is unchecked and relies on this handler being subscribed under the id of
        // exactly this event type.
        const auto& s = static_cast<const LoadConfigSuccessEventArgs&>(e);
        EXPECT_EQ(s.UserData, &requester);
        heard.push_back("success " + s.ConfigAssetName);
    }};
    EventHandler onFailure{[&](const void*, const GameEventArgs& e) {
        const auto& f = static_cast<const LoadConfigFailureEventArgs&>(e);
        EXPECT_EQ(f.UserData, &requester);
        heard.push_back("failure " + f.ConfigAssetName);
    }};
    events->Subscribe(LoadConfigSuccessEventArgs::EventId(), onSuccess);
    events->Subscribe(LoadConfigFailureEventArgs::EventId(), onFailure);
    config->ReadData("Assets/ZIVAvav/Config/Game.txt", &requester);
    config->ReadData("Assets/ZIVAvav/Config/Bad.txt", &requester);
    // Both reads have been asked for, yet no handler has run, so a caller can finish its own work
    // before the events arrive.
    EXPECT_TRUE(heard.empty());
    Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"success Assets/ZIVAvav/Config/Game.txt",
                                               "failure Assets/ZIVAvav/Config/Bad.txt"}));
    EXPECT_EQ(config->GetInt("DefaultCoins"), 20);
}

} // namespace
