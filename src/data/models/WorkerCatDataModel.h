#pragma once
// The worker cat: it earns coins every second while it works, turns lazy after a working period
// and waits to be fed with fish food. Feeding sends it back to work and, after enough feeds,
// raises its level and so its income. It starts at level -2; its first feeds make it the
// player's for good. The cat entity calls UpdateWorkerCat every frame with the real elapsed
// seconds and shows the state; the feed dialog shows the level, the feeds needed and the income.
// Fires no events of its own (payments and state changes go to the step's two callbacks; a feed
// changes the player's fish food with its event). Storage key "WorkerCatDataModel".
//
// [SECTION] States
//   Working -> Lazy      the working period runs out: the waiting flag is set and the entity is
//                        told a feed dialog is wanted; while waiting the step does nothing
//   Lazy -> Working      the lazy period runs out (only while not waiting), or a feed
//   -> Eating            SetEatingState, when the entity starts the eating animation after a feed
//   Eating -> Working    OnEatingAnimationComplete: a whole new working period
// The waiting flag is not stored: in a new run a stored lazy cat counts its period down and goes
// back to work by itself. A brand-new cat has no time left, so its first step makes it lazy.
// Period: 60 s while the level is 0 or below, 120 s above, taken when a period starts.
//
// [SECTION] Levels and pay
//   The level row: the first WorkerCatDataTable row by ascending id whose Level is the cat's
//   level; none without the table, below level -1, or without a match. Each level needs the
//   row's NeedFishFood feeds (1 without a row, as at level -2); the level stops at the highest
//   Level of the table (without the table it keeps rising, one per feed).
//   Pay: each second of work, the row's AddCoin x (the Plate upgrade's effect rounded half to
//   even, + 1); the part of the second beyond 1 s is dropped. No row, no pay.
//
// [SECTION] Loading
//   The stored state names of earlier builds are read as today's ("Idle" as "Working",
//   "Resting" as "Lazy"). A text that can't be read is kept aside (DataModelStorageBase.h) with
//   the warning "加载打工猫数据失败，重置为初始状态。错误：" + the reason, and the cat starts
//   from its defaults. A stored state number outside 0..2 is repaired to Working (with a fresh
//   period when none was left) with the warning "检测到无效的状态值，重置为工作状态。原状态：{0}",
//   and saved.
//
// The step saves on every frame it runs (while working, or counting a lazy period down).
#include <cstdint>
#include <functional>
#include <string>

#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"

namespace data {

class WorkerCatDataTable;

class WorkerCatDataModel final : public DataModelStorageBase {
public:
    using CoinCallback = std::function<void(int32_t coins)>;
    using StateCallback = std::function<void(WorkerCatState state, bool wantsFeedDialog)>;

    WorkerCatDataModel();

    int32_t CurrentLevel() const { return m_CurrentLevel; }
    WorkerCatState CurrentState() const { return m_CurrentState; }
    float StateRemainingTime() const { return m_StateRemainingTime; }
    bool IsWorking() const { return m_CurrentState == WorkerCatState::Working; }
    bool IsWaitingForFeedResponse() const { return m_WaitingForFeedResponse; }

    // The level row; nullptr when there is none (see above). Valid while the tables are loaded.
    const WorkerCatDataTable* GetCurrentLevelData() const;
    bool IsMaxLevel() const;
    // The level row's NeedFishFood from level -1 on; 1 otherwise.
    int32_t GetNextLevelRequiredFishFood() const;
    int32_t GetCurrentLevelFeedCount() const { return m_CurrentLevelFeedCount; }
    // 0 at the highest level; otherwise the feeds still needed, not below 0.
    int32_t GetRemainingFeedCountForLevelUp() const;
    // The level row's AddCoin (before the upgrade factor); 0 below level -1 or without a row.
    int32_t GetCoinPerSecond() const;
    // "工作中（剩余 mm:ss）", "偷懒中（剩余 mm:ss）", "吃小鱼干中" or "未知状态".
    std::string GetStateDescription() const;

    // The per-frame step with the frame's real seconds; either callback may be empty.
    void UpdateWorkerCat(float deltaTime, const CoinCallback& onCoinGenerate, const StateCallback& onStateChanged);
    // One feed. consumeFishFood (false when an ad paid for it): one of the player's fish food,
    // saved with the player model; false, with the warning "小鱼干不足！" and nothing changed,
    // when there is none. Then the feed count, perhaps the level, a new working period; saves.
    bool FeedFishFood(bool consumeFishFood);
    // Eating; saves.
    void SetEatingState();
    // A whole working period from now; saves.
    void OnEatingAnimationComplete();
    // Nothing in the game calls the next three.
    void RefuseFeed();
    void AcceptFeedAndContinue();
    void SetWaitingForFeedResponse(bool waiting) { m_WaitingForFeedResponse = waiting; }

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    float PeriodLength() const { return m_CurrentLevel <= 0 ? 60.f : 120.f; }
    void RepairState();

    static constexpr auto SaveFields() {
        using M = WorkerCatDataModel;
        return std::tuple{save::Member("m_CurrentLevel", &M::m_CurrentLevel),
                          save::Member("m_CurrentState", &M::m_CurrentState),
                          save::Member("m_StateRemainingTime", &M::m_StateRemainingTime),
                          save::Member("m_LastCoinGenerateTime", &M::m_LastCoinGenerateTime),
                          save::Member("m_CurrentLevelFeedCount", &M::m_CurrentLevelFeedCount)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    int32_t m_CurrentLevel = -2;
    WorkerCatState m_CurrentState = WorkerCatState::Working;
    float m_StateRemainingTime = 0;
    float m_LastCoinGenerateTime = 0;
    int32_t m_CurrentLevelFeedCount = 0;
    bool m_WaitingForFeedResponse = false;
};

} // namespace data
