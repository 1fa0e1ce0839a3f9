#pragma once
// A framework root for the data-model tests: events, settings on a temporary store,
// configuration, data tables, the variable pool and the data-model registry, and an event
// recorder. Tables are filled from text in the tests, or from the shipped files.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/models/ModelEnums.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/RefParams.h"
#include "shell/params/UIParams.h"
#include "shell/services/ItemUnlockQueue.h"
#include "shell/services/Topbar.h"
#include "support/ShellTestSupport.h"
#include "support/TextTables.h"

namespace models_test {

// One delivered event, as the recorder saw it.
struct Heard {
    std::string kind; // "player" or "gameplay"
    int32_t type = 0;
    int32_t oldValue = 0, newValue = 0; // player-data changes
    std::string key;                    // gameplay: the first int key of the bag found in keys
    int32_t keyValue = 0;
    bool operator==(const Heard&) const = default;
};

inline Heard PlayerChange(data::PlayerDataType type, int32_t oldValue, int32_t newValue) {
    return Heard{"player", static_cast<int32_t>(type), oldValue, newValue, {}, 0};
}
inline Heard Custom(std::string key, int32_t value) {
    return Heard{"gameplay", static_cast<int32_t>(shell::GameplayEventType::Custom), 0, 0, std::move(key), value};
}

// The guide's popup queue, recording each popup as (ItemType, NextIndex). Installed while it
// lives.
class RecordingUnlockQueue final : public shell::IItemUnlockQueue {
public:
    struct Popup {
        int32_t itemType = 0, nextIndex = 0;
        bool operator==(const Popup&) const = default;
    };
    RecordingUnlockQueue() { shell::ItemUnlockQueue::Install(this); }
    ~RecordingUnlockQueue() override { shell::ItemUnlockQueue::Install(nullptr); }
    void EnqueueItemUnlock(shell::UIParams* bag) override;
    std::vector<Popup> popups;
};

// A loaded top bar, with or without its painted-eggs button. Installed while it lives.
class FakeTopbar final : public shell::ITopbar {
public:
    explicit FakeTopbar(engine::RectTransform* eggsButton) : m_Button(eggsButton) {
        shell::Topbar::SetFinder([this] { return this; });
    }
    ~FakeTopbar() override { shell::Topbar::SetFinder(nullptr); }
    engine::RectTransform* GetPaintedEggsButtonRect() const override { return m_Button; }

private:
    engine::RectTransform* m_Button;
};

class ModelTest : public shell_test::ShellTest {
protected:
    ModelTest();
    ~ModelTest() override;

    // Fills the unnamed table of row kind T from text rows (the text-table form, tab-separated).
    template <class T> framework::DataTable<T>* Table(std::string_view text) {
        return testing_support::FillTable<T>(*tables, text);
    }
    // Loads the shipped configuration and the tables the models read.
    void LoadShippedData();

    // Delivers the queued events (one framework update).
    void Deliver() { Step(); }
    // The events delivered since the last call, then forgets them.
    std::vector<Heard> TakeHeard();

    std::string Stored(std::string_view key) const { return settings->GetString(key); }
    // What the item-unlock form fires when its popup closes.
    void ReportPopupClosed(int32_t nextIndex);

    shell_test::TempPrefs prefs;
    framework::SettingComponent* settings = nullptr;
    framework::ConfigComponent* config = nullptr;
    framework::DataTableComponent* tables = nullptr;
    shell::DataModelComponent* registry = nullptr;
    // The int keys of Custom bags that the recorder looks for.
    std::vector<std::string> customKeys = {"AuctionItemUnlocked", "UnlockIndex"};

private:
    void OnPlayerData(const void* sender, const framework::GameEventArgs& e);
    void OnGameplay(const void* sender, const framework::GameEventArgs& e);
    std::vector<Heard> m_Heard;
};

} // namespace models_test
