/*
 * Loads every registered row kind and GameConfig from disk and checks that the values keep the
 * rules the game relies on. FolderSource maps asset paths to files, Load reads everything into a
 * Loaded, and the fixture repeats that before each parameterized test, once with the text form and
 * once with the binary form. The culture has to be set before Load, because number parsing depends
 * on it. The tests outside that fixture compare the two forms row by row, or read the raw text
 * files where a parsed row would hide the problem.
 */
#include <gtest/gtest.h>

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/RowKindRegistry.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/AuctionEventTable.h"
#include "data/tables/rows/CameraViewTable.h"
#include "data/tables/rows/EggsMysteryGiftsTable.h"
#include "data/tables/rows/EntityGroupTable.h"
#include "data/tables/rows/GameProgressTable.h"
#include "data/tables/rows/GreenLotteryDataTable.h"
#include "data/tables/rows/GuaranteedTable.h"
#include "data/tables/rows/LanguagesTable.h"
#include "data/tables/rows/LevelTable.h"
#include "data/tables/rows/LuckyCharmsTable.h"
#include "data/tables/rows/OnlineRewardsTable.h"
#include "data/tables/rows/PaintedEggsDataTable.h"
#include "data/tables/rows/PlateData.h"
#include "data/tables/rows/RedLotteryDataTable.h"
#include "data/tables/rows/SignInDataTable.h"
#include "data/tables/rows/SoundGroupTable.h"
#include "data/tables/rows/SoundTable.h"
#include "data/tables/rows/UIGroupTable.h"
#include "data/tables/rows/UITable.h"
#include "data/tables/rows/UpgradeTable.h"
#include "data/tables/rows/WorkerCatDataTable.h"
#include "data/tables/rows/YellowLotteryDataTable.h"
#include "engine/text/Culture.h"
#include "framework/config/ConfigManager.h"
#include "framework/datatable/DataTableManager.h"
#include "framework/datatable/TextLines.h"
#include "framework/localization/Language.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace data;
namespace fs = std::filesystem;

