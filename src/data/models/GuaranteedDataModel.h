#pragma once
// One pity counter per lottery card kind. Each finished card of a kind counts one draw; when the
// count reaches a target drawn from the guaranteed table, the next card of that kind gives its
// best prize, and after that card the count starts again with a new target. The card forms drive
// it:
//   card opens     ResetGuaranteed, then IsGuaranteed; when true, TriggerGuaranteed and the best
//                  prize on every cell
//   card finished  IncrementCount, unless it was the guaranteed card or a red charm decided it
// So with target T, T counted cards bring the count to T, the next card is the prize, and the
// card after it starts a new count.
//
// Per kind: no record -> counting (count 0, a target) -> due (count >= target, not triggered)
// -> given (triggered) -> counting again (ResetGuaranteed: count 0, a new target).
//
// A record is made on first use from the first table row named after the kind ("RedLottery"),
// with a target drawn uniformly from MinCount to MaxCount, both included (GameRandom), and saved.
// Without the table ("GuaranteedTable not found!") or the row ("GuaranteedTable entry not found
// for {0}") an error is logged, no record is made and every call for that kind does nothing
// (IsGuaranteed false, the counts 0); the next call tries again. Saves of earlier builds may hold
// a kind more than once: the first record of each kind is the one read. Fires no events. Storage
// key "GuaranteedDataModel".
#include <cstdint>
#include <vector>

#include "data/models/DataModelStorageBase.h"
#include "data/models/ModelEnums.h"

namespace data {

struct GuaranteedInfo {
    data::LotteryType LotteryType{};
    int32_t CurrentCount = 0;
    int32_t GuaranteedTarget = 0;
    bool HasTriggeredGuaranteed = false;

    GuaranteedInfo() = default;
    GuaranteedInfo(data::LotteryType lotteryType, int32_t guaranteedTarget)
        : LotteryType(lotteryType), GuaranteedTarget(guaranteedTarget) {}

    static constexpr auto SaveFields() {
        using R = GuaranteedInfo;
        return std::tuple{save::Member("LotteryType", &R::LotteryType), save::Member("CurrentCount", &R::CurrentCount),
                          save::Member("GuaranteedTarget", &R::GuaranteedTarget),
                          save::Member("HasTriggeredGuaranteed", &R::HasTriggeredGuaranteed)};
    }
};

class GuaranteedDataModel final : public DataModelStorageBase {
public:
    GuaranteedDataModel();

    // The live list, at most one record per kind, in the order they were made.
    std::vector<GuaranteedInfo>& GuaranteedInfos() { return m_GuaranteedInfos; }

    // The record of that kind, made (and saved) when there is none; nullptr when it can't be made.
    // The pointer stays valid until the next record is made or the model is created again.
    GuaranteedInfo* GetOrCreateGuaranteedInfo(LotteryType lotteryType);
    // The record of that kind, never made; nullptr when there is none.
    const GuaranteedInfo* GetGuaranteedInfo(LotteryType lotteryType) const;

    // One more card counted (saves), logging "增加彩票抽取次数: {0}, 当前次数: {1}".
    void IncrementCount(LotteryType lotteryType);
    bool IsGuaranteed(LotteryType lotteryType);
    // The due prize was given (saves).
    void TriggerGuaranteed(LotteryType lotteryType);
    // After a given prize: count 0 and a new target (saves), logging
    // "重置彩票保底: {0}, 新保底目标值: {1}"; nothing otherwise.
    void ResetGuaranteed(LotteryType lotteryType);
    int32_t GetCurrentCount(LotteryType lotteryType);
    int32_t GetGuaranteedTarget(LotteryType lotteryType);

protected:
    void OnCreate(shell::RefParams* userdata) override;
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{save::Member("m_GuaranteedInfos", &GuaranteedDataModel::m_GuaranteedInfos)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override;

    std::vector<GuaranteedInfo> m_GuaranteedInfos;
};

} // namespace data
