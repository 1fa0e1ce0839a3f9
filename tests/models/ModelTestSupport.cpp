/*
 * Sets up a framework root with the components the data models need and records the player-data
 * and gameplay events that reach it. Both handlers copy what they hear into one list, which
 * TakeHeard hands over and empties. Queued events show up there only after a Deliver.
 */
#include "ModelTestSupport.h"

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "framework/reference/ReferencePool.h"

namespace models_test {

ModelTest::ModelTest() {
    BuildRoot();
    settings = AddOn<framework::SettingComponent>(root, "Setting");
    config = AddOn<framework::ConfigComponent>(root, "Config");
    tables = AddOn<framework::DataTableComponent>(root, "DataTable");
    registry = AddOn<shell::DataModelComponent>(root, "DataModel");
    Step(); // start pass: the registry subscribes its quit handler
    events->Subscribe(shell::PlayerDataChangedEventArgs::EventId(),
                      framework::EventHandler::Bind<&ModelTest::OnPlayerData>(this));
    events->Subscribe(shell::GameplayEventArgs::EventId(), framework::EventHandler::Bind<&ModelTest::OnGameplay>(this));
}

ModelTest::~ModelTest() {
    // The next test starts from fresh objects: what this one left in the pool goes.
    if (registry) registry->ReleaseAll();
    // The registry is a component of root, so its models are released before this call. The pool
    // is cleared last to catch what both steps return to it.
    engine::GameObject::DestroyImmediate(root);
    framework::ReferencePool::ClearAll();
}

void ModelTest::LoadShippedData() {
    data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
    for (const char* name : {"GameProgressTable", "AuctionDataTable", "LevelTable", "UpgradeTable", "GuaranteedTable",
                             "WorkerCatDataTable"})
        data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
    Deliver(); // the load events
    // Drops what was heard during loading, so a test's own events start from an empty list.
    TakeHeard();
}

// The queue takes over the bag it is given: both values are read before Release, after which the
// bag must not be touched. A recorded -99 marks a bag without NextIndex.
void RecordingUnlockQueue::EnqueueItemUnlock(shell::UIParams* bag) {
    popups.push_back(Popup{bag->Get<int32_t>("ItemType"), bag->Get<int32_t>("NextIndex", -99)});
    framework::ReferencePool::Release(bag);
}

void ModelTest::ReportPopupClosed(int32_t nextIndex) {
    shell::RefParams* bag = shell::RefParams::Create();
    bag->Set<int32_t>("UnlockIndex", nextIndex);
    events->Fire(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
}

std::vector<Heard> ModelTest::TakeHeard() {
    std::vector<Heard> out;
    out.swap(m_Heard);
    return out;
}

void ModelTest::OnPlayerData(const void*, const framework::GameEventArgs& e) {
    const auto& p = static_cast<const shell::PlayerDataChangedEventArgs&>(e);
    m_Heard.push_back(Heard{"player", static_cast<int32_t>(p.DataType()), p.OldValue(), p.Value(), {}, 0});
}

// Keys are tried in customKeys order and the first int found wins, so a bag holding just
// UnlockIndex 3 is heard as key "UnlockIndex", value 3. Without a bag or a match the key stays
// empty and the value 0.
void ModelTest::OnGameplay(const void*, const framework::GameEventArgs& e) {
    const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
    Heard h{"gameplay", static_cast<int32_t>(g.EventType()), 0, 0, {}, 0};
    if (const shell::RefParams* bag = g.Params()) {
        for (const std::string& key : customKeys) {
            int32_t v = 0;
            if (bag->TryGet<int32_t>(key, v)) {
                h.key = key;
                h.keyValue = v;
                break;
            }
        }
    }
    m_Heard.push_back(h);
}

} // namespace models_test