namespace {

// The shipped text tables live in the source assets; their binary forms are made by the build
// (tools/tableconv) into the build's asset folder. Each form is read from its own folder only.
framework::AssetSource FolderSource(const std::string& folder) {
    // The folder is captured by value because the returned callbacks outlive this call. The 15
    // characters removed are exactly "Assets/ZIVAvav/", so "Assets/ZIVAvav/DataTable/UITable.txt"
    // becomes DataTable/UITable.txt below the folder. A path without that prefix is joined to the
    // folder as it stands.
    const auto file = [folder](std::string_view assetPath) {
        std::string_view rel = assetPath;
        if (rel.starts_with("Assets/ZIVAvav/")) rel.remove_prefix(15);
        return fs::path(folder) / fs::path(std::string(rel));
    };
    // The first callback answers whether a file exists, the second reads it. Both go through the
    // same path mapping, so they cannot disagree about which file is meant.
    return {[file](std::string_view p) { return fs::is_regular_file(file(p)); },
            [file](std::string_view p) -> std::optional<std::vector<uint8_t>> {
                std::ifstream in(file(p), std::ios::binary);
                // A file that cannot be opened gives nullopt, while an empty file gives an empty
                // vector, so the two cases stay distinct.
                if (!in) return std::nullopt;
                return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }};
}

// One complete load with its outcome. The callbacks that Load installs keep a reference to this
// object, so it has to stay at the same address for as long as its managers may report a read.
struct Loaded {
    framework::DataTableManager tables;
    framework::ConfigManager config;
    std::vector<std::string> failures;
    int successes = 0;
};

// The flag picks the folder and the form together. Passing the text folder with the binary form,
// or the reverse, would look for files where they are not kept.
void Load(Loaded& out, bool useBytes) {
    const std::string folder = useBytes ? CATGAME_ASSET_BAKED_DIR : CATGAME_ASSET_SOURCE_DIR;
    out.tables.SetAssetSource(FolderSource(folder));
    out.config.SetAssetSource(FolderSource(folder));
    // Sources and callbacks are in place before the first load, so no read goes uncounted. Each
    // finished read ends up either in the success count or as a message in failures.
    out.tables.SetReadCallbacks([&](const auto&) { ++out.successes; },
                                [&](const auto& f) { out.failures.push_back(f.ErrorMessage); });
    out.config.SetReadCallbacks([&](const auto&) { ++out.successes; },
                                [&](const auto& f) { out.failures.push_back(f.ErrorMessage); });
    for (const RowKind& kind : AllRowKinds())
        DataTableExtension::LoadDataTable(out.tables, kind.ClassName, "", useBytes, &out);
    ConfigExtension::LoadConfig(out.config, "GameConfig", "", useBytes, &out);
}

// The parameter is false for text and true for binary. googletest builds a new fixture for each
// test and parameter, so every test starts from its own fresh load.
class ShippedDataTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The current culture is global state and decides how number cells are read, so it is set
        // before loading and put back to the invariant one in TearDown.
        engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
        Load(data, GetParam());
        // A fatal check, because the tests would otherwise look at tables that never loaded. The
        // message is only evaluated on failure, so front() is not called on an empty vector.
        ASSERT_TRUE(data.failures.empty()) << data.failures.front();
        // 26 reads are the 25 row kinds plus the one configuration. Registering another kind
        // changes this number as well as the 25 checked further down.
        ASSERT_EQ(data.successes, 26);
        EXPECT_EQ(log.Count("", engine::LogLevel::Warning), 0) << "the shipped data loads without a single warning";
    }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }

    template <class T> const framework::DataTable<T>& Table() {
        const auto* t = data.tables.GetDataTable<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // Ids come in row order, so comparing them with a Range checks the order, gaps and duplicates
    // in one step.
    template <class T> std::vector<int32_t> Ids() {
        std::vector<int32_t> ids;
        for (const T& r : Table<T>().Rows()) ids.push_back(r.Id());
        return ids;
    }
    // Both ends are included: Range(1, 3) gives 1, 2, 3. When to is below from the result is
    // empty.
    static std::vector<int32_t> Range(int32_t from, int32_t to) {
        std::vector<int32_t> v;
        for (int32_t i = from; i <= to; ++i) v.push_back(i);
        return v;
    }

    // Declared before data and thus constructed first, so the capture already exists when SetUp
    // loads the tables.
    testing_support::LogCapture log;
    Loaded data;
};

TEST_P(ShippedDataTest, RequiredIdsAreThere) {
    // These are exact matches. A 33rd form, a missing id or two swapped rows all fail, so adding a
    // row to one of these tables means raising its upper bound here.
    EXPECT_EQ(Ids<UITable>(), Range(1, 32));
    EXPECT_EQ(Ids<SoundTable>(), Range(1, 32));
    EXPECT_EQ(Ids<GameProgressTable>(), Range(1, 14));
    EXPECT_EQ(Ids<UpgradeTable>(), Range(1, 5));
    EXPECT_EQ(Ids<SignInDataTable>(), Range(1, 7));
    // For these tables only the presence of the first row is required; further rows are free to
    // come and go.
    EXPECT_NE(Table<CameraViewTable>().GetDataRow(1), nullptr);
    EXPECT_NE(Table<LevelTable>().GetDataRow(1), nullptr);
    EXPECT_NE(Table<PlateData>().GetDataRow(1), nullptr);
    // Items 5 and 6 are the fish food and the shovel, which the auction test treats as used up at
    // purchase.
    for (int32_t id : {5, 6}) EXPECT_TRUE(Table<AuctionDataTable>().HasDataRow(id)) << "auction item " << id;
}

