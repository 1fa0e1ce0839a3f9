#pragma once
// One item on the table: a plate, a lottery card, a painted egg (or an auction item, which
// nothing adds). Stored in SceneItemsDataModel, members in this order; the play field restores
// each recorded item with these values.
#include <cstdint>
#include <optional>
#include <string>

#include "data/models/ModelEnums.h"
#include "data/models/save/SaveFormat.h"
#include "engine/math/Math.h"

namespace data {

struct SceneItemInfo {
    SceneItemType ItemType{};
    // Unique within the model once added; 0 means not numbered yet.
    int32_t ItemId = 0;
    // World position on the table.
    engine::Vector3 Position{};
    // Euler angles in degrees.
    engine::Vector3 Rotation{};
    // Plates: Simple 0, Medium 1, Difficult 2; else 0.
    int32_t Difficulty = 0;
    // Cards: "GreenLottery", "YellowLottery" or "RedLottery" from the spawn command; else empty.
    std::string LotteryType;
    // Drawing and picking order, chosen by the play field.
    int32_t SortingOrder = 0;
    // Auction items: the auction table id; else 0.
    int32_t AuctionItemId = 0;
    // A painted egg's draw; zero and none for the other kinds.
    int32_t EggDataId = 0;
    int32_t EggPoolIndex = 0;
    int64_t EggCycleId = 0;
    int32_t EggRandomCoinAmount = 0;
    int32_t EggMysteryGiftId = 0;
    std::optional<std::string> EggPrefabPath;

    // The empty record (as read from a save).
    SceneItemInfo() = default;
    // A record whose auction and egg members are zero and none.
    SceneItemInfo(SceneItemType itemType, int32_t itemId, engine::Vector3 position, engine::Vector3 rotation,
                  int32_t difficulty, std::string lotteryType, int32_t sortingOrder)
        : ItemType(itemType), ItemId(itemId), Position(position), Rotation(rotation), Difficulty(difficulty),
          LotteryType(std::move(lotteryType)), SortingOrder(sortingOrder) {}

    static constexpr auto SaveFields() {
        using R = SceneItemInfo;
        return std::tuple{save::Member("ItemType", &R::ItemType),
                          save::Member("ItemId", &R::ItemId),
                          save::Member("Position", &R::Position),
                          save::Member("Rotation", &R::Rotation),
                          save::Member("Difficulty", &R::Difficulty),
                          save::Member("LotteryType", &R::LotteryType),
                          save::Member("SortingOrder", &R::SortingOrder),
                          save::Member("AuctionItemId", &R::AuctionItemId),
                          save::Member("EggDataId", &R::EggDataId),
                          save::Member("EggPoolIndex", &R::EggPoolIndex),
                          save::Member("EggCycleId", &R::EggCycleId),
                          save::Member("EggRandomCoinAmount", &R::EggRandomCoinAmount),
                          save::Member("EggMysteryGiftId", &R::EggMysteryGiftId),
                          save::Member("EggPrefabPath", &R::EggPrefabPath)};
    }
};

} // namespace data
