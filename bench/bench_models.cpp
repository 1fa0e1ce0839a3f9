// Saving and restoring the data models on the shipped tables, with a mid-game state: every
// feature open, the upgrades bought, a worker cat at level 5, the guide done, and N items on the
// table (the argument). Timed: every model saving in place (the pause), the whole quit-and-come-
// back road (release, which saves each model, then get-or-create, which reads each back), and
// one frame of the worker cat, which saves itself every frame it works.
#include <benchmark/benchmark.h>

#include <string>

#include "ModelBenchWorld.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/GuideRecordDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/StoredModelTypes.h"
#include "data/models/UpgradeDataModel.h"
#include "data/models/WorkerCatDataModel.h"

namespace {

class Game : public ModelBenchWorld {
public:
    explicit Game(int tableItems)
        : ModelBenchWorld("catgame-bench-models.json", {"GameProgressTable", "AuctionDataTable", "LevelTable",
                                                        "UpgradeTable", "GuaranteedTable", "WorkerCatDataTable"}) {
        auto* progress = registry->GetOrCreate<data::GameProgressDataModel>();
        for (int32_t id = 1; id <= 14; ++id) progress->SetItemUnlocked(id, true);
        progress->SetTotalCleanedPlates(1234);
        auto* player = registry->GetOrCreate<data::PlayerDataModel>();
        player->SetData(data::PlayerDataType::Coins, 1'234'567, false);
        auto* upgrades = registry->GetOrCreate<data::UpgradeDataModel>();
        for (int32_t id = 1; id <= 5; ++id) upgrades->SetLevel(id, 3);
        auto* guide = registry->GetOrCreate<data::GuideRecordDataModel>();
        for (int32_t id : {1001, 1002, 1003, 1004, 1005, 2001, 3001, 4001, 6001}) guide->MarkGuideCompleted(id);
        auto* guaranteed = registry->GetOrCreate<data::GuaranteedDataModel>();
        for (auto t :
             {data::LotteryType::GreenLottery, data::LotteryType::YellowLottery, data::LotteryType::RedLottery})
            guaranteed->IncrementCount(t);
        registry->GetOrCreate<data::PlayerPreferenceDataModel>()->SetIsLuckyCharmFirstGuideClosed(true);
        cat = registry->GetOrCreate<data::WorkerCatDataModel>();
        cat->UpdateWorkerCat(0.f, nullptr, nullptr);
        while (cat->CurrentLevel() < 5) cat->FeedFishFood(false);
        auto* items = registry->GetOrCreate<data::SceneItemsDataModel>();
        for (int i = 0; i < tableItems; ++i) {
            if (i % 3 == 2)
                items->AddPaintedEggs(i % 20, i, 480'000 + i, 25'000, 0, {0.1f * i, -0.5f, 0.f}, {0, 0, 12.5f},
                                      "PaintedEggs/Egg" + std::to_string(i % 5), i * 10);
            else
                items->AddLottery(data::SceneItemType::YellowLottery, {0.1f * i, 0.25f, 0.f}, {0, 0, -7.f},
                                  "YellowLottery", i * 10);
        }
    }
    void RestoreAll() {
        for (const data::StoredModelType& t : data::StoredModelTypes()) registry->GetOrCreate(t.Type);
    }

    data::WorkerCatDataModel* cat = nullptr;
};

void BM_SaveAllModels(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) game.registry->PersistAll();
}
BENCHMARK(BM_SaveAllModels)->Arg(0)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_QuitAndRestoreAllModels(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        game.registry->ReleaseAll();
        game.RestoreAll();
    }
}
BENCHMARK(BM_QuitAndRestoreAllModels)->Arg(0)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_WorkerCatFrame(benchmark::State& state) {
    Game game(0);
    int64_t paid = 0;
    for (auto _ : state) {
        game.cat->UpdateWorkerCat(
            1.f / 60.f, [&](int32_t c) { paid += c; }, nullptr);
        if (!game.cat->IsWorking() || game.cat->IsWaitingForFeedResponse()) game.cat->FeedFishFood(false);
    }
    benchmark::DoNotOptimize(paid);
}
BENCHMARK(BM_WorkerCatFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
