/*
 * Runs a cat through working, lazy and eating states on a countdown, paying coins through a
 * callback while it works. UpdateWorkerCat moves the timers and raises the waiting flag when work
 * runs out; feeding or a refusal clears that flag, and until then the step stands still. The level
 * picks a table row, which sets the pay and the feeds needed, and also the length of a period.
 * Methods that change the state save afterwards.
 */
#include "data/models/WorkerCatDataModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/models/ModelRuntime.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/rows/WorkerCatDataTable.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkLog.h"

namespace data {

namespace {

// Every occurrence of "from" between two double quotes becomes "to" (the quotes stay).
void ReplaceQuoted(std::string& text, std::string_view from, std::string_view to) {
    // The quotes are part of the search, so only a whole JSON string matches, not a longer word
    // that contains it.
    const std::string quotedFrom = "\"" + std::string(from) + "\"";
    const std::string quotedTo = "\"" + std::string(to) + "\"";
    // The search resumes behind the inserted text, so a replacement that contained the searched
    // word could not loop forever.
    for (size_t at = text.find(quotedFrom); at != std::string::npos; at = text.find(quotedFrom, at + quotedTo.size()))
        text.replace(at, quotedFrom.size(), quotedTo);
}

// Halves go to the even neighbour (2.5 gives 2, 1.5 gives 2), whatever the rounding mode.
int64_t RoundHalfEven(double value) {
    // NaN and infinities give 0, and the clamp keeps the value in range, because casting a double
    // that doesn't fit in int64_t is undefined.
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, -1e15, 1e15);
    const double floor = std::floor(value);
    const double rest = value - floor;
    auto n = static_cast<int64_t>(floor);
    // For 2.5 the floor 2 is even and stays; for -2.5 the floor -3 is odd and goes up to -2.
    if (rest > 0.5 || (rest == 0.5 && n % 2 != 0)) ++n;
    return n;
}

bool IsKnownState(WorkerCatState state) {
    const auto v = static_cast<int32_t>(state);
    return v >= 0 && v <= 2;
}

} // namespace

WorkerCatDataModel::WorkerCatDataModel() : DataModelStorageBase("WorkerCatDataModel") {}

void WorkerCatDataModel::OnInitialDataModel() {
    m_CurrentLevel = -2;
    m_CurrentState = WorkerCatState::Working;
    m_StateRemainingTime = 0;
    m_LastCoinGenerateTime = 0;
    m_CurrentLevelFeedCount = 0;
}

void WorkerCatDataModel::OnCreate(shell::RefParams* userdata) {
    // The cat reads its save itself, in place of the storage base's load.
    shell::DataModelBase::OnCreate(userdata);
    // The text as loaded stays in its own variable, so a failed read sets aside the original and
    // not the copy with renamed states.
    const std::string stored = StoredText();
    if (!stored.empty()) {
        std::string text = stored;
        ReplaceQuoted(text, "Idle", "Working");
        ReplaceQuoted(text, "Resting", "Lazy");
        std::string error;
        if (TryReadSaveText(text, error)) {
            RepairState();
            return;
        }
        KeepUnreadableText(stored);
        framework::Log::Warning("加载打工猫数据失败，重置为初始状态。错误：" + error);
    }
    // Reached both without a save text and after a failed read, so the defaults replace whatever
    // such a read may have left in the stored fields.
    OnInitialDataModel();
}

void WorkerCatDataModel::RepairState() {
    if (IsKnownState(m_CurrentState)) return;
    framework::Log::Warning("检测到无效的状态值，重置为工作状态。原状态：{0}", static_cast<int32_t>(m_CurrentState));
    m_CurrentState = WorkerCatState::Working;
    // Time still left is kept: a repaired cat with 20 s remaining works those 20 s, and only 0 or
    // less starts a full period.
    if (m_StateRemainingTime <= 0) m_StateRemainingTime = PeriodLength();
    m_LastCoinGenerateTime = 0;
    Save();
}

const WorkerCatDataTable* WorkerCatDataModel::GetCurrentLevelData() const {
    const auto* table = FindTable<WorkerCatDataTable>();
    if (!table || m_CurrentLevel < -1) return nullptr;
    const WorkerCatDataTable* found = nullptr;
    ForEachRow(*table, [&](const WorkerCatDataTable& row) {
        // Comparing ids makes the lowest one win when rows share a level, whatever order the rows
        // are visited in.
        if (row.Level() == m_CurrentLevel && (!found || row.Id() < found->Id())) found = &row;
    });
    return found;
}

