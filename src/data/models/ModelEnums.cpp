/*
 * Holds the name tables through which generic code, such as the saves, translates these enums.
 * Each table repeats its enum from the header by hand, so a member added, renamed or renumbered
 * there must be changed here too.
 */
#include "data/models/ModelEnums.h"

namespace data {

namespace {

// The spelling is what saves contain, "WorkIngCat" included; another spelling would no longer
// match the stored text.
constexpr EnumMember kGameProgressType[] = {
    {"Plates", 1},     {"Shovel", 2},      {"GreenLottery", 3}, {"YellowLottery", 4}, {"RedLottery", 5},
    {"WorkIngCat", 6}, {"LuckyCharms", 7}, {"SignIn", 8},       {"OnlineReward", 9},  {"Upgrade", 10},
    {"Automatic", 11}, {"Auction", 12},    {"PaintedEggs", 13}, {"Masterpiece", 14},
};
constexpr EnumMember kLotteryType[] = {{"GreenLottery", 1}, {"YellowLottery", 2}, {"RedLottery", 3}};
// Numbers do not carry over between these enums: GreenLottery is 2 here, 1 in LotteryType and 3 in
// UpgradeType, so a cast from one to another picks the wrong member.
constexpr EnumMember kSceneItemType[] = {
    {"Plate", 1}, {"GreenLottery", 2}, {"YellowLottery", 3}, {"RedLottery", 4}, {"AuctionItem", 5}, {"PaintedEggs", 6},
};
constexpr EnumMember kUpgradeType[] = {
    {"Plate", 1}, {"ScratchRange", 2}, {"GreenLottery", 3}, {"YellowLottery", 4}, {"RedLottery", 5},
};
constexpr EnumMember kWorkerCatState[] = {{"Working", 0}, {"Lazy", 1}, {"Eating", 2}};

const EnumInfo kGameProgressTypeInfo{"GameProgressType", kGameProgressType};
const EnumInfo kLotteryTypeInfo{"LotteryType", kLotteryType};
const EnumInfo kSceneItemTypeInfo{"SceneItemType", kSceneItemType};
const EnumInfo kUpgradeTypeInfo{"UpgradeType", kUpgradeType};
const EnumInfo kWorkerCatStateInfo{"WorkerCatState", kWorkerCatState};

} // namespace

const EnumInfo& EnumTraits<GameProgressType>::Info() {
    return kGameProgressTypeInfo;
}
const EnumInfo& EnumTraits<LotteryType>::Info() {
    return kLotteryTypeInfo;
}
const EnumInfo& EnumTraits<SceneItemType>::Info() {
    return kSceneItemTypeInfo;
}
const EnumInfo& EnumTraits<UpgradeType>::Info() {
    return kUpgradeTypeInfo;
}
const EnumInfo& EnumTraits<WorkerCatState>::Info() {
    return kWorkerCatStateInfo;
}

} // namespace data