TEST_P(ShippedDataTest, GroupsCarryTheNamesTheGameUses) {
    // A multiset ignores the row order but keeps duplicates, so a second "Default" row fails here,
    // where a plain set would hide it.
    std::multiset<std::string> entity, ui, sound;
    for (const auto& r : Table<EntityGroupTable>().Rows()) entity.insert(r.Name());
    for (const auto& r : Table<UIGroupTable>().Rows()) ui.insert(r.Name());
    for (const auto& r : Table<SoundGroupTable>().Rows()) sound.insert(r.Name());
    EXPECT_EQ(entity,
              (std::multiset<std::string>{"Default", "Player", "Effect", "Item", "Level", "Bullet", "Unrecycle"}));
    EXPECT_EQ(ui, (std::multiset<std::string>{"UIForm", "Dialog", "Tips"}));
    EXPECT_EQ(sound, (std::multiset<std::string>{"Music", "Sound", "Vibrate", "Joystick"}));
    // The multiset comparison does not tie a name to an id, so the link between id 1 and "Music"
    // needs its own check.
    EXPECT_EQ(Table<SoundGroupTable>().GetDataRow(1)->Name(), "Music") << "group 1 is the one whose sounds loop";

    const auto& groups = Table<UIGroupTable>();
    for (const auto& form : Table<UITable>().Rows()) {
        // The group id is a reference into another table. Nothing in the form's own row shows
        // whether its target exists, so it is looked up here.
        EXPECT_TRUE(groups.HasDataRow(form.UIGroupId())) << "form " << form.Id();
        EXPECT_FALSE(form.UIPrefab().empty()) << "form " << form.Id();
    }
    EXPECT_EQ(groups.GetDataRow(Table<UITable>().GetDataRow(10)->UIGroupId())->Name(), "Tips") << "toasts";
    // These forms must have EscapeClose off. The value on the remaining forms is not restricted by
    // this test.
    for (int32_t id : {11, 12, 13, 15, 16, 31})
        EXPECT_FALSE(Table<UITable>().GetDataRow(id)->EscapeClose()) << "form " << id;
    const auto& soundGroups = Table<SoundGroupTable>();
    for (const auto& s : Table<SoundTable>().Rows()) {
        // The same reference check as for forms: a sound must point at an existing sound group.
        EXPECT_TRUE(soundGroups.HasDataRow(s.SoundGroupId())) << "sound " << s.Id();
        EXPECT_TRUE(s.Path().ends_with(".wav")) << "sound " << s.Id();
    }
}

TEST_P(ShippedDataTest, FeaturesUnlockInTableOrderAndTheirItemsAreAffordable) {
    const auto& progress = Table<GameProgressTable>();
    // Starting at -1 lets the first compared value be 0. The comparison is strict, so unlock
    // values of 100 and 100 for neighbouring features fail while 100 and 101 pass.
    int32_t previous = -1;
    for (int32_t id = 2; id <= 13; ++id) {
        const GameProgressTable* row = progress.GetDataRow(id);
        EXPECT_GT(row->UnlockCoin(), previous) << "feature " << id << " unlocks after feature " << id - 1;
        previous = row->UnlockCoin();
    }
    EXPECT_GE(progress.GetDataRow(1)->BuyCoin(), 0) << "a plate may be free, never negative";
    // Only these features are held to a price of at least 1. Row 1 was checked separately because
    // it may cost nothing.
    for (int32_t id : {2, 3, 4, 5, 13}) {
        const GameProgressTable* row = progress.GetDataRow(id);
        EXPECT_GE(row->BuyCoin(), 1) << "feature " << id << " could not be bought";
        // Feature 2 is left out of the upper bound. For the others a price equal to the unlock
        // value still passes: 500 against 500 is fine, 501 against 500 fails.
        if (id != 2) {
            EXPECT_LE(row->BuyCoin(), row->UnlockCoin()) << "feature " << id << " is affordable when it unlocks";
        }
    }
    const int32_t defaultCoins = data.config.GetInt("DefaultCoins");
    EXPECT_GE(defaultCoins, 0);
    // Together with the check that the default is not negative, this forces feature 2 to unlock at
    // 1 coin or more.
    EXPECT_LT(defaultCoins, progress.GetDataRow(2)->UnlockCoin()) << "the first unlock comes from play";
}

// Shared check for the tables that draw a row by weight. A fatal failure in here leaves only this
// function; the calling test goes on to the next table.
template <class Row> void CheckCardTable(const framework::DataTable<Row>& table) {
    ASSERT_GT(table.Count(), 0);
    // Summed in 64 bits so that many large 32-bit weights cannot overflow and wrap to a wrong
    // total.
    int64_t sum = 0;
    for (const Row& r : table.Rows()) {
        EXPECT_GE(r.Weight(), 0) << Row::kTypeName << " row " << r.Id();
        // A negative weight has already failed above and counts as 0 here, so it cannot cancel a
        // good one: -3 and 3 add up to 3, not 0.
        sum += std::max(0, r.Weight());
    }
    EXPECT_GE(sum, 1) << Row::kTypeName << " can draw";
}

