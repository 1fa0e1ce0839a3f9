/*
 * Checks how a requested name becomes an asset path, a row class and a table, and how the outcome
 * is reported. A name such as "Folder/UIGroupTable_Extra" is split into folder, class and table
 * name, an A/B group may switch the file to a "#group" variant, and the store then reads the file
 * and raises a success or failure. An in-memory asset source supplies the files and records what
 * was asked for, so tests can check both the path chosen and the lookups made. Config files share
 * the variant rule but skip the class lookup. The last test runs loads through the components,
 * where results arrive as events at a later update.
 */
#include <gtest/gtest.h>

#include "data/tables/ABTestGroup.h"
#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/rows/UIGroupTable.h"
#include "data/tables/rows/UITable.h"
#include "framework/config/ConfigManager.h"
#include "framework/datatable/DataTableManager.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

using namespace data;
using framework::ConfigManager;
using framework::DataTableManager;

namespace {

// A resource facade over files in memory that notes every existence query.
class MemoryAssets {
public:
    // Putting the same path again replaces the earlier content.
    void Put(const std::string& path, std::string_view text) {
        files[path] = std::vector<uint8_t>(text.begin(), text.end());
    }
    // Both callbacks capture this object by pointer, so it must outlive any use of the source by a
    // store.
    framework::AssetSource Source() {
        return {[this](std::string_view p) {
                    queries.emplace_back(p);
                    return files.count(std::string(p)) > 0;
                },
                [this](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                    // The path is noted before the lookup, so a failed read is recorded too.
                    reads.emplace_back(p);
                    auto it = files.find(std::string(p));
                    if (it == files.end()) return std::nullopt;
                    return it->second;
                }};
    }
    std::map<std::string, std::vector<uint8_t>> files;
    // Existence checks and reads are kept apart because the variant test must tell "looked for"
    // from "loaded".
    std::vector<std::string> queries, reads;
};

// Holds a store wired to in-memory files and turns its callbacks into "ok path" and "failed path"
// strings, so a test can compare whole event sequences. The assets are declared before the store
// and therefore destroyed after it, which keeps the captured pointer valid.
class LoadDataTableTest : public ::testing::Test {
protected:
    LoadDataTableTest() {
        store.SetAssetSource(assets.Source());
        store.SetReadCallbacks(
            [this](const DataTableManager::ReadSuccess& s) { events.push_back("ok " + s.DataTableAssetName); },
            [this](const DataTableManager::ReadFailure& f) {
                events.push_back("failed " + f.DataTableAssetName);
                // The user data must come back as the same pointer, so loads through this store
                // that may fail have to pass &requester.
                EXPECT_EQ(f.UserData, &requester);
            });
        // Cells are separated by tabs: cell 0 is empty, cell 1 is the id, cell 2 a note, and the
        // columns start at cell 3. The four files differ in their name cell, which shows which one
        // was read.
        assets.Put("Assets/ZIVAvav/DataTable/UIGroupTable.txt", "#\n\t1\t\tUIForm\t100\n");
        assets.Put("Assets/ZIVAvav/DataTable/UIGroupTable_Extra.txt", "#\n\t9\t\tExtra\t900\n");
        assets.Put("Assets/ZIVAvav/DataTable/UIGroupTable#B.txt", "#\n\t1\t\tVariantB\t100\n");
        assets.Put("Assets/ZIVAvav/DataTable/Folder/UIGroupTable.txt", "#\n\t1\t\tInFolder\t100\n");
    }
    // The group source is set through a free function, not on the store, so it would otherwise
    // carry over into later tests.
    ~LoadDataTableTest() override { SetABTestGroupSource({}); }

