#pragma once
// The enumerations the data models keep and share with the play field and the screens. Each has
// its member table (EnumTraits, data/tables/RowEnums.h), so the saves write and read it by name
// and log lines print the name (EnumMemberName).
#include <cstdint>

#include "data/tables/RowEnums.h"

namespace data {

// The features in unlock order, equal to the game-progress table ids.
enum class GameProgressType : int32_t {
    Plates = 1,
    Shovel = 2,
    GreenLottery = 3,
    YellowLottery = 4,
    RedLottery = 5,
    WorkIngCat = 6,
    LuckyCharms = 7,
    SignIn = 8,
    OnlineReward = 9,
    Upgrade = 10,
    Automatic = 11,
    Auction = 12,
    PaintedEggs = 13,
    Masterpiece = 14,
};

// The three lottery cards; the guaranteed table's rows are named after the members.
enum class LotteryType : int32_t {
    GreenLottery = 1,
    YellowLottery = 2,
    RedLottery = 3,
};

// The kinds of item that lie on the table.
enum class SceneItemType : int32_t {
    Plate = 1,
    GreenLottery = 2,
    YellowLottery = 3,
    RedLottery = 4,
    AuctionItem = 5,
    PaintedEggs = 6,
};

// The upgrades, equal to the upgrade table ids.
enum class UpgradeType : int32_t {
    Plate = 1,
    ScratchRange = 2,
    GreenLottery = 3,
    YellowLottery = 4,
    RedLottery = 5,
};

enum class WorkerCatState : int32_t {
    Working = 0,
    Lazy = 1,
    Eating = 2,
};

template <> struct EnumTraits<GameProgressType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<LotteryType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<SceneItemType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<UpgradeType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<WorkerCatState> { static const EnumInfo& Info(); };

} // namespace data