TEST_P(ShippedDataTest, PrizeTablesCanDrawAndHoldTheSpecialNames) {
    CheckCardTable(Table<GreenLotteryDataTable>());
    CheckCardTable(Table<YellowLotteryDataTable>());
    CheckCardTable(Table<RedLotteryDataTable>());
    // Plain sets are enough because several cards may share a name and only the presence of the
    // special ones matters.
    std::set<std::string> yellow, red;
    for (const auto& r : Table<YellowLotteryDataTable>().Rows()) {
        yellow.insert(r.Name());
        EXPECT_FALSE(r.Path().empty());
    }
    for (const auto& r : Table<RedLotteryDataTable>().Rows()) {
        red.insert(r.Name());
        EXPECT_FALSE(r.Path().empty());
    }
    EXPECT_TRUE(yellow.count("鱼"));
    EXPECT_TRUE(red.count("星星"));
    EXPECT_TRUE(red.count("骷髅"));
    // This marker sits in the path column, not in the name. It stands for a choice among number
    // pictures instead of naming one picture.
    EXPECT_TRUE(std::any_of(Table<RedLotteryDataTable>().Rows().begin(), Table<RedLotteryDataTable>().Rows().end(),
                            [](const RedLotteryDataTable& r) { return r.Path() == "数字"; }));

    // The multiset comparison below demands exactly one row for each lottery; a second
    // "RedLottery" row would fail.
    std::multiset<std::string> guaranteed;
    for (const auto& r : Table<GuaranteedTable>().Rows()) {
        guaranteed.insert(r.Name());
        EXPECT_GE(r.MinCount(), 0);
        // Equal bounds are allowed and simply fix the count.
        EXPECT_LE(r.MinCount(), r.MaxCount()) << r.Name();
    }
    EXPECT_EQ(guaranteed, (std::multiset<std::string>{"GreenLottery", "YellowLottery", "RedLottery"}));

    int64_t charmWeight = 0;
    for (const auto& r : Table<LuckyCharmsTable>().Rows()) {
        EXPECT_TRUE(r.Name() == "Green" || r.Name() == "Yellow" || r.Name() == "Red") << r.Name();
        EXPECT_GT(r.Duration(), 0.f);
        EXPECT_GE(r.Probability(), 0);
        // One-time charms are left out of the sum. With 10 on a one-time charm and 0 on the rest
        // the sum stays 0 and the test fails, because nothing could be drawn once that charm is
        // gone.
        if (!r.OnllyOnce()) charmWeight += r.Probability();
    }
    EXPECT_GT(charmWeight, 0) << "a charm can always be drawn, even when the one-time charms are spent";
}