bool WorkerCatDataModel::IsMaxLevel() const {
    const auto* table = FindTable<WorkerCatDataTable>();
    if (!table || table->Count() == 0) return false;
    // Starts from the smallest integer, so a table whose levels are all negative still gives its
    // true highest.
    int32_t highest = std::numeric_limits<int32_t>::min();
    ForEachRow(*table, [&](const WorkerCatDataTable& row) { highest = std::max(highest, row.Level()); });
    return m_CurrentLevel >= highest;
}

int32_t WorkerCatDataModel::GetNextLevelRequiredFishFood() const {
    const WorkerCatDataTable* row = GetCurrentLevelData();
    return row ? row->NeedFishFood() : 1;
}

int32_t WorkerCatDataModel::GetRemainingFeedCountForLevelUp() const {
    if (IsMaxLevel()) return 0;
    // Subtracted in 64 bits so that extreme values can't overflow: 5 needed with 2 given leaves 3,
    // while 5 needed with 7 given leaves 0.
    return static_cast<int32_t>(
        std::max<int64_t>(0, int64_t{GetNextLevelRequiredFishFood()} - m_CurrentLevelFeedCount));
}

int32_t WorkerCatDataModel::GetCoinPerSecond() const {
    if (m_CurrentLevel < -1) return 0;
    const WorkerCatDataTable* row = GetCurrentLevelData();
    return row ? row->AddCoin() : 0;
}

std::string WorkerCatDataModel::GetStateDescription() const {
    // Fractions are cut off, so 125.9 s shows as 02:05; a non-finite time counts as 0, since it
    // can't be cast to an integer.
    const auto whole =
        static_cast<int64_t>(std::max(0.f, std::isfinite(m_StateRemainingTime) ? m_StateRemainingTime : 0.f));
    const int64_t minutes = whole / 60, seconds = whole % 60;
    switch (m_CurrentState) {
    case WorkerCatState::Working:
        return engine::text::Format("工作中（剩余 {0:D2}:{1:D2}）", minutes, seconds);
    case WorkerCatState::Lazy:
        return engine::text::Format("偷懒中（剩余 {0:D2}:{1:D2}）", minutes, seconds);
    case WorkerCatState::Eating:
        return "吃小鱼干中";
    }
    return "未知状态";
}

