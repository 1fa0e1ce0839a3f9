#pragma once
// Which of the fourteen features the player has unlocked, the plates cleaned in total and the
// plate unlock level. The player model unlocks features when the coins first reach their unlock
// amounts; the egg form unlocks the gallery with the first puzzle piece. Fires no events (the
// player model announces each unlock). Storage key "GameProgressDataModel".
//
//   TotalCleanedPlates, PlateUnlockLevel   a write stores a changed value and does not save (the
//                                          play field saves after it)
//   the fourteen flags, SetItemUnlocked    a write stores and saves, only when the value changes
//   IsItemUnlocked / SetItemUnlocked       by GameProgressType number; outside 1..14: false /
//                                          ignored
// A flag only goes from false to true in play; ResetData and ClearAllData lock them again.
#include <cstdint>

#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"

namespace data {

class GameProgressDataModel final : public DataModelStorageBase {
public:
    GameProgressDataModel();

    int32_t TotalCleanedPlates() const { return m_TotalCleanedPlates; }
    void SetTotalCleanedPlates(int32_t value);
    int32_t PlateUnlockLevel() const { return m_PlateUnlockLevel; }
    void SetPlateUnlockLevel(int32_t value);

    bool IsItemUnlocked(GameProgressType type) const;
    bool IsItemUnlocked(int32_t type) const { return IsItemUnlocked(static_cast<GameProgressType>(type)); }
    void SetItemUnlocked(GameProgressType type, bool unlocked);
    void SetItemUnlocked(int32_t type, bool unlocked) {
        SetItemUnlocked(static_cast<GameProgressType>(type), unlocked);
    }

    bool IsPlatesUnlocked() const { return m_IsPlatesUnlocked; }
    bool IsShovelUnlocked() const { return m_IsShovelUnlocked; }
    bool IsGreenLotteryUnlocked() const { return m_IsGreenLotteryUnlocked; }
    bool IsYellowLotteryUnlocked() const { return m_IsYellowLotteryUnlocked; }
    bool IsRedLotteryUnlocked() const { return m_IsRedLotteryUnlocked; }
    bool IsWorkIngCatUnlocked() const { return m_IsWorkIngCatUnlocked; }
    bool IsLuckyCharmsUnlocked() const { return m_IsLuckyCharmsUnlocked; }
    bool IsSignInUnlocked() const { return m_IsSignInUnlocked; }
    bool IsOnlineRewardUnlocked() const { return m_IsOnlineRewardUnlocked; }
    bool IsUpgradeUnlocked() const { return m_IsUpgradeUnlocked; }
    bool IsAutomaticUnlocked() const { return m_IsAutomaticUnlocked; }
    bool IsAuctionUnlocked() const { return m_IsAuctionUnlocked; }
    bool IsPaintedEggsUnlocked() const { return m_IsPaintedEggsUnlocked; }
    bool IsMasterpieceUnlocked() const { return m_IsMasterpieceUnlocked; }
    void SetIsPlatesUnlocked(bool v) { SetItemUnlocked(GameProgressType::Plates, v); }
    void SetIsShovelUnlocked(bool v) { SetItemUnlocked(GameProgressType::Shovel, v); }
    void SetIsGreenLotteryUnlocked(bool v) { SetItemUnlocked(GameProgressType::GreenLottery, v); }
    void SetIsYellowLotteryUnlocked(bool v) { SetItemUnlocked(GameProgressType::YellowLottery, v); }
    void SetIsRedLotteryUnlocked(bool v) { SetItemUnlocked(GameProgressType::RedLottery, v); }
    void SetIsWorkIngCatUnlocked(bool v) { SetItemUnlocked(GameProgressType::WorkIngCat, v); }
    void SetIsLuckyCharmsUnlocked(bool v) { SetItemUnlocked(GameProgressType::LuckyCharms, v); }
    void SetIsSignInUnlocked(bool v) { SetItemUnlocked(GameProgressType::SignIn, v); }
    void SetIsOnlineRewardUnlocked(bool v) { SetItemUnlocked(GameProgressType::OnlineReward, v); }
    void SetIsUpgradeUnlocked(bool v) { SetItemUnlocked(GameProgressType::Upgrade, v); }
    void SetIsAutomaticUnlocked(bool v) { SetItemUnlocked(GameProgressType::Automatic, v); }
    void SetIsAuctionUnlocked(bool v) { SetItemUnlocked(GameProgressType::Auction, v); }
    void SetIsPaintedEggsUnlocked(bool v) { SetItemUnlocked(GameProgressType::PaintedEggs, v); }
    void SetIsMasterpieceUnlocked(bool v) { SetItemUnlocked(GameProgressType::Masterpiece, v); }

    // The defaults again, then the player's coins to "DefaultCoins" (through Coins, with its
    // unlock checks) and Hp to 100; saves both models. Nothing in the game calls it.
    void ClearAllData();

protected:
    void OnInitialDataModel() override;

private:
    // The flag of a feature; nullptr outside 1..14.
    bool* Flag(GameProgressType type);

    static constexpr auto SaveFields() {
        using M = GameProgressDataModel;
        return std::tuple{save::Member("m_TotalCleanedPlates", &M::m_TotalCleanedPlates),
                          save::Member("m_PlateUnlockLevel", &M::m_PlateUnlockLevel),
                          save::Member("m_IsPlatesUnlocked", &M::m_IsPlatesUnlocked),
                          save::Member("m_IsShovelUnlocked", &M::m_IsShovelUnlocked),
                          save::Member("m_IsGreenLotteryUnlocked", &M::m_IsGreenLotteryUnlocked),
                          save::Member("m_IsYellowLotteryUnlocked", &M::m_IsYellowLotteryUnlocked),
                          save::Member("m_IsRedLotteryUnlocked", &M::m_IsRedLotteryUnlocked),
                          save::Member("m_IsWorkIngCatUnlocked", &M::m_IsWorkIngCatUnlocked),
                          save::Member("m_IsLuckyCharmsUnlocked", &M::m_IsLuckyCharmsUnlocked),
                          save::Member("m_IsSignInUnlocked", &M::m_IsSignInUnlocked),
                          save::Member("m_IsOnlineRewardUnlocked", &M::m_IsOnlineRewardUnlocked),
                          save::Member("m_IsUpgradeUnlocked", &M::m_IsUpgradeUnlocked),
                          save::Member("m_IsAutomaticUnlocked", &M::m_IsAutomaticUnlocked),
                          save::Member("m_IsAuctionUnlocked", &M::m_IsAuctionUnlocked),
                          save::Member("m_IsPaintedEggsUnlocked", &M::m_IsPaintedEggsUnlocked),
                          save::Member("m_IsMasterpieceUnlocked", &M::m_IsMasterpieceUnlocked)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    int32_t m_TotalCleanedPlates = 0;
    int32_t m_PlateUnlockLevel = 0;
    bool m_IsPlatesUnlocked = true;
    bool m_IsShovelUnlocked = false;
    bool m_IsGreenLotteryUnlocked = false;
    bool m_IsYellowLotteryUnlocked = false;
    bool m_IsRedLotteryUnlocked = false;
    bool m_IsWorkIngCatUnlocked = false;
    bool m_IsLuckyCharmsUnlocked = false;
    bool m_IsSignInUnlocked = false;
    bool m_IsOnlineRewardUnlocked = false;
    bool m_IsUpgradeUnlocked = false;
    bool m_IsAutomaticUnlocked = false;
    bool m_IsAuctionUnlocked = false;
    bool m_IsPaintedEggsUnlocked = false;
    bool m_IsMasterpieceUnlocked = false;
};

} // namespace data
