// One whole game through the models alone, on the shipped tables and configuration: plates
// washed, cards bought and scratched, features unlocked with their popups, the worker cat fed and
// paid on the engine's clock, upgrades bought. Then the game quits through the exit sequence,
// starts again from the store it wrote, and finds every value back.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>

#include "ModelTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GameRandom.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/GuideRecordDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/StoredModelTypes.h"
#include "data/models/UpgradeDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "data/tables/rows/GameProgressTable.h"
#include "data/tables/rows/UpgradeTable.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/world/Camera.h"
#include "framework/reference/ReferencePool.h"
#include "framework/ui/UIComponent.h"
#include "shell/ShellTypes.h"
#include "shell/host/GF.h"
#include "startup/host/GFBuiltin.h"

using data::GameProgressType;
using data::LotteryType;
using data::PlayerDataModel;
using data::WorkerCatDataModel;
using data::WorkerCatState;
using namespace std::chrono_literals;

namespace {

// What the worker-cat entity does each frame: step the cat with the frame's real seconds, credit
// its pay and save the player.
class CatDriver final : public engine::Behaviour {
public:
    WorkerCatDataModel* cat = nullptr;
    int64_t paid = 0;
    int lazySpells = 0;

    void Update() override {
        if (!cat) return;
        cat->UpdateWorkerCat(
            engine::Time::UnscaledDeltaTime(),
            [this](int32_t coins) {
                auto* player = shell::GF::DataModel()->GetOrCreate<PlayerDataModel>();
                player->AddCoins(coins);
                player->Save();
                paid += coins;
            },
            [this](WorkerCatState state, bool) {
                if (state == WorkerCatState::Lazy) ++lazySpells;
            });
    }
};

class PlayThroughTest : public shell_test::ShellTest {
protected:
    PlayThroughTest() {
        shell::GF::SetUtcClock([] { return std::chrono::sys_days{std::chrono::year{2024} / 6 / 1} + 20h; });
        data::GameRandom::Seed(7);
    }
    ~PlayThroughTest() override {
        TearDownGame();
        shell::GF::SetUtcClock(nullptr);
        data::GameRandom::SetSource(nullptr);
    }

    // The launch scene's framework and host, the shipped data, then the game's extension object.
    void StartGame() {
        root = engine::GameObject::Create("GameFramework");
        events = AddOn<framework::EventComponent>(root, "Event");
        settings = AddOn<framework::SettingComponent>(root, "Setting");
        config = AddOn<framework::ConfigComponent>(root, "Config");
        tables = AddOn<framework::DataTableComponent>(root, "DataTable");
        auto* ui = AddOn<framework::UIComponent>(root, "UI");
        auto* camera = engine::GameObject::Create("UICamera", ui->GetTransform())->AddComponent<engine::Camera>();
        engine::GameObject* canvasObject =
            engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect);
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        canvasObject->AddComponent<engine::CanvasScaler>();
        AddOn<startup::GFBuiltin>(root, "Builtin");
        Step();