    MemoryAssets assets;
    DataTableManager store;
    std::vector<std::string> events;
    // Its value is irrelevant; its address serves as the user data.
    int requester = 0;
    testing_support::LogCapture log;
};

TEST_F(LoadDataTableTest, TheBareClassNameFillsTheUnnamedTable) {
    EXPECT_EQ(DataTableExtension::LoadDataTable(store, "UIGroupTable", "", false, &requester),
              "Assets/ZIVAvav/DataTable/UIGroupTable.txt");
    // The part after the underscore names the table and is cut from the class name, but stays in
    // the file name.
    EXPECT_EQ(DataTableExtension::LoadDataTable(store, "UIGroupTable_Extra", "", false, &requester),
              "Assets/ZIVAvav/DataTable/UIGroupTable_Extra.txt");
    EXPECT_EQ(events, (std::vector<std::string>{"ok Assets/ZIVAvav/DataTable/UIGroupTable.txt",
                                                "ok Assets/ZIVAvav/DataTable/UIGroupTable_Extra.txt"}));
    ASSERT_NE(store.GetDataTable<UIGroupTable>(), nullptr);
    EXPECT_EQ(store.GetDataTable<UIGroupTable>()->GetDataRow(1)->Name(), "UIForm");
    ASSERT_NE(store.GetDataTable<UIGroupTable>("Extra"), nullptr);
    EXPECT_EQ(store.GetDataTable<UIGroupTable>("Extra")->GetDataRow(9)->Name(), "Extra");
    EXPECT_FALSE(store.GetDataTable<UIGroupTable>()->HasDataRow(9)) << "readers of the unnamed table never see it";
}

TEST_F(LoadDataTableTest, LeadingFoldersBelongToTheFileNotTheClass) {
    // The folder goes into the path while the class and table name come from the last part, so the
    // row lands in the unnamed table.
    DataTableExtension::LoadDataTable(store, "Folder/UIGroupTable", "", false, &requester);
    ASSERT_EQ(events, (std::vector<std::string>{"ok Assets/ZIVAvav/DataTable/Folder/UIGroupTable.txt"}));
    EXPECT_EQ(store.GetDataTable<UIGroupTable>()->GetDataRow(1)->Name(), "InFolder");
}

TEST_F(LoadDataTableTest, RefusedNamesCreateNothingAndReportAFailureAtErrorLevel) {
    log.ExpectError("Data table name is invalid.");
    log.ExpectError("Can not get data row type with class name");
    log.ExpectError("already exists");
    // Pairs a refused name with the error it must log. A second underscore is refused because a
    // name has at most a class and a table part, and "uigrouptable" shows that class lookup is
    // case-sensitive.
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"", "Data table name is invalid."},
        {"   ", "Data table name is invalid."},
        {"UIGroupTable_A_B", "Data table name is invalid."},
        {"NoSuchTable", "Can not get data row type with class name 'NoSuchTable'."},
        {"Folder/NoSuchTable_X", "Can not get data row type with class name 'NoSuchTable'."},
        {"uigrouptable", "Can not get data row type with class name 'uigrouptable'."},
    };
    for (const auto& c : cases) {
        // Events and log are emptied per case, so the counts of one below belong to this name
        // alone.
        events.clear();
        log.Clear();
        DataTableExtension::LoadDataTable(store, c.name, "", false, &requester);
        ASSERT_EQ(events.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(events[0].rfind("failed ", 0), 0u) << c.name;
        EXPECT_EQ(log.Count(c.message, engine::LogLevel::Error), 1) << c.name;
    }
    // Refusal comes before any side effect: no table is created and no file is read.
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(assets.reads.empty());

    DataTableExtension::LoadDataTable(store, "UIGroupTable", "", false, &requester);
    // Drops the success of the first load, leaving the refused repeat as the sole event.
    events.clear();
    DataTableExtension::LoadDataTable(store, "UIGroupTable", "", false, &requester);
    EXPECT_EQ(events, (std::vector<std::string>{"failed Assets/ZIVAvav/DataTable/UIGroupTable.txt"}));
    EXPECT_EQ(store.GetDataTable<UIGroupTable>()->Count(), 1) << "the first load stays";
}