TEST_P(ShippedDataTest, RewardsAndProgressionTables) {
    // The player values that a reward may add to. A sign-in or online reward naming any other
    // member of the enumeration fails, so a new kind of counter has to be listed here first.
    const std::set<PlayerDataType> counters = {PlayerDataType::Coins, PlayerDataType::Diamond,
                                               PlayerDataType::ShovelCount, PlayerDataType::FishFood,
                                               PlayerDataType::MasterpiecePuzzlePieceCount};
    for (const auto& r : Table<SignInDataTable>().Rows()) {
        EXPECT_GT(r.AddCount(), 0) << "day " << r.Id();
        EXPECT_TRUE(counters.count(r.PlayerDataType())) << "day " << r.Id();
    }
    const auto& online = Table<OnlineRewardsTable>();
    EXPECT_EQ(online.GetMinIdDataRow()->Id(), 1);
    // expectedId moves on by one per row, so the ids must run 1, 2, 3 in row order. Minutes may
    // repeat but never fall, and the start at 0 rules out a negative first stage.
    int32_t expectedId = 1, minutes = 0;
    for (const auto& r : online.Rows()) {
        EXPECT_EQ(r.Id(), expectedId++) << "stages follow each other without a gap";
        EXPECT_GE(r.Minutes(), minutes) << "stage " << r.Id();
        minutes = r.Minutes();
        EXPECT_GT(r.AddCount(), 0);
        EXPECT_TRUE(counters.count(r.PlayerDataType())) << "stage " << r.Id();
    }

    std::vector<int32_t> levels;
    // Points at the previous row while walking, and is null for the first one, which has nothing
    // to be compared with. Coins may stay level from one row to the next but not drop.
    const WorkerCatDataTable* top = nullptr;
    for (const auto& r : Table<WorkerCatDataTable>().Rows()) {
        levels.push_back(r.Level());
        if (top) {
            EXPECT_GE(r.AddCoin(), top->AddCoin()) << "level " << r.Level();
        }
        top = &r;
    }
    // With n rows the levels must run from -1 to n - 2, so 10 rows have to give -1 to 8.
    EXPECT_EQ(levels, Range(-1, static_cast<int32_t>(levels.size()) - 2)) << "levels from -1, one row each, in order";
    // The highest level is exempt from needing food, as there is no further level to feed towards.
    for (const auto& r : Table<WorkerCatDataTable>().Rows())
        if (r.Level() < levels.back()) {
            EXPECT_GE(r.NeedFishFood(), 1) << "level " << r.Level();
        }
    // The feed dialog counts the feeds until the cat stays as minus the level, which holds when
    // level -1 needs one feed.
    EXPECT_EQ(Table<WorkerCatDataTable>().Rows().front().NeedFishFood(), 1);

    // The coin effect of a level may be 0, but the effect itself has to be positive, or a paid
    // upgrade would change nothing.
    for (const auto& r : Table<UpgradeTable>().Rows()) {
        EXPECT_GE(r.MaxLevel(), 1);
        EXPECT_GE(r.StartNeedCoin(), 1);
        EXPECT_GE(r.LevelCoinEffect(), 0);
        EXPECT_GT(r.LevelEffect(), 0.f);
    }
    // Starts below 0 so that the first plate level can unlock at 0, which the last check of this
    // test requires. After that each value must be strictly larger.
    int32_t plateCoin = -1;
    for (const auto& r : Table<PlateData>().Rows()) {
        EXPECT_GT(r.UnlockCoin(), plateCoin) << "plate levels are walked in table order";
        plateCoin = r.UnlockCoin();
        // At least one of the three weights has to count, or no difficulty could be picked for
        // that plate level.
        EXPECT_GT(r.SimpleWeight() + r.MediumWeight() + r.DifficultyWeight(), 0);
    }
    EXPECT_EQ(Table<PlateData>().GetDataRow(1)->UnlockCoin(), 0);
}