        data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
        for (const char* name : {"GameProgressTable", "AuctionDataTable", "LevelTable", "UpgradeTable",
                                 "GuaranteedTable", "WorkerCatDataTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);

        shell::RegisterShellTypes();
        engine::GameObject* extension = engine::PrefabLoader::InstantiateAsset(
            "Assets/ZIVAvav/Prefabs/Core/GFExtension.prefab", root->GetTransform());
        ASSERT_NE(extension, nullptr);
        driver = AddOn<CatDriver>(root, "WorkerCat");
        Step(); // the extension object's start publishes the registry
        ASSERT_NE(shell::GF::DataModel(), nullptr);
        ASSERT_NE(shell::GF::DataTable(), nullptr);
    }

    // The process ends: the objects go, and so does every pooled model.
    void TearDownGame() {
        if (!root) return;
        engine::GameObject::DestroyImmediate(root);
        root = nullptr;
        framework::ReferencePool::ClearAll();
    }

    // A new process reads the settings file again.
    void ReloadStore() {
        auto store = std::make_unique<engine::PreferenceStore>(prefs.File());
        ASSERT_EQ(store->Load(), engine::PreferenceStore::LoadResult::Loaded);
        engine::PlayerPrefs::SetStore(std::move(store));
    }

    template <class T> T* Model() { return shell::GF::DataModel()->GetOrCreate<T>(); }
    PlayerDataModel* Player() { return Model<PlayerDataModel>(); }

    // The item-unlock form: every queued popup closes and reports its NextIndex, until none is
    // left. Returns the features shown.
    std::vector<int32_t> ShowPopups() {
        std::vector<int32_t> shown;
        Step();
        while (shownPopups < queue.popups.size()) {
            const auto popup = queue.popups[shownPopups++];
            shown.push_back(popup.itemType);
            if (popup.nextIndex >= 0) {
                shell::RefParams* bag = shell::RefParams::Create();
                bag->Set<int32_t>("UnlockIndex", popup.nextIndex);
                events->Fire(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
            }
            Step();
        }
        return shown;
    }

    // The level spawns a plate, the player washes it and is paid (Plate upgrade effect rounded,
    // + 1); a shovel is spent when the shovel is in use.
    void WashPlate() {
        auto* items = Model<data::SceneItemsDataModel>();
        auto* progress = Model<data::GameProgressDataModel>();
        const int32_t id =
            items->AddPlate({0.5f, -1.f, 0.f}, {0, 0, 15.f}, 0, progress->TotalCleanedPlates() * 10).ItemId;
        PlayerDataModel* player = Player();
        if (player->ShouldUseShovelMode()) {
            player->SetShovelCount(player->ShovelCount() - 1);
            player->Save();
        }
        items->RemoveSceneItem(id);
        progress->SetTotalCleanedPlates(progress->TotalCleanedPlates() + 1);
        progress->Save();
        const float effect = Model<data::UpgradeDataModel>()->GetEffectValue(data::UpgradeType::Plate);
        player->AddCoins(static_cast<int64_t>(std::lround(effect)) + 1);
        player->Save();
    }

    // The top bar sells a card (coins lowered, not saved); the card opens, is scratched and pays.
    void ScratchCard(LotteryType type, data::SceneItemType kind, const char* name, int64_t prize) {
        PlayerDataModel* player = Player();
        const int32_t row = static_cast<int32_t>(type) + 2; // GreenLottery 3, YellowLottery 4, RedLottery 5
        const int32_t price =
            shell::GF::DataTable()->GetDataTable<data::GameProgressTable>()->GetDataRow(row)->BuyCoin();
        ASSERT_GE(player->Coins(), price);
        player->AddCoins(-price);
        auto* items = Model<data::SceneItemsDataModel>();
        const int32_t id = items->AddLottery(kind, {1, 1, 0}, {}, name, 10).ItemId;
        items->RemoveSceneItem(id); // opened
        auto* guaranteed = Model<data::GuaranteedDataModel>();
        guaranteed->ResetGuaranteed(type);
        const bool due = guaranteed->IsGuaranteed(type);
        if (due) guaranteed->TriggerGuaranteed(type);
        player->AddCoins(prize);
        player->Save();
        if (!due) guaranteed->IncrementCount(type);
    }

    shell_test::TempPrefs prefs;
    models_test::RecordingUnlockQueue queue;
    size_t shownPopups = 0;
    framework::SettingComponent* settings = nullptr;
    framework::ConfigComponent* config = nullptr;
    framework::DataTableComponent* tables = nullptr;
    CatDriver* driver = nullptr;
};

TEST_F(PlayThroughTest, AWholeGameIsSavedAtQuitAndFoundAgainAfterARestart) {
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    PlayerDataModel* player = Player();
    auto* progress = Model<data::GameProgressDataModel>();
    EXPECT_EQ(player->Coins(), 20); // DefaultCoins
    EXPECT_EQ(player->ShovelCount(), 30);

    // The first plates: 25 coins open the shovel, which the new player then uses by default.
    for (int i = 0; i < 5; ++i) WashPlate();
    EXPECT_TRUE(progress->IsShovelUnlocked());
    EXPECT_EQ(ShowPopups(), std::vector<int32_t>{2});
    for (int i = 0; i < 35; ++i) WashPlate();
    EXPECT_EQ(player->ShovelCount(), 0); // all 30 used up
    EXPECT_EQ(player->Coins(), 60);
    EXPECT_EQ(ShowPopups(), std::vector<int32_t>{3});

    // Green cards, then yellow and red ones as the purse allows.
    for (int i = 0; i < 40; ++i)
        ScratchCard(LotteryType::GreenLottery, data::SceneItemType::GreenLottery, "GreenLottery", 25);
    EXPECT_TRUE(progress->IsYellowLotteryUnlocked());
    for (int i = 0; i < 30; ++i)
        ScratchCard(LotteryType::YellowLottery, data::SceneItemType::YellowLottery, "YellowLottery", 250);
    EXPECT_TRUE(progress->IsRedLotteryUnlocked());
    ScratchCard(LotteryType::RedLottery, data::SceneItemType::RedLottery, "RedLottery", 4000);
    EXPECT_EQ(ShowPopups(), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_TRUE(progress->IsWorkIngCatUnlocked());
    // 40 green cards passed the guaranteed target (25 to 35) once.
    auto* guaranteed = Model<data::GuaranteedDataModel>();
    EXPECT_LT(guaranteed->GetCurrentCount(LotteryType::GreenLottery), 40);

    // The worker cat: lazy at once, fed, then it works a period on the engine's clock and pays.
    WorkerCatDataModel* cat = Model<WorkerCatDataModel>();
    driver->cat = cat;
    Step();
    EXPECT_TRUE(cat->IsWaitingForFeedResponse());
    ASSERT_TRUE(cat->FeedFishFood(true));
    EXPECT_EQ(cat->CurrentLevel(), -1);
    const int32_t before = player->Coins();
    Step(60 * 61, 1.0 / 60.0);
    EXPECT_EQ(driver->lazySpells, 2);
    EXPECT_GE(driver->paid, 2 * 59);
    EXPECT_EQ(player->Coins(), before + driver->paid);
    ASSERT_TRUE(cat->FeedFishFood(false)); // an ad pays for the second feed: level 0
    cat->SetEatingState();
    Step(10);
    cat->OnEatingAnimationComplete();
    Step(60 * 5, 1.0 / 60.0); // five seconds into the next period
    EXPECT_EQ(cat->CurrentLevel(), 0);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    EXPECT_EQ(player->FishFood(), 2);

    // A lucky red card (up to the auction, short of the eggs), upgrades bought, the tutorial's
    // first steps, preferences.
    ScratchCard(LotteryType::RedLottery, data::SceneItemType::RedLottery, "RedLottery", 150'000);
    auto* upgrades = Model<data::UpgradeDataModel>();
    for (int i = 0; i < 2; ++i) {
        const auto* row = shell::GF::DataTable()->GetDataTable<data::UpgradeTable>()->GetDataRow(1);
        player->AddCoins(
            -(row->StartNeedCoin() + upgrades->GetLevel(data::UpgradeType::Plate) * row->LevelCoinEffect()));
        upgrades->Upgrade(data::UpgradeType::Plate);
    }
    WashPlate(); // now pays 3
    Model<data::GuideRecordDataModel>()->MarkGuideCompleted(1001);
    Model<data::GuideRecordDataModel>()->MarkGuideCompleted(1002);
    Model<data::PlayerPreferenceDataModel>()->SetIsLuckyCharmFirstGuideClosed(true);
    player->SetIsShovelMode(true);
    EXPECT_EQ(ShowPopups(), (std::vector<int32_t>{7, 8, 9, 10, 11, 12}));
    // A second lucky card opens the eggs.
    ScratchCard(LotteryType::RedLottery, data::SceneItemType::RedLottery, "RedLottery", 1'000'000);
    EXPECT_TRUE(progress->IsPaintedEggsUnlocked());
    EXPECT_EQ(ShowPopups(), std::vector<int32_t>{}); // no top bar to fly the egg to
    EXPECT_FALSE(progress->IsMasterpieceUnlocked());

    // Left on the table at quit: a card and an egg.
    auto* items = Model<data::SceneItemsDataModel>();
    items->AddLottery(data::SceneItemType::YellowLottery, {2, 0, 0}, {0, 0, -20}, "YellowLottery", 990);
    items->AddPaintedEggs(4, 17, 480'000, 30'000, 0, {-1, 1, 0}, {}, "PaintedEggs/Egg4", 1000);
    player->AddCoins(-20'000); // the egg's price, not saved by the top bar

    // Everything as the models hold it at quit, then the exit sequence.
    std::map<std::string, std::string, std::less<>> atQuit;
    for (const data::StoredModelType& t : data::StoredModelTypes())
        atQuit[std::string(t.Name)] =
            dynamic_cast<data::DataModelStorageBase*>(shell::GF::DataModel()->GetOrCreate(t.Type))->ToSaveText();
    const int32_t coins = player->Coins();
    E().SendApplicationQuit();
    EXPECT_EQ(shell::GF::DataModel()->Count(), 0);
    {
        const engine::PreferenceStore disk = prefs.OnDisk();
        for (const auto& [key, text] : atQuit) EXPECT_EQ(disk.GetString(key), text) << key;
        EXPECT_EQ(disk.GetString("Setting.QuitAppTime"), "01/06/2024 20:00:00");
    }

    // A new run from the written store.
    TearDownGame();
    ReloadStore();
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    for (const data::StoredModelType& t : data::StoredModelTypes()) {
        auto* model = dynamic_cast<data::DataModelStorageBase*>(shell::GF::DataModel()->GetOrCreate(t.Type));
        EXPECT_EQ(model->ToSaveText(), atQuit[std::string(t.Name)]) << t.Name;
    }
    player = Player();
    EXPECT_NE(player, nullptr);
    EXPECT_EQ(player->Coins(), coins);
    EXPECT_FALSE(player->IsShovelMode()); // runtime only
    EXPECT_TRUE(Model<data::GameProgressDataModel>()->IsPaintedEggsUnlocked());
    EXPECT_EQ(Model<data::UpgradeDataModel>()->GetLevel(data::UpgradeType::Plate), 2);
    EXPECT_TRUE(Model<data::GuideRecordDataModel>()->IsGuideCompleted(1002));
    EXPECT_TRUE(Model<data::PlayerPreferenceDataModel>()->IsLuckyCharmFirstGuideClosed());
    const auto eggs = Model<data::SceneItemsDataModel>()->GetSceneItemsByType(data::SceneItemType::PaintedEggs);
    ASSERT_EQ(eggs.size(), 1u);
    EXPECT_EQ(eggs[0].EggPrefabPath, std::optional<std::string>("PaintedEggs/Egg4"));
    cat = Model<WorkerCatDataModel>();
    EXPECT_EQ(cat->CurrentLevel(), 0);
    EXPECT_FALSE(cat->IsWaitingForFeedResponse());
    EXPECT_EQ(Model<data::GuaranteedDataModel>()->GuaranteedInfos().size(), 3u);
}

} // namespace