TEST_F(LoadDataTableTest, AMissingFileLeavesTheEmptyTable) {
    // Passing true selects the binary form, which shows in the ".bytes" ending. No such file was
    // put into the assets.
    DataTableExtension::LoadDataTable(store, "UITable", "", true, &requester);
    EXPECT_EQ(events, (std::vector<std::string>{"failed Assets/ZIVAvav/DataTable/UITable.bytes"}));
    ASSERT_NE(store.GetDataTable<UITable>(), nullptr) << "the table exists from the start of its load";
    EXPECT_EQ(store.GetDataTable<UITable>()->Count(), 0);
}

TEST_F(LoadDataTableTest, ABTestVariants) {
    struct Case {
        const char* group;
        const char* expectedRead;
        const char* expectedQuery; // nullptr: no variant is looked for
    };
    const Case cases[] = {
        {"B", "Assets/ZIVAvav/DataTable/UIGroupTable#B.txt", "Assets/ZIVAvav/DataTable/UIGroupTable#B.txt"},
        {"C", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", "Assets/ZIVAvav/DataTable/UIGroupTable#C.txt"},
        {"", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", nullptr},
        {"  ", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", nullptr},
        {"../B", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", nullptr},
        {"x/y", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", nullptr},
        {"x\\y", "Assets/ZIVAvav/DataTable/UIGroupTable.txt", nullptr},
    };
    for (const auto& c : cases) {
        // A new store per case is needed: loading UIGroupTable twice into one store fails because
        // the table already exists.
        DataTableManager fresh;
        assets.queries.clear();
        assets.reads.clear();
        fresh.SetAssetSource(assets.Source());
        log.Clear();
        // Group "C" has no file, so the plain path is returned. Blank groups and groups with a
        // path separator also end at the plain file.
        EXPECT_EQ(DataTableExtension::LoadDataTable(fresh, "UIGroupTable", c.group, false, &requester), c.expectedRead)
            << '"' << c.group << '"';
        EXPECT_EQ(assets.reads, std::vector<std::string>{c.expectedRead});
        if (c.expectedQuery) {
            // The variant is the one path checked for existence; the plain file is read without
            // asking first.
            EXPECT_EQ(assets.queries, std::vector<std::string>{c.expectedQuery});
        } else {
            EXPECT_TRUE(assets.queries.empty()) << '"' << c.group << '"';
        }
        // Groups with a slash or backslash could point into another folder, so they are dropped
        // with one warning. Blank groups mean "no group" and are dropped silently.
        const bool unsafe = std::string_view(c.group).find_first_of("/\\") != std::string_view::npos;
        EXPECT_EQ(log.Count("is ignored", engine::LogLevel::Warning), unsafe ? 1 : 0) << c.group;
    }
}

TEST_F(LoadDataTableTest, TheVariantKeepsTheTableNamePartAndTheGroupComesFromTheSettings) {
    assets.Put("Assets/ZIVAvav/DataTable/UIGroupTable_Extra#B.bytes", "");
    // This overload takes no group argument, so "B" has to come from the source set here.
    SetABTestGroupSource([] { return std::string("B"); });
    // The group suffix follows the table name part: class UIGroupTable, table "Extra", then "#B"
    // before the ending.
    EXPECT_EQ(DataTableExtension::LoadDataTable(store, "UIGroupTable_Extra", true, &requester),
              "Assets/ZIVAvav/DataTable/UIGroupTable_Extra#B.bytes");
    ASSERT_NE(store.GetDataTable<UIGroupTable>("Extra"), nullptr);
}

TEST_F(LoadDataTableTest, ConfigFilesFollowTheVariantRuleWithoutClassLookup) {
    ConfigManager cfg;
    cfg.SetAssetSource(assets.Source());
    assets.Put("Assets/ZIVAvav/Config/Config.txt", "#\n\tDefaultCoins\t\t30\n");
    assets.Put("Assets/ZIVAvav/Config/Config#B.txt", "#\n\tDefaultCoins\t\t99\n");
    std::vector<std::string> cfgEvents;
    cfg.SetReadCallbacks(
        [&](const ConfigManager::ReadSuccess& s) { cfgEvents.push_back("ok " + s.ConfigAssetName); },
        [&](const ConfigManager::ReadFailure& f) { cfgEvents.push_back("failed " + f.ConfigAssetName); });
    EXPECT_EQ(ConfigExtension::LoadConfig(cfg, "Config", "B", false, &requester), "Assets/ZIVAvav/Config/Config#B.txt");
    EXPECT_EQ(cfg.GetInt("DefaultCoins"), 99);
    // A second manager shows the plain value, 30 instead of 99. It has no callbacks, which is why
    // cfgEvents still ends with one entry.
    ConfigManager plain;
    plain.SetAssetSource(assets.Source());
    ConfigExtension::LoadConfig(plain, "Config", "", false, &requester);
    EXPECT_EQ(plain.GetInt("DefaultCoins"), 30);
    // Underscores have no meaning in config names, so a name that would be refused for a table
    // yields a path here, even though the file does not exist.
    EXPECT_EQ(ConfigExtension::LoadConfig(plain, "A_B_C", "", true, &requester), "Assets/ZIVAvav/Config/A_B_C.bytes");
    EXPECT_EQ(cfgEvents, (std::vector<std::string>{"ok Assets/ZIVAvav/Config/Config#B.txt"}));
}

} // namespace

// What the preload relies on: every requested table is answered by exactly one event, refused
// names included, so a loader counting its tables always reaches zero.
#include "engine/core/GameObject.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/datatable/DataTableEvents.h"
#include "framework/event/EventComponent.h"

namespace {

// Runs on the engine fixture, whose Step drives the update that delivers queued events.
class LoadThroughComponentTest : public testing_support::EngineTest {};

TEST_F(LoadThroughComponentTest, EveryRequestIsAnsweredOnceAtALaterUpdate) {
    log.ExpectError("Data table name is invalid.");
    log.ExpectError("Can not get data row type with class name 'Nope'.");
    engine::GameObject* root = engine::GameObject::Create("Framework");
    auto* events = root->AddComponent<framework::EventComponent>();
    auto* tables = root->AddComponent<framework::DataTableComponent>();
    MemoryAssets assets;
    assets.Put("Assets/ZIVAvav/DataTable/UIGroupTable.txt", "#\n\t1\t\tUIForm\t100\n");
    tables->SetAssetSource(assets.Source());
    // Two separate objects give two distinct addresses, so a listener can tell its own requests
    // from those of others by pointer.
    const int preload = 0, other = 0;
    int pending = 0, failures = 0;
    // Events reach every subscriber whoever asked for the load, so both handlers filter by user
    // data before counting.
    framework::EventHandler onSuccess{[&](const void*, const framework::GameEventArgs& e) {
        if (static_cast<const framework::LoadDataTableSuccessEventArgs&>(e).UserData == &preload) --pending;
    }};
    framework::EventHandler onFailure{[&](const void*, const framework::GameEventArgs& e) {
        if (static_cast<const framework::LoadDataTableFailureEventArgs&>(e).UserData != &preload) return;
        --pending;
        ++failures;
    }};
    events->Subscribe(framework::LoadDataTableSuccessEventArgs::EventId(), onSuccess);
    events->Subscribe(framework::LoadDataTableFailureEventArgs::EventId(), onFailure);
    // One name loads, one has too many parts, one has no row class and one has no file, which
    // makes one success and three failures.
    for (const char* name : {"UIGroupTable", "UI_Group_Table", "Nope", "UITable"}) {
        DataTableExtension::LoadDataTable(*tables, name, "", false, &preload);
        // Counting after the call is harmless because no event fires inside it; the check for 4
        // below would fail if one did.
        ++pending;
    }
    // This load fails too, but carries the other address. Without the filter, pending would end at
    // -1 and failures at 4.
    DataTableExtension::LoadDataTable(*tables, "UIGroupTable_Other", "", false, &other);
    EXPECT_EQ(pending, 4) << "nothing is heard inside the calls";
    Step();
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(failures, 3) << "two refused names and a missing file";
}

} // namespace