TEST_P(ShippedDataTest, AuctionAndEggs) {
    const auto& items = Table<AuctionDataTable>();
    // Row 12 of the progress table is the auction itself, and its unlock value is the lower limit
    // for each item.
    const int32_t auctionUnlock = Table<GameProgressTable>().GetDataRow(12)->UnlockCoin();
    int64_t weight = 0;
    for (const auto& r : items.Rows()) {
        EXPECT_GE(r.UnlockCoin(), auctionUnlock) << "item " << r.Id() << " would show before the auction unlocks";
        EXPECT_GE(r.InitialPrice(), 1);
        EXPECT_GT(r.Duration(), 0.f);
        EXPECT_GE(r.PercentageLowerPrice(), 0.f);
        EXPECT_LE(r.PercentageLowerPrice(), 100.f);
        EXPECT_GE(r.PriceCapPercentage(), 0.f);
        EXPECT_FALSE(r.Name().empty());
        weight += r.Weight();
    }
    EXPECT_GT(weight, 0);
    // Collects the items that some offer can actually ask for. Offers with weight 0 still have to
    // be well formed, but they do not count as demand.
    std::set<int32_t> bought;
    for (const auto& e : Table<AuctionEventTable>().Rows()) {
        // The target is a reference into the item table, so an offer for a removed item fails
        // here.
        EXPECT_TRUE(items.HasDataRow(e.TargetID())) << "offer " << e.Id();
        EXPECT_NE(e.TargetID(), 5) << "fish food is used up at purchase";
        EXPECT_NE(e.TargetID(), 6) << "a shovel is used up at purchase";
        EXPECT_LE(e.MinBuyCoin(), e.MaxBuyCoin()) << "offer " << e.Id();
        EXPECT_GT(e.Duration(), 0.f);
        if (e.Weight() > 0) bought.insert(e.TargetID());
    }
    // Every item except the two used up at purchase needs an offer with positive weight. An item
    // whose only offer has weight 0 could be bought but never sold on.
    for (const auto& r : items.Rows())
        if (r.Id() != 5 && r.Id() != 6) {
            EXPECT_TRUE(bought.count(r.Id())) << "the merchant never wants item " << r.Id();
        }

    // Adds up the egg counts of all rows, with negative ones taken as 0 so they cannot hide an
    // excess elsewhere.
    int32_t slots = 0;
    bool coinRow = false, mystery = false;
    for (const auto& r : Table<PaintedEggsDataTable>().Rows()) {
        slots += std::max(0, r.HaveCount());
        coinRow = coinRow || r.PaintedEggsEnum() == PaintedEggsEnum::Coin;
        mystery = mystery || r.PaintedEggsEnum() == PaintedEggsEnum::None;
        EXPECT_TRUE(r.IconPath().ends_with(".png"));
    }
    // The pool has 100 places. Rows adding up to 90 leave 10 for coins to fill; a sum of 101 would
    // not fit.
    EXPECT_LE(slots, 100);
    EXPECT_TRUE(coinRow) << "the coin row fills the pool to 100, so every summon finds an egg";
    int32_t giftWeight = 0;
    for (const auto& g : Table<EggsMysteryGiftsTable>().Rows()) {
        giftWeight += std::max(0, g.Weigh());
        // A gift must not be None, since that value marks the mystery egg and would resolve to
        // itself.
        EXPECT_NE(g.PaintedEggsEnum(), PaintedEggsEnum::None);
    }
    // Gift weights are only needed when the egg table has a mystery row, so without one this check
    // is skipped.
    if (mystery) {
        EXPECT_GT(giftWeight, 0) << "a mystery egg resolves to a gift";
    }
}

TEST_P(ShippedDataTest, LanguagesAndConfiguration) {
    for (const auto& r : Table<LanguagesTable>().Rows()) {
        framework::Language language{};
        // The parsed value is turned back into its name and compared, so a key that parses without
        // being the member's exact name fails too. The second half runs only after a successful
        // parse.
        EXPECT_TRUE(framework::TryParseLanguage(r.LanguageKey(), language) &&
                    framework::EnumMemberName(language) == r.LanguageKey())
            << r.LanguageKey();
        EXPECT_FALSE(r.AssetName().empty());
    }
    EXPECT_EQ(Table<LanguagesTable>().GetMinIdDataRow()->LanguageKey(), "ChineseSimplified");
    for (const char* key : {"DefaultCoins", "DefaultDiamonds", "AppStoreSteam"})
        EXPECT_TRUE(data.config.HasConfig(key)) << key;
    EXPECT_TRUE(data.config.GetString("AppStoreSteam").starts_with("https://"));
    const std::string& diamonds = data.config.GetString("DefaultDiamonds");
    // The integer is printed and compared with the stored text: "100" comes back as "100", while a
    // value written as "0100" would come back shorter and fail.
    EXPECT_EQ(std::to_string(data.config.GetInt("DefaultDiamonds")), diamonds) << "the integer view reads the text";
}

