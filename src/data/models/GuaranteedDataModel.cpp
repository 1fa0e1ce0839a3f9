/*
 * Keeps a draw count and a target for each lottery kind and tells when the count has reached the
 * target. Counting, asking, triggering and resetting all go through GetOrCreateGuaranteedInfo, so
 * even a question such as IsGuaranteed can make a record, draw a random target and save.
 * TriggerGuaranteed only sets a flag; count and target stay as they are until ResetGuaranteed,
 * which acts on a triggered record alone. While the flag is set IsGuaranteed answers false, so a
 * kind gives no further prize until it is reset.
 */
#include "data/models/GuaranteedDataModel.h"

#include <algorithm>
#include <limits>

#include "data/models/GameRandom.h"
#include "data/models/ModelRuntime.h"
#include "data/tables/rows/GuaranteedTable.h"
#include "framework/core/FrameworkLog.h"

namespace data {

namespace {
const GuaranteedTable* FirstRowNamed(const framework::DataTable<GuaranteedTable>& table, std::string_view name) {
    const GuaranteedTable* found = nullptr;
    ForEachRow(table, [&](const GuaranteedTable& row) {
        // Later rows of the same name are passed over by the !found test. An empty name matches no
        // row, not even one whose own name is empty.
        if (!found && !name.empty() && row.Name() == name) found = &row;
    });
    return found;
}

// The first row named after the kind; nullptr (with its error line) when there is none.
const GuaranteedTable* RowOf(LotteryType lotteryType) {
    const auto* table = FindTable<GuaranteedTable>();
    if (!table) {
        framework::Log::Error("GuaranteedTable not found!");
        return nullptr;
    }
    const GuaranteedTable* found = FirstRowNamed(*table, EnumMemberName(lotteryType));
    if (found) return found;
    framework::Log::Error("GuaranteedTable entry not found for {0}", lotteryType);
    return nullptr;
}
} // namespace

GuaranteedDataModel::GuaranteedDataModel() : DataModelStorageBase("GuaranteedDataModel") {}

void GuaranteedDataModel::OnCreate(shell::RefParams* userdata) {
    // Cleared before the base call, so that records the base call may load are not wiped.
    m_GuaranteedInfos.clear();
    DataModelStorageBase::OnCreate(userdata);
}

void GuaranteedDataModel::OnInitialDataModel() {
    m_GuaranteedInfos.clear();
}

void GuaranteedDataModel::ReadSave(const save::Json& j) {
    save::ReadObject(j, *this, SaveFields());
    // Saves of earlier builds repeat the records: the first of each kind counts.
    std::vector<GuaranteedInfo> firsts;
    // Kinds A, B, A become A, B: the later A is dropped with its count, and the order of the
    // others stays.
    for (const GuaranteedInfo& info : m_GuaranteedInfos)
        if (std::none_of(firsts.begin(), firsts.end(),
                         [&](const GuaranteedInfo& f) { return f.LotteryType == info.LotteryType; }))
            firsts.push_back(info);
    m_GuaranteedInfos = std::move(firsts);
}

const GuaranteedInfo* GuaranteedDataModel::GetGuaranteedInfo(LotteryType lotteryType) const {
    for (const GuaranteedInfo& info : m_GuaranteedInfos)
        if (info.LotteryType == lotteryType) return &info;
    return nullptr;
}

GuaranteedInfo* GuaranteedDataModel::GetOrCreateGuaranteedInfo(LotteryType lotteryType) {
    for (GuaranteedInfo& info : m_GuaranteedInfos)
        if (info.LotteryType == lotteryType) return &info;
    const GuaranteedTable* row = RowOf(lotteryType);
    if (!row) return nullptr;
    const int32_t target = GameRandom::RangeInclusive(row->MinCount(), row->MaxCount());
    m_GuaranteedInfos.emplace_back(lotteryType, target);
    // Taken after the append, which may move the whole list in memory.
    GuaranteedInfo* info = &m_GuaranteedInfos.back();
    Save();
    framework::Log::Info("初始化彩票保底: {0}, 保底目标值: {1}", lotteryType, target);
    return info;
}

void GuaranteedDataModel::IncrementCount(LotteryType lotteryType) {
    GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    if (!info) return;
    // The count stops at the int32_t maximum, because overflowing a signed integer is undefined.
    if (info->CurrentCount < std::numeric_limits<int32_t>::max()) ++info->CurrentCount;
    framework::Log::Info("增加彩票抽取次数: {0}, 当前次数: {1}", lotteryType, info->CurrentCount);
    Save();
}

bool GuaranteedDataModel::IsGuaranteed(LotteryType lotteryType) {
    const GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    // With target 3, counts 0 to 2 give false and 3 gives true. A count beyond the target is still
    // due.
    return info && !info->HasTriggeredGuaranteed && info->CurrentCount >= info->GuaranteedTarget;
}

void GuaranteedDataModel::TriggerGuaranteed(LotteryType lotteryType) {
    GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    if (!info) return;
    // Set whatever the count is, so the caller has to ask IsGuaranteed first.
    info->HasTriggeredGuaranteed = true;
    Save();
}

void GuaranteedDataModel::ResetGuaranteed(LotteryType lotteryType) {
    GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    // A record made by the call above leaves here too: its flag is clear and its target is already
    // new.
    if (!info || !info->HasTriggeredGuaranteed) return;
    const auto* table = FindTable<GuaranteedTable>();
    if (!table) return;
    const GuaranteedTable* row = FirstRowNamed(*table, EnumMemberName(lotteryType));
    if (!row) return;
    // Row and target are settled before a field changes. Without a row the record stays triggered,
    // and a later reset can try again.
    const int32_t target = GameRandom::RangeInclusive(row->MinCount(), row->MaxCount());
    info->CurrentCount = 0;
    info->GuaranteedTarget = target;
    info->HasTriggeredGuaranteed = false;
    Save();
    framework::Log::Info("重置彩票保底: {0}, 新保底目标值: {1}", lotteryType, target);
}

int32_t GuaranteedDataModel::GetCurrentCount(LotteryType lotteryType) {
    const GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    // 0 stands both for a fresh record and for a kind without a table row.
    return info ? info->CurrentCount : 0;
}

int32_t GuaranteedDataModel::GetGuaranteedTarget(LotteryType lotteryType) {
    const GuaranteedInfo* info = GetOrCreateGuaranteedInfo(lotteryType);
    return info ? info->GuaranteedTarget : 0;
}

} // namespace data
