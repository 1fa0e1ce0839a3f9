#pragma once
// A bought lottery card on the table (green, yellow or red) and a golden egg summoned from the
// egg pool. Each is spent by one pick: it asks for its form and, once the form is on its way,
// removes its record from the table items and hides.
//
// When the form can't be opened (a missing table row, or the same form still loading) the
// item stays: its record is kept and it can be picked again, so a bought card or egg is never
// lost to a form that did not come.
//
// Card: show keys "LotteryType" (text, "GreenLottery") and "ItemId" (int, 0). Its picture is
// "Test/小绿彩票.png", "Test/小黄彩票.png" or "Test/小红彩票.png" (any other type looks green)
// on its sprite renderer. One of the sounds Lottery_opens2 / Lottery_opens3 plays at every show
// (then the base jump) and at the pick. Forms: GreenLotteryUIForm (12), YellowLotteryUIForm
// (15), RedLotteryUIForm (16); an unknown type opens the green one. No parameters.
//
// Egg: show keys "EggDataId" (0), "EggPoolIndex" (-1), "EggCycleId" (int64, 0),
// "EggRandomCoinAmount" (0), "EggMysteryGiftId" (0), "ItemId" (0). The pick opens
// PaintedEggsUIForm (31) with the five egg values and, when the egg's skeleton (its canvas
// skeleton, else its world one) has data, that data under "SkeletonAsset" (a VarObject holding
// std::shared_ptr<const kit::SkeletonData>). Its jump is the base one.
#include <cstdint>
#include <string>

#include "playfield/entity/InteractiveEntity.h"

namespace kit {
class SkeletonAnimation;
class SkeletonGraphic;
} // namespace kit

namespace playfield {

class LotteryEntity : public InteractiveEntity {
public:
    static constexpr const char* P_LotteryType = "LotteryType";
    static constexpr const char* P_ItemId = "ItemId";

    std::string LotteryType = "GreenLottery";
    int32_t ItemId = 0;

    // The card's picture and form for a type text.
    static std::string SpriteNameOf(std::string_view lotteryType);
    static shell::UIViews FormOf(std::string_view lotteryType);

    void OnShow(const std::any& userData) override;
    void Interact() override;
    void PerformJumpAnimation() override;
};

class PaintedEggsEntity : public InteractiveEntity {
public:
    static constexpr const char* P_EggDataId = "EggDataId";
    static constexpr const char* P_EggPoolIndex = "EggPoolIndex";
    static constexpr const char* P_EggCycleId = "EggCycleId";
    static constexpr const char* P_EggRandomCoinAmount = "EggRandomCoinAmount";
    static constexpr const char* P_EggMysteryGiftId = "EggMysteryGiftId";
    static constexpr const char* P_ItemId = "ItemId";
    static constexpr const char* P_SkeletonAsset = "SkeletonAsset";

    int32_t EggDataId = 0;
    int32_t EggPoolIndex = -1;
    int64_t EggCycleId = 0;
    int32_t EggRandomCoinAmount = 0;
    int32_t EggMysteryGiftId = 0;
    int32_t ItemId = 0;

    void OnShow(const std::any& userData) override;
    void Interact() override;

private:
    engine::Ref<kit::SkeletonGraphic> m_SkeletonGraphic;
    engine::Ref<kit::SkeletonAnimation> m_SkeletonAnimation;
};

} // namespace playfield