// The generator gives the runs readable names, so a failure shows at once whether the Text or the
// Binary form is at fault.
INSTANTIATE_TEST_SUITE_P(BothForms, ShippedDataTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

// The same rows in both forms, in the same order.
TEST(ShippedDataFormsTest, TextAndBinaryHoldTheSameRows) {
    testing_support::LogCapture log;
    // Each load has its own managers, so both forms can be held side by side without replacing one
    // another.
    Loaded text, binary;
    Load(text, false);
    Load(binary, true);
    ASSERT_TRUE(text.failures.empty() && binary.failures.empty());
    for (const RowKind& kind : AllRowKinds()) {
        SCOPED_TRACE(std::string(kind.ClassName));
        // Finds a table by its row type name, because the kind is only known at run time. The cast
        // on the null return gives both return statements the same type, which lambda return
        // deduction needs.
        const auto all = [&](Loaded& l) {
            for (auto* t : l.tables.GetAllDataTables())
                if (t->RowTypeName() == kind.ClassName) return t;
            return static_cast<framework::DataTableBase*>(nullptr);
        };
        framework::DataTableBase* a = all(text);
        framework::DataTableBase* b = all(binary);
        // Both pointers are checked before the counts are read, since the lookup gives null for an
        // absent table.
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->Count(), b->Count());
        EXPECT_GT(a->Count(), 0);
        // Rows are paired by position, not by id, so a binary file with the same rows in another
        // order fails.
        for (int i = 0; i < a->Count(); ++i)
            EXPECT_TRUE(kind.SameRows(a->RowAt(static_cast<size_t>(i)), b->RowAt(static_cast<size_t>(i))))
                << "row " << i;
    }
    for (const char* key : {"DefaultCoins", "DefaultDiamonds", "AppStoreSteam"})
        EXPECT_EQ(text.config.GetString(key), binary.config.GetString(key));
}

// The code reads columns by position: its column list must be the shipped header, name for name
// and in order, or two swapped columns of one type would read each other's values unnoticed.
TEST(ShippedDataCellsTest, EveryKindsColumnsAreTheShippedHeaderLine) {
    // Guards the loop below: if a kind dropped out of the registry, its header would otherwise go
    // unchecked without any failure.
    ASSERT_EQ(AllRowKinds().size(), 25u);
    for (const RowKind& kind : AllRowKinds()) {
        const fs::path file = fs::path(CATGAME_ASSET_SOURCE_DIR) / "DataTable" / (std::string(kind.ClassName) + ".txt");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::string header;
        std::getline(in, header);
        // The file is opened in binary mode and getline removes only the "\n", so a Windows line
        // ending leaves a "\r" that would spoil the comparison.
        if (!header.empty() && header.back() == '\r') header.pop_back();
        EXPECT_EQ(HeaderLine(kind), header) << file.filename().string();
        // Names and kinds are parallel lists. The cell test below uses one index for both, so
        // their lengths have to match.
        EXPECT_EQ(kind.ColumnNames.size(), kind.ColumnKinds.size()) << kind.ClassName;
    }
}

// Cells that parse but read as something else than written: a float with a "," (en-GB reads it
// as a group separator) and an enumeration cell that does not name its own enumeration's member.
TEST(ShippedDataCellsTest, NoMisreadableCells) {
    // Works on the raw cells, because once a row is parsed the way its cells were written can no
    // longer be seen.
    for (const RowKind& kind : AllRowKinds()) {
        const fs::path file = fs::path(CATGAME_ASSET_SOURCE_DIR) / "DataTable" / (std::string(kind.ClassName) + ".txt");
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        // The extra parentheses around the first iterator are needed; without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        framework::TextLines lines(text);
        std::string_view line;
        size_t number = 0;
        while (lines.Next(line, number)) {
            framework::TextLines::Split(line, '\t', [&](size_t i, std::string_view cell) {
                // Data columns start at the fourth cell, so cell 3 is column 0. The test for i < 3
                // comes first because i - 3 is unsigned and would wrap to a huge number. Cells
                // beyond the last known column are ignored.
                if (i < 3 || i - 3 >= kind.ColumnKinds.size()) return;
                const std::string where = file.filename().string() + ":" + std::to_string(number) + " " +
                                          std::string(kind.ColumnNames[i - 3]);
                // With the comma taken as a group separator, a cell written as "1,5" would be read
                // as 15 and raise no error.
                if (kind.ColumnKinds[i - 3] == CellKind::Float) {
                    EXPECT_EQ(cell.find(','), std::string_view::npos) << where;
                }
                if (kind.ColumnKinds[i - 3] == CellKind::Enum) {
                    const std::string_view enumName =
                        kind.ColumnNames[i - 3]; // both enum columns are named after their type
                    const EnumInfo* info = nullptr;
                    int32_t value = 0;
                    // info is only followed after a successful parse. Its name is compared with
                    // the column because a member of a different enumeration also parses, but
                    // would put a foreign value into the row.
                    EXPECT_TRUE(DataTableExtension::TryParseEnum(cell, info, value) && info->Name == enumName) << where;
                }
            });
        }
    }
}

} // namespace
