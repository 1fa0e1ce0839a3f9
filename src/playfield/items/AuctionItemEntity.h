#pragma once
// A timed auction lot on the table. Nothing in the game shows one (the level ignores auction
// records); it is kept complete for the auction screens that may come to use it.
//
// Show keys: "AuctionItemId" (its AuctionDataTable row; 0 or less, or a missing row, logs an
// error and the lot hides itself at its first step), "ItemId" (its table record), "JumpTargetPos". Its price and
// time come from the auction model's lot, made from the row's InitialPrice and Duration when
// there is none. It jumps on along the base arc (placed at once when the target is less than
// 0.1 away) and saves where it landed into its record.
//
// While it stands (real time): the time counts down (at 0 the record and the lot go, the item's
// scene cooling starts and the lot hides); every ChangePriceTime seconds the price is scaled by
// a uniform factor in [1 - PercentageLowerPrice/100, 1 + PriceCapPercentage/100], rounded half
// to even and at least 1, the shown price counting to it over 1 s; price and timers go to the
// model; the children "PriceText" and "TimeText" (world texts) read "${0}" and "{0:D2}:{1:D2}".
// A pick opens AuctionPurchaseDialog (23) with "AuctionItemId", "CurrentPrice", "RemainingTime"
// (VarFloat), "ItemName", "SceneItemId" and "IconPath" ("Test/<name>.png"), and the lot may be
// picked again. Custom events keyed "AuctionItemPurchased" or "AuctionItemCancelled" with its id
// take it off the table; "AuctionItemPriceChanged" with its id sets the price to "NewPrice".
#include <cstdint>
#include <memory>

#include "playfield/entity/InteractiveEntity.h"

namespace data {
class AuctionDataTable;
}
namespace engine {
class TextMesh;
}
namespace framework {
class GameEventArgs;
}

namespace playfield {

class AuctionItemEntity : public InteractiveEntity {
public:
    int32_t m_AuctionItemId = 0;
    int32_t m_SceneItemId = 0;
    int32_t m_CurrentPrice = 0;
    int32_t m_DisplayedPrice = 0;
    float m_RemainingTime = 0;
    float m_PriceChangeTimer = 0;
    engine::Vector3 m_TargetPosition;
    bool m_IsMoving = false;
    bool m_IsRemovedFromScene = false;

    // The next price: price x factor, rounded half to even, at least 1.
    static int32_t NextPrice(int32_t price, float factor);
    static std::string TimeText(float seconds);

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void Interact() override;
    void PerformJumpAnimation() override;

private:
    const data::AuctionDataTable* Row() const;
    void OnGameplay(const void* sender, const framework::GameEventArgs& e);
    void Landed();
    void ShowPrice(int32_t price);
    void LeaveTable(bool startCooling);

    std::shared_ptr<kit::Tween> m_PriceTweener;
    engine::Ref<engine::TextMesh> m_PriceText;
    engine::Ref<engine::TextMesh> m_TimeText;
    bool m_Subscribed = false;
    bool m_HideRequested = false;
};

} // namespace playfield