void WorkerCatDataModel::UpdateWorkerCat(float deltaTime, const CoinCallback& onCoinGenerate,
                                         const StateCallback& onStateChanged) {
    // While waiting or eating, neither timer moves and nothing is saved.
    if (m_WaitingForFeedResponse || m_CurrentState == WorkerCatState::Eating) return;
    m_StateRemainingTime -= deltaTime;
    // This timer runs during laziness too, so each switch to Working sets it back to 0; otherwise
    // the lazy time would trigger a payment at once.
    m_LastCoinGenerateTime += deltaTime;

    if (m_CurrentState == WorkerCatState::Working && m_LastCoinGenerateTime >= 1.f) {
        const WorkerCatDataTable* row = GetCurrentLevelData();
        // Without a callback or a row the timer isn't reset, so a payment falls due on the first
        // working step that has both.
        if (onCoinGenerate && row) {
            const UpgradeDataModel* upgrades = GetModel<UpgradeDataModel>();
            const float effect = upgrades ? upgrades->GetEffectValue(UpgradeType::Plate) : 0.f;
            // An AddCoin of 10 with an effect of 1.5 rounds to 2, makes the multiplier 3 and pays
            // 30; without the upgrade model the multiplier is 1.
            const int64_t multiplier = RoundHalfEven(effect) + 1;
            const int64_t pay =
                std::clamp<int64_t>(int64_t{row->AddCoin()} * multiplier, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
            onCoinGenerate(static_cast<int32_t>(pay));
            // One step pays at most once: a frame of 3 s brings a single payment.
            m_LastCoinGenerateTime = 0;
        }
    }

    // Checked after the payment, so a second completed in the period's last step is still paid.
    if (m_StateRemainingTime <= 0) {
        switch (m_CurrentState) {
        case WorkerCatState::Lazy:
            m_CurrentState = WorkerCatState::Working;
            m_StateRemainingTime = PeriodLength();
            m_LastCoinGenerateTime = 0;
            if (onStateChanged) onStateChanged(WorkerCatState::Working, false);
            break;
        case WorkerCatState::Working:
            m_CurrentState = WorkerCatState::Lazy;
            m_StateRemainingTime = PeriodLength();
            // Set before the callback, so a callback that feeds the cat straight away has its
            // cleared flag and new period kept.
            m_WaitingForFeedResponse = true;
            if (onStateChanged) onStateChanged(WorkerCatState::Lazy, true);
            break;
        default:
            break;
        }
    }
    Save();
}

bool WorkerCatDataModel::FeedFishFood(bool consumeFishFood) {
    if (consumeFishFood) {
        PlayerDataModel* player = GetModel<PlayerDataModel>();
        if (!player || player->FishFood() <= 0) {
            framework::Log::Warning("小鱼干不足！");
            return false;
        }
        // The fish food is taken and saved before the cat changes; the failure above returns with
        // both models untouched.
        player->SetData(PlayerDataType::FishFood, std::max(player->FishFood() - 1, 0), true);
        player->Save();
    }
    const int32_t levelBefore = m_CurrentLevel;
    if (m_CurrentLevelFeedCount < std::numeric_limits<int32_t>::max()) ++m_CurrentLevelFeedCount;
    // Read before the level rises, so the count is compared with the need of the level being fed.
    // At -2 there is no row and the need is 1, so one feed reaches -1, unless the table's highest
    // level is already met.
    const int32_t required = GetNextLevelRequiredFishFood();
    if (!IsMaxLevel() && m_CurrentLevelFeedCount >= required && m_CurrentLevel < std::numeric_limits<int32_t>::max()) {
        m_CurrentLevelFeedCount = 0;
        ++m_CurrentLevel;
        framework::Log::Info("打工猫升级到等级{0}", m_CurrentLevel);
    }
    m_WaitingForFeedResponse = false;
    m_CurrentState = WorkerCatState::Working;
    // Taken after a possible level-up: the feed that lifts level 0 to 1 already earns 120 s
    // instead of 60.
    m_StateRemainingTime = PeriodLength();
    if (m_CurrentLevel != levelBefore)
        framework::Log::Info("打工猫升级到等级{0}，将工作{1}秒", m_CurrentLevel, m_StateRemainingTime);
    else
        framework::Log::Info("打工猫投喂成功（当前等级{0}，已投喂{1}/{2}），将工作{3}秒", m_CurrentLevel,
                             m_CurrentLevelFeedCount, required, m_StateRemainingTime);
    m_LastCoinGenerateTime = 0;
    Save();
    return true;
}

// The timers keep their values and the step returns early, so eating lasts until another method
// sets the state.
void WorkerCatDataModel::SetEatingState() {
    m_CurrentState = WorkerCatState::Eating;
    Save();
}

void WorkerCatDataModel::OnEatingAnimationComplete() {
    m_CurrentState = WorkerCatState::Working;
    m_StateRemainingTime = PeriodLength();
    m_LastCoinGenerateTime = 0;
    Save();
}

void WorkerCatDataModel::RefuseFeed() {
    // A cat that turned lazy in the step already has its full period, held still by the flag;
    // clearing the flag starts that countdown. From another state a new lazy period begins here.
    if (m_CurrentState == WorkerCatState::Lazy) {
        m_WaitingForFeedResponse = false;
        framework::Log::Info("拒绝投喂，打工猫继续偷懒");
    } else {
        m_CurrentState = WorkerCatState::Lazy;
        m_StateRemainingTime = PeriodLength();
        m_WaitingForFeedResponse = false;
        framework::Log::Info("拒绝投喂，打工猫进入偷懒状态（休息{0}秒）", m_StateRemainingTime);
    }
    Save();
}

// Sends the cat back to work without taking fish food or counting a feed, unlike FeedFishFood.
void WorkerCatDataModel::AcceptFeedAndContinue() {
    m_CurrentState = WorkerCatState::Working;
    m_WaitingForFeedResponse = false;
    m_StateRemainingTime = PeriodLength();
    m_LastCoinGenerateTime = 0;
    framework::Log::Info("投喂成功，打工猫继续工作{0}秒", m_StateRemainingTime);
    Save();
}

} // namespace data
