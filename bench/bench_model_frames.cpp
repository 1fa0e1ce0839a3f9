// The per-frame steps of the timed data models on the shipped tables: the auction while the
// black cat's offer counts down (which saves the model every frame) and while only coolings
// wait (a date-time text read per item), the lucky charms with a Red charm running over paused
// ones, the online-time counter, and the egg pool's remaining count that the top bar shows.
#include <benchmark/benchmark.h>

#include "ModelBenchWorld.h"
#include "data/models/AuctionDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/SignInRewardDataModel.h"

namespace {

class Game : public ModelBenchWorld {
public:
    Game()
        : ModelBenchWorld("catgame-bench-model-frames.json",
                          {"GameProgressTable", "AuctionDataTable", "AuctionEventTable", "LuckyCharmsTable",
                           "PaintedEggsDataTable", "EggsMysteryGiftsTable"}) {
        auction = registry->GetOrCreate<data::AuctionDataModel>();
        for (int32_t id = 1; id <= 4; ++id) {
            auction->UnlockAuctionItem(id);
            auction->PurchaseAuctionItem(id, 10000 * id);
            auction->PurchaseAuctionItem(id, 10000 * id);
        }
        charms = registry->GetOrCreate<data::LuckyCharmsDataModel>();
        charms->ActivateCharm(1, "Green", 1, 1e9f, data::LuckyCharmQuality::Green);
        charms->ActivateCharm(2, "Yellow", 2, 1e9f, data::LuckyCharmQuality::Yellow);
        charms->ActivateCharm(3, "Red", 3, 1e9f, data::LuckyCharmQuality::Red);
        signIn = registry->GetOrCreate<data::SignInRewardDataModel>();
        eggs = registry->GetOrCreate<data::PaintedEggsDataModel>();
        for (int i = 0; i < 40; ++i) {
            const data::PaintedEggsDataTable* row = nullptr;
            int32_t index = 0, coins = 0, gift = 0;
            int64_t cycle = 0;
            eggs->TrySummonEgg(row, index, cycle, coins, gift);
        }
    }

    data::AuctionDataModel* auction = nullptr;
    data::LuckyCharmsDataModel* charms = nullptr;
    data::SignInRewardDataModel* signIn = nullptr;
    data::PaintedEggsDataModel* eggs = nullptr;
};

void BM_AuctionFrameWithAnOpenOffer(benchmark::State& state) {
    Game game;
    int reports = 0;
    const auto count = [&reports](int32_t) { ++reports; };
    // An offer that never runs out: every frame counts it down and saves.
    game.auction->TriggerAuctionEvent(1, 1, 9000, 1e9f);
    for (auto _ : state) game.auction->UpdateAuction(1.f / 60.f, count, count, count);
    benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_AuctionFrameWithAnOpenOffer)->Unit(benchmark::kMicrosecond);

void BM_AuctionFrameWhileCoolingsWait(benchmark::State& state) {
    Game game;
    int reports = 0;
    const auto count = [&reports](int32_t) { ++reports; };
    for (auto _ : state) game.auction->UpdateAuction(1.f / 60.f, count, count, count);
    benchmark::DoNotOptimize(reports);
}
BENCHMARK(BM_AuctionFrameWhileCoolingsWait)->Unit(benchmark::kMicrosecond);

void BM_LuckyCharmsFrame(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.charms->UpdateCharms(1.f / 60.f);
    benchmark::DoNotOptimize(game.charms->GetCurrentLuckyValue());
}
BENCHMARK(BM_LuckyCharmsFrame)->Unit(benchmark::kMicrosecond);

void BM_OnlineTimeFrame(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.signIn->UpdateOnlineTime(1.f / 60.f);
    benchmark::DoNotOptimize(game.signIn->TotalOnlineTime());
}
BENCHMARK(BM_OnlineTimeFrame)->Unit(benchmark::kMicrosecond);

void BM_EggsRemainingCount(benchmark::State& state) {
    Game game;
    int32_t remaining = 0;
    for (auto _ : state) remaining += game.eggs->GetRemainingSummonCount();
    benchmark::DoNotOptimize(remaining);
}
BENCHMARK(BM_EggsRemainingCount)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
