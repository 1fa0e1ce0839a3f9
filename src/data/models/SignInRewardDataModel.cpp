/*
 * Runs the sign-in calendar and the online-time rewards, and saves the progress of both. The
 * sign-in half derives today's day number from the stored start date and the clock, and SignIn
 * uses that number to pick today or a missed day. The online half adds up frame seconds and
 * compares them with the table row that m_CurrentOnlineRewardIndex names. Both halves pay through
 * Reward and then call Save().
 */
#include "data/models/SignInRewardDataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/models/LocalDateTime.h"
#include "data/models/ModelClock.h"
#include "data/models/ModelRuntime.h"
#include "data/models/PlayerDataModel.h"
#include "data/tables/rows/SignInDataTable.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkLog.h"

namespace data {

namespace {

// A reward goes to its counter through SetData with the change event (so a coin reward runs no
// unlock checks); the sum saturates, so a reward on a full counter can't wrap it round.
void Reward(PlayerDataType type, int32_t amount) {
    PlayerDataModel* player = GetModel<PlayerDataModel>();
    if (!player) return;
    player->SetData(type, PlayerDataModel::SaturatingAdd(player->GetData(type), amount), true);
}

} // namespace

SignInRewardDataModel::SignInRewardDataModel() : DataModelStorageBase("SignInRewardDataModel") {}

void SignInRewardDataModel::OnInitialDataModel() {
    m_CurrentSignInDay = 0;
    m_LastSignInTime.clear();
    m_SignedDays.clear();
    m_SignInStartDate.clear();
    m_CurrentOnlineRewardIndex = 1;
    m_TotalOnlineTime = 0;
    m_CurrentStageOnlineTime = 0;
    m_AllOnlineRewardsCompleted = false;
    m_AllSignInCompleted = false;
    m_LastSaveTime.clear();
}

void SignInRewardDataModel::WriteSave(save::Writer& writer) const {
    save::WriteObject(writer, *this, SaveFields());
}

// Repeats are dropped in order: 1, 2, 2, 3 becomes 1, 2, 3. Days outside the calendar stay in the
// list, which is why SignIn looks up each calendar day instead of using the list's length.
void SignInRewardDataModel::ReadSave(const save::Json& json) {
    save::ReadObject(json, *this, SaveFields());
    // A set: a damaged save's repeats count once.
    std::vector<int32_t> unique;
    for (const int32_t day : m_SignedDays)
        if (std::ranges::find(unique, day) == unique.end()) unique.push_back(day);
    m_SignedDays = std::move(unique);
}

void SignInRewardDataModel::Save() {
    // The stamp is a saved field itself, so it has to be set before the base class saves.
    m_LastSaveTime = ModelClock::LocalNow().ToText();
    DataModelStorageBase::Save();
}

void SignInRewardDataModel::OnPersist() {
    Save();
}

// [SECTION] Sign-in

int32_t SignInRewardDataModel::GetTodaySignInDay() const {
    if (m_SignInStartDate.empty()) return 1;
    const std::optional<LocalDateTime> start = LocalDateTime::Parse(m_SignInStartDate);
    if (!start) return 1;
    // A clock set back before day 1 counts as no day passed.
    const int64_t days = std::max<int64_t>(0, ModelClock::LocalNow().DayNumber() - start->DayNumber());
    // A start on day number 100 read on 103 gives 4; read on 110 it gives 11, capped to 7. The cap
    // is applied in 64 bits, before the narrowing cast. From then on today stays the last day, so
    // missed days can still be made up.
    return static_cast<int32_t>(std::min<int64_t>(days + 1, kCalendarDays));
}

bool SignInRewardDataModel::IsDaySigned(int32_t day) const {
    return std::ranges::find(m_SignedDays, day) != m_SignedDays.end();
}

bool SignInRewardDataModel::HasSignedInToday() const {
    if (m_AllSignInCompleted) return true;
    return IsDaySigned(GetTodaySignInDay());
}

int32_t SignInRewardDataModel::GetFirstMissedDay() const {
    const int32_t today = GetTodaySignInDay();
    // Today itself is left out, as it isn't missed yet. With today 4 and days 1 and 3 signed, the
    // result is 2.
    for (int32_t day = 1; day < today; ++day)
        if (!IsDaySigned(day)) return day;
    return 0;
}

bool SignInRewardDataModel::HasMissedDays() const {
    if (m_AllSignInCompleted || GetTodaySignInDay() <= 1) return false;
    return GetFirstMissedDay() != 0;
}

bool SignInRewardDataModel::SignIn() {
    if (m_AllSignInCompleted) {
        framework::Log::Warning("已完成所有签到！");
        return false;
    }
    int32_t day = GetTodaySignInDay();
    std::string_view label = "签到";
    // Today goes first. With today 4 and days 1 and 4 signed, this call makes up day 2, the next
    // call day 3, and a third call is refused.
    if (day <= 0 || IsDaySigned(day)) {
        if (!HasMissedDays()) {
            framework::Log::Warning("没有可以签到或补签的天数！");
            return false;
        }
        day = GetFirstMissedDay();
        label = "补签";
    }
    const LocalDateTime now = ModelClock::LocalNow();
    // Set only once, since every later day number counts from it. The day was worked out above
    // with the text still empty, which gives day 1 and so matches this date.
    if (m_SignInStartDate.empty()) m_SignInStartDate = now.Date().ToText();
    // Both ways of choosing the day end on an unsigned one, so the list gains no repeat.
    m_SignedDays.push_back(day);
    m_CurrentSignInDay = day;
    m_LastSignInTime = now.ToText();

    // Seven days signed: every day of the calendar, whatever else a damaged save holds.
    bool allSigned = true;
    for (int32_t d = 1; d <= kCalendarDays; ++d) allSigned = allSigned && IsDaySigned(d);
    if (allSigned) {
        m_AllSignInCompleted = true;
        framework::Log::Info("恭喜！已完成所有7天签到！");
    }

    const auto* table = FindTable<SignInDataTable>();
    // The row is looked up by the chosen day, so a made-up day pays its own reward and not
    // today's.
    if (const SignInDataTable* row = table ? table->GetDataRow(day) : nullptr) {
        Reward(row->PlayerDataType(), row->AddCount());
        framework::Log::Info("{0}成功！第{1}天，获得{2}: {3}", label, day, row->PlayerDataType(), row->AddCount());
    }
    Save();
    return true;
}

// [SECTION] Online time

void SignInRewardDataModel::UpdateOnlineTime(float deltaTime) {
    // A frame never takes play time back (nor poisons it with NaN).
    if (!(deltaTime > 0)) return;
    // Both clocks gain the same seconds and a claim resets neither. Claims are checked against the
    // total, while the displayed time comes from the stage clock.
    m_TotalOnlineTime += deltaTime;
    m_CurrentStageOnlineTime += deltaTime;
}

const OnlineRewardsTable* SignInRewardDataModel::GetCurrentReward() const {
    const auto* table = FindTable<OnlineRewardsTable>();
    return table ? table->GetDataRow(m_CurrentOnlineRewardIndex) : nullptr;
}

const OnlineRewardsTable* SignInRewardDataModel::GetPreviousReward() const {
    const auto* table = FindTable<OnlineRewardsTable>();
    const OnlineRewardsTable* first = table ? table->GetMinIdDataRow() : nullptr;
    // The lowest int32 value is refused first because subtracting 1 from it would overflow. If the
    // first row has id 1 and the index is 1, previous is 0 and there is no row.
    if (!first || m_CurrentOnlineRewardIndex == std::numeric_limits<int32_t>::min()) return nullptr;
    const int32_t previous = m_CurrentOnlineRewardIndex - 1;
    return previous >= first->Id() ? table->GetDataRow(previous) : nullptr;
}

const OnlineRewardsTable* SignInRewardDataModel::GetNextReward() const {
    const auto* table = FindTable<OnlineRewardsTable>();
    const OnlineRewardsTable* last = table ? table->GetMaxIdDataRow() : nullptr;
    if (!last || m_CurrentOnlineRewardIndex == std::numeric_limits<int32_t>::max()) return nullptr;
    const int32_t next = m_CurrentOnlineRewardIndex + 1;
    return next <= last->Id() ? table->GetDataRow(next) : nullptr;
}

bool SignInRewardDataModel::CanClaimOnlineReward() const {
    if (m_AllOnlineRewardsCompleted) return false;
    const OnlineRewardsTable* row = GetCurrentReward();
    // Rows of 5 and 10 minutes open at 300 and 600 total seconds, so a player with 700 seconds can
    // claim both one after the other.
    return row && m_TotalOnlineTime >= static_cast<float>(row->Minutes()) * 60.0f;
}

bool SignInRewardDataModel::ClaimOnlineReward() {
    if (!CanClaimOnlineReward()) {
        // This warning also appears when all rewards are claimed or the current stage has no row.
        framework::Log::Warning("在线时间不足，无法领取奖励！");
        return false;
    }
    const auto* table = FindTable<OnlineRewardsTable>();
    // The row must be fetched before the index moves on, because GetCurrentReward looks it up by
    // that index.
    const OnlineRewardsTable* row = GetCurrentReward();
    if (!table || !row) return false;
    Reward(row->PlayerDataType(), row->AddCount());
    framework::Log::Info("领取在线奖励成功！获得{0}: {1}", row->PlayerDataType(), row->AddCount());
    // Each stage's minutes count from the start, so the play time is not reduced.
    if (m_CurrentOnlineRewardIndex < std::numeric_limits<int32_t>::max()) ++m_CurrentOnlineRewardIndex;
    // The index has already moved on: with a last id of 6, claiming row 6 makes it 7, which marks
    // the programme complete.
    const OnlineRewardsTable* last = table->GetMaxIdDataRow();
    if (last && last->Id() < m_CurrentOnlineRewardIndex) {
        m_AllOnlineRewardsCompleted = true;
        framework::Log::Info("已完成所有在线奖励！");
    }
    Save();
    return true;
}

std::string SignInRewardDataModel::GetFormattedOnlineTime() const {
    if (!GetCurrentReward()) return "00:00";
    const float t = m_CurrentStageOnlineTime;
    // NaN, infinite and negative times show as zero, and the cap keeps the cast within int64
    // range. Minutes don't roll over into hours: 3725 seconds reads "62:05".
    const int64_t seconds = std::isfinite(t) && t > 0 ? static_cast<int64_t>(std::min(t, 1e15f)) : 0;
    return engine::text::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

std::string SignInRewardDataModel::GetFormattedRequiredTime() const {
    const OnlineRewardsTable* row = GetCurrentReward();
    if (!row) return "00:00";
    return engine::text::Format("{0:D2}:00", row->Minutes());
}

} // namespace data
