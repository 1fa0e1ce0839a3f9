/*
 * Decides whether a card gives its best row and turns luck into weights for a draw. LotteryDraw
 * passes the result of LuckBonus to AdjustedWeight for each row, then hands the weights to
 * PickIndex. The two checks made at open change model state when they succeed, so repeating one is
 * not harmless.
 */
#include "screens/lottery/LotteryRules.h"

#include <cmath>
#include <limits>

#include "data/models/GameRandom.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/UpgradeDataModel.h"

namespace screens {

namespace {
// Testing the registry first gives callers a null before the models exist, and each of them
// handles it.
template <class T> T* Model() {
    return data::ModelRegistry() ? data::GetModel<T>() : nullptr;
}
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
} // namespace

bool LotteryRules::ConsumeRedCharm(const LotteryCard& card) {
    auto* charms = Model<data::LuckyCharmsDataModel>();
    if (!charms || !charms->HasRedCharm() || !charms->ConsumeRedCharm()) return false;
    framework::Log::Info(card.charmLog);
    return true;
}

bool LotteryRules::CheckGuaranteed(const LotteryCard& card) {
    auto* guaranteed = Model<data::GuaranteedDataModel>();
    if (!guaranteed) return false;
    // The reset must precede the query, so that IsGuaranteed answers for the cycle now running.
    guaranteed->ResetGuaranteed(card.lottery);
    if (!guaranteed->IsGuaranteed(card.lottery)) return false;
    guaranteed->TriggerGuaranteed(card.lottery);
    framework::Log::Info(card.guaranteeLog);
    return true;
}

int32_t LotteryRules::LuckBonus(const LotteryCard& card) {
    const auto* charms = Model<data::LuckyCharmsDataModel>();
    const auto* upgrades = Model<data::UpgradeDataModel>();
    const int32_t luck = charms ? charms->GetCurrentLuckyValue() : 0;
    // rint rounds to nearest with ties to even under the default rounding mode: 2.5 → 2, 3.5 → 4.
    const int32_t bonus = upgrades ? static_cast<int32_t>(std::rint(upgrades->GetEffectValue(card.luckUpgrade))) : 0;
    return luck + bonus;
}

int32_t LotteryRules::AdjustedWeight(int32_t weight, int32_t luckyEffect, int32_t bonus) {
    // The 64-bit sum cannot overflow, so the clamp sees the true value: weight 10, effect -3 and
    // bonus 5 give -5, stored as 0.
    const int64_t w = static_cast<int64_t>(weight) + static_cast<int64_t>(bonus) * luckyEffect;
    return static_cast<int32_t>(std::clamp<int64_t>(w, 0, kMax32));
}

int LotteryRules::PickIndex(std::span<const int32_t> weights) {
    int64_t sum = 0;
    for (int32_t w : weights) sum += std::max(0, w);
    sum = std::min(sum, kMax32);
    const int64_t r = sum > 0 ? data::GameRandom::Range(0, static_cast<int32_t>(sum)) : 0;
    int64_t running = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        running += std::max(0, weights[i]);
        // With weights 2, 0, 3 the sum is 5: r of 0 or 1 picks index 0, and 2 to 4 picks index 2.
        // A zero weight leaves the total unmoved, so its row is never picked.
        if (running > r) return static_cast<int>(i);
    }
    return -1;
}

void LotteryRules::CountDraw(const LotteryCard& card, bool gaveBestReward) {
    if (gaveBestReward) return;
    if (auto* guaranteed = Model<data::GuaranteedDataModel>()) guaranteed->IncrementCount(card.lottery);
}

} // namespace screens
