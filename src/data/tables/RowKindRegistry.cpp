/*
 * Builds the compile-time list of row kinds and searches it. For each row type a template supplies
 * plain functions with the same signatures, which cast the base row back to that type, so callers
 * can work through a RowKind without knowing the type. Adding a row type takes its include and an
 * entry in the list.
 */
#include "data/tables/RowKindRegistry.h"

#include "data/tables/rows/AuctionDataTable.h"
#include "data/tables/rows/AuctionEventTable.h"
#include "data/tables/rows/CameraViewTable.h"
#include "data/tables/rows/ColorTable.h"
#include "data/tables/rows/CombatUnitTable.h"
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
#include "framework/datatable/DataTableManager.h"

#include <array>

namespace data {

namespace {

// Turns the row type T into a RowKind: its static functions have no captured state, so their
// addresses fit the function pointers there.
template <class T> struct KindOf {
    // Static members, because the RowKind holds only spans; arrays local to Entry() would be gone
    // once it returned.
    static constexpr auto kNames = T::ColumnNames();
    static constexpr auto kKinds = T::ColumnKinds();

    static framework::DataTableBase* Create(framework::DataTableManager& store, std::string_view name) {
        return store.CreateDataTable<T>(name);
    }
    static std::unique_ptr<framework::DataTableBase> Make(std::string_view name) {
        // Owned by the caller and not entered in any store, unlike the table from Create.
        return std::make_unique<framework::DataTable<T>>(name);
    }
    static void Write(const framework::DataRowBase& row, framework::BinaryWriter& writer) {
        // The cast is unchecked: a row of another type is undefined behaviour, so take the RowKind
        // that belongs to the row's own table.
        static_cast<const T&>(row).WriteBinary(writer);
    }
    static std::string Text(const framework::DataRowBase& row) { return static_cast<const T&>(row).ToTextLine(); }
    static bool Same(const framework::DataRowBase& a, const framework::DataRowBase& b) {
        // Both rows must be of type T, not just the first.
        return static_cast<const T&>(a).SameAs(static_cast<const T&>(b));
    }
    // Filled by position, so the order must follow the fields of RowKind.
    static constexpr RowKind Entry() { return {T::kTypeName, kNames, kKinds, &Create, &Make, &Write, &Text, &Same}; }
};

// The array takes its size from the entries, and their order is what AllRowKinds() gives.
constexpr std::array kRowKinds = {
    KindOf<EntityGroupTable>::Entry(),
    KindOf<UIGroupTable>::Entry(),
    KindOf<UITable>::Entry(),
    KindOf<SoundGroupTable>::Entry(),
    KindOf<SoundTable>::Entry(),
    KindOf<LanguagesTable>::Entry(),
    KindOf<CameraViewTable>::Entry(),
    KindOf<LevelTable>::Entry(),
    KindOf<ColorTable>::Entry(),
    KindOf<CombatUnitTable>::Entry(),
    KindOf<GameProgressTable>::Entry(),
    KindOf<PlateData>::Entry(),
    KindOf<GreenLotteryDataTable>::Entry(),
    KindOf<YellowLotteryDataTable>::Entry(),
    KindOf<RedLotteryDataTable>::Entry(),
    KindOf<GuaranteedTable>::Entry(),
    KindOf<LuckyCharmsTable>::Entry(),
    KindOf<UpgradeTable>::Entry(),
    KindOf<WorkerCatDataTable>::Entry(),
    KindOf<AuctionDataTable>::Entry(),
    KindOf<AuctionEventTable>::Entry(),
    KindOf<PaintedEggsDataTable>::Entry(),
    KindOf<EggsMysteryGiftsTable>::Entry(),
    KindOf<SignInDataTable>::Entry(),
    KindOf<OnlineRewardsTable>::Entry(),
};

} // namespace

// The pointer leads into the static array, so it stays valid and must not be deleted.
const RowKind* FindRowKind(std::string_view className) {
    for (const RowKind& k : kRowKinds)
        if (k.ClassName == className) return &k;
    return nullptr;
}

std::span<const RowKind> AllRowKinds() {
    return kRowKinds;
}

// Each column name follows a tab, so a kind with the single column ColorHex gives four cells, the
// last being ColorHex. No line break is added at the end.
std::string HeaderLine(const RowKind& kind) {
    std::string out = "#\tId\tComment";
    for (std::string_view n : kind.ColumnNames) out.append("\t").append(n);
    return out;
}

} // namespace data
