/*
 * Keeps one bool per feature and finds it by number through Flag(), so the query, the change and
 * the reset share one mapping. A changed flag is saved at once, while the two counters change in
 * memory only and wait for a later save. ClearAllData resets this model before it touches the
 * player model, whose coin setter can unlock features here again.
 */
#include "data/models/GameProgressDataModel.h"

#include "data/models/ModelRuntime.h"
#include "data/models/PlayerDataModel.h"
#include "framework/core/FrameworkLog.h"

namespace data {

GameProgressDataModel::GameProgressDataModel() : DataModelStorageBase("GameProgressDataModel") {}

void GameProgressDataModel::OnInitialDataModel() {
    m_TotalCleanedPlates = 0;
    m_PlateUnlockLevel = 1;
    // Flag's result is dereferenced unchecked, so the bounds must stay within the numbers its
    // switch handles. The loop locks Plates too, so the line after it must come last.
    for (int32_t t = 1; t <= 14; ++t) *Flag(static_cast<GameProgressType>(t)) = false;
    m_IsPlatesUnlocked = true;
}

void GameProgressDataModel::SetTotalCleanedPlates(int32_t value) {
    if (m_TotalCleanedPlates != value) m_TotalCleanedPlates = value;
}

void GameProgressDataModel::SetPlateUnlockLevel(int32_t value) {
    if (m_PlateUnlockLevel != value) m_PlateUnlockLevel = value;
}

bool* GameProgressDataModel::Flag(GameProgressType type) {
    switch (type) {
    case GameProgressType::Plates:
        return &m_IsPlatesUnlocked;
    case GameProgressType::Shovel:
        return &m_IsShovelUnlocked;
    case GameProgressType::GreenLottery:
        return &m_IsGreenLotteryUnlocked;
    case GameProgressType::YellowLottery:
        return &m_IsYellowLotteryUnlocked;
    case GameProgressType::RedLottery:
        return &m_IsRedLotteryUnlocked;
    case GameProgressType::WorkIngCat:
        return &m_IsWorkIngCatUnlocked;
    case GameProgressType::LuckyCharms:
        return &m_IsLuckyCharmsUnlocked;
    case GameProgressType::SignIn:
        return &m_IsSignInUnlocked;
    case GameProgressType::OnlineReward:
        return &m_IsOnlineRewardUnlocked;
    case GameProgressType::Upgrade:
        return &m_IsUpgradeUnlocked;
    case GameProgressType::Automatic:
        return &m_IsAutomaticUnlocked;
    case GameProgressType::Auction:
        return &m_IsAuctionUnlocked;
    case GameProgressType::PaintedEggs:
        return &m_IsPaintedEggsUnlocked;
    case GameProgressType::Masterpiece:
        return &m_IsMasterpieceUnlocked;
    }
    // Reached by a number cast from int32_t that matches no case, such as 0 or 15; callers must
    // test for nullptr.
    return nullptr;
}

bool GameProgressDataModel::IsItemUnlocked(GameProgressType type) const {
    // The cast lets this const query share Flag's switch; the flag is only read.
    const bool* flag = const_cast<GameProgressDataModel*>(this)->Flag(type);
    return flag && *flag;
}

void GameProgressDataModel::SetItemUnlocked(GameProgressType type, bool unlocked) {
    bool* flag = Flag(type);
    if (!flag || *flag == unlocked) return;
    *flag = unlocked;
    Save();
}

void GameProgressDataModel::ClearAllData() {
    // Must come before SetCoins: run afterwards, it would lock again what the new coins had just
    // unlocked.
    OnInitialDataModel();
    if (PlayerDataModel* player = GetModel<PlayerDataModel>()) {
        player->SetCoins(ConfigIntOr("DefaultCoins", 0, "GameProgressDataModel"));
        player->SetHp(100);
        Save();
        player->Save();
    } else {
        Save();
    }
    framework::Log::Info("All game data cleared.");
}

} // namespace data
