#pragma once
// Two reward programmes:
//   - a seven-day sign-in calendar. Day 1 is the local date of the first sign-in; today's day
//     number is the whole local days since then plus one, at most 7. Each day can be signed
//     once for its SignInDataTable reward; a missed day can be made up ("补签") later, after
//     today is signed, one day per SignIn. A clock set back before day 1 reads as day 1.
//   - online-time rewards: play time (the procedures' scaled seconds) adds up for good, and each
//     OnlineRewardsTable row, in id order, can be claimed once the total reaches its Minutes.
// Rewards go to the player's counters through PlayerDataModel::SetData with their change
// events; the player model is not saved here.
//
// Dates are local wall-clock texts (LocalDateTime.h) from ModelClock. Stored under
// "SignInRewardDataModel". Save() stamps "m_LastSaveTime" first; the exit sequence calls it
// (OnPersist), while the release saves without the stamp. UpdateOnlineTime does not save.
// Rows returned are the table's, valid while it is loaded. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/tables/rows/OnlineRewardsTable.h"

namespace data {

class SignInRewardDataModel final : public DataModelStorageBase {
public:
    static constexpr int32_t kCalendarDays = 7;

    SignInRewardDataModel();

    int32_t CurrentSignInDay() const { return m_CurrentSignInDay; }
    int32_t CurrentOnlineRewardIndex() const { return m_CurrentOnlineRewardIndex; }
    float TotalOnlineTime() const { return m_TotalOnlineTime; }
    float CurrentStageOnlineTime() const { return m_CurrentStageOnlineTime; }

    // [SECTION] Sign-in
    // 1 before the first sign-in or with an unreadable start date; otherwise 1 to 7.
    int32_t GetTodaySignInDay() const;
    // All seven signed, or today's day is signed.
    bool HasSignedInToday() const;
    // Some day before today's is not signed (false once all seven are).
    bool HasMissedDays() const;
    // The first day before today's that is not signed; 0 when none.
    int32_t GetFirstMissedDay() const;
    bool IsDaySigned(int32_t day) const;
    bool IsAllSignInCompleted() const { return m_AllSignInCompleted; }
    // Signs today, or else the first missed day; rewards it and saves. False, with a warning,
    // when all seven are signed or nothing is left to sign today.
    bool SignIn();

    // [SECTION] Online time
    // Adds the frame's seconds to the play time; no save.
    void UpdateOnlineTime(float deltaTime);
    // The current stage's row exists and the play time has reached its minutes.
    bool CanClaimOnlineReward() const;
    // Rewards the current stage, moves to the next and saves; false, with a warning, when it
    // can't be claimed.
    bool ClaimOnlineReward();
    // The rows of the current, previous and next stage; nullptr when there is none.
    const OnlineRewardsTable* GetCurrentReward() const;
    const OnlineRewardsTable* GetPreviousReward() const;
    const OnlineRewardsTable* GetNextReward() const;
    bool IsAllOnlineRewardsCompleted() const { return m_AllOnlineRewardsCompleted; }
    // "mm:ss" of the play time; "00:00" without a current stage.
    std::string GetFormattedOnlineTime() const;
    // "mm:00" of the current stage's minutes; "00:00" without a current stage.
    std::string GetFormattedRequiredTime() const;

    // Stamps the save time, then saves.
    void Save();

    // The start date's saved text (LocalDateTime's form; empty before the first sign-in). Only
    // the play field's developer keys write it, to move the calendar by hand; no save.
    const std::string& SignInStartDate() const { return m_SignInStartDate; }
    void SetSignInStartDate(std::string text) { m_SignInStartDate = std::move(text); }

protected:
    void OnPersist() override;
    void OnInitialDataModel() override;
    void WriteSave(save::Writer& writer) const override;
    void ReadSave(const save::Json& json) override;

private:
    static constexpr auto SaveFields() {
        using M = SignInRewardDataModel;
        return std::tuple{save::Member("m_CurrentSignInDay", &M::m_CurrentSignInDay),
                          save::Member("m_LastSignInTime", &M::m_LastSignInTime),
                          save::Member("m_SignedDays", &M::m_SignedDays),
                          save::Member("m_SignInStartDate", &M::m_SignInStartDate),
                          save::Member("m_CurrentOnlineRewardIndex", &M::m_CurrentOnlineRewardIndex),
                          save::Member("m_TotalOnlineTime", &M::m_TotalOnlineTime),
                          save::Member("m_CurrentStageOnlineTime", &M::m_CurrentStageOnlineTime),
                          save::Member("m_AllOnlineRewardsCompleted", &M::m_AllOnlineRewardsCompleted),
                          save::Member("m_AllSignInCompleted", &M::m_AllSignInCompleted),
                          save::Member("m_LastSaveTime", &M::m_LastSaveTime)};
    }

    int32_t m_CurrentSignInDay = 0;
    std::string m_LastSignInTime;
    std::vector<int32_t> m_SignedDays; // a set, in the order signed
    std::string m_SignInStartDate;
    int32_t m_CurrentOnlineRewardIndex = 1;
    float m_TotalOnlineTime = 0;
    float m_CurrentStageOnlineTime = 0;
    bool m_AllOnlineRewardsCompleted = false;
    bool m_AllSignInCompleted = false;
    std::string m_LastSaveTime;
};

} // namespace data
