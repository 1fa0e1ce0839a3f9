/*
 * Checks that the pictures named in the tables exist and can be decoded. SetUp loads the text form
 * of every row kind, Collect turns the rows of one table into sprite names, and the test then
 * resolves and loads each collected name. Collecting comes before any lookup, and each name
 * carries its table and row, so a missing picture can be traced to its cell.
 */
#include <gtest/gtest.h>

#include "data/tables/DataTableExtension.h"
#include "data/tables/RowKindRegistry.h"
#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/EggsMysteryGiftsTable.h"
#include "data/tables/rows/LanguagesTable.h"
#include "data/tables/rows/OnlineRewardsTable.h"
#include "data/tables/rows/PaintedEggsDataTable.h"
#include "data/tables/rows/RedLotteryDataTable.h"
#include "data/tables/rows/SignInDataTable.h"
#include "data/tables/rows/UpgradeTable.h"
#include "data/tables/rows/YellowLotteryDataTable.h"
#include "engine/assets/AssetPaths.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Culture.h"
#include "framework/datatable/DataTableManager.h"
#include "startup/utility/UtilityBuiltin.h"
#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

using namespace data;

namespace {

// The pictures a red card's number cell ("数字") picks from.
constexpr std::string_view kNumberPictures[] = {"03", "05", "28", "29", "33", "36", "37", "38", "39", "42",
                                                "44", "58", "61", "66", "77", "79", "80", "82", "88", "99"};

struct Named {
    std::string where;  // table and row, for the failure message
    std::string sprite; // the name under the sprite folder, as the game asks for it
};

class TableSpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::text::Culture::SetCurrent(engine::text::Culture::EnGB());
        std::vector<std::string> failures;
        // All loading happens inside SetUp, because the failure callback writes to this local
        // vector.
        tables.SetReadCallbacks([](const auto&) {}, [&](const auto& f) { failures.push_back(f.ErrorMessage); });
        for (const RowKind& kind : AllRowKinds())
            DataTableExtension::LoadDataTable(tables, kind.ClassName, "", false, nullptr);
        ASSERT_TRUE(failures.empty()) << failures.front();
    }
    void TearDown() override { engine::text::Culture::SetCurrent(engine::text::Culture::Invariant()); }

    // Adds the names each row gives; a missing or empty table fails the test instead of passing unseen.
    template <class T> void Collect(const char* table, const std::function<std::vector<std::string>(const T&)>& names) {
        // A fatal failure here ends only Collect and not the test that called it, which is why the
        // test asks for fatal failures after its last call.
        const auto* t = tables.GetDataTable<T>();
        ASSERT_NE(t, nullptr) << table;
        ASSERT_FALSE(t->Rows().empty()) << table;
        // One row may give several names. They come in a temporary vector that lives until the
        // inner loop ends, so each string can be moved out.
        for (const T& row : t->Rows())
            for (std::string& n : names(row))
                named.push_back({std::string(table) + " " + std::to_string(row.Id()), std::move(n)});
    }
    // Returns a list with one entry, the shape Collect expects: "03" becomes "Test/03.png".
    static std::vector<std::string> TestPicture(const std::string& name) { return {"Test/" + name + ".png"}; }

    testing_support::LogCapture log;
    framework::DataTableManager tables;
    std::vector<Named> named;
};

TEST_F(TableSpritesTest, EverySpriteTheTablesNameIsBaked) {
    Collect<YellowLotteryDataTable>("YellowLotteryDataTable", [](const auto& r) { return TestPicture(r.Path()); });
    Collect<RedLotteryDataTable>("RedLotteryDataTable", [](const auto& r) {
        // An ordinary red card names one picture. The number cell may show any of the twenty
        // number pictures, so all of them have to exist.
        if (r.Path() != "数字") return TestPicture(r.Path());
        std::vector<std::string> all;
        for (std::string_view n : kNumberPictures) all.push_back(TestPicture(std::string(n)).front());
        return all;
    });
    // Auction items have their picture looked up by the item name, so renaming an item also means
    // renaming its picture.
    Collect<AuctionDataTable>("AuctionDataTable", [](const auto& r) { return TestPicture(r.Name()); });
    Collect<SignInDataTable>("SignInDataTable", [](const auto& r) { return TestPicture(r.IconPath()); });
    Collect<OnlineRewardsTable>("OnlineRewardsTable", [](const auto& r) { return TestPicture(r.IconPath()); });
    // From here on the cell is used as it stands, folder and extension included, as in
    // "Eggs/Coin.png"; nothing is added around it.
    Collect<UpgradeTable>("UpgradeTable", [](const auto& r) { return std::vector{r.IconPath()}; });
    Collect<LanguagesTable>("LanguagesTable", [](const auto& r) { return std::vector{r.LanguageIcon()}; });
    Collect<PaintedEggsDataTable>("PaintedEggsDataTable", [](const auto& r) { return std::vector{r.IconPath()}; });
    Collect<EggsMysteryGiftsTable>("EggsMysteryGiftsTable", [](const auto& r) { return std::vector{r.IconPath()}; });
    // Stops when a table was missing or empty, since the walk below would then cover only part of
    // the names.
    ASSERT_FALSE(HasFatalFailure());

    for (const Named& n : named) {
        const std::string path = startup::UtilityBuiltin::AssetsPath::GetSpritesPath(n.sprite);
        auto file = engine::AssetPaths::Resolve(path);
        // Tested before file is dereferenced in the next message. Being fatal, it ends the walk at
        // the first missing picture.
        ASSERT_TRUE(file.has_value()) << n.where << " names " << path << ", which no asset folder has";
        // Finding the file is not enough: a damaged or wrongly saved picture resolves but does not
        // load.
        auto tex = engine::Texture2D::LoadAsset(path);
        ASSERT_TRUE(tex) << n.where << ": " << *file << " is not a readable picture";
    }
    // A name nobody baked stays unresolved, so the walk above cannot pass by accident.
    EXPECT_FALSE(engine::AssetPaths::Resolve(startup::UtilityBuiltin::AssetsPath::GetSpritesPath("Test/不存在.png")));
}

} // namespace
