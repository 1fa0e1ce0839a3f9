/*
 * Checks the level, which turns saved records into shown items, spawns new ones on command and
 * routes touches to them. A spawn writes a record to the scene item model and shows an entity
 * carrying that record's id; showing the level again rebuilds the entities from those records.
 * Tests prepare tables, progress and coins before the level reads them, then drive it by direct
 * calls, fired events or touches at world points, with Step and Settle letting loads, jumps and
 * forms finish. Scripted values in random make positions, turns and difficulties exact, and the
 * settings and the log show what was saved or reported.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/tables/rows/PlateData.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/world/SpriteRenderer.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "support/UiTestHelpers.h"

using data::SceneItemInfo;
using data::SceneItemType;
using engine::Vector3;
using playfield::LevelEntity;
using playfield::LotteryEntity;
using playfield::PaintedEggsEntity;
using playfield::PlateEntity;
using playfield::WorkerCatEntity;
using shell::GameplayEventType;

namespace {

// A level whose auto step only counts.
class CountingLevel : public LevelEntity {
public:
    int autoSteps = 0;

protected:
    // Replaces the step's work, so the timing test sees when the level's timer fires without any
    // item being opened.
    void TryAutoProcessNextEntity() override { ++autoSteps; }
};

class LevelEntityTest : public playfield_test::LevelTest {
protected:
    LevelEntityTest() { engine::ComponentRegistry::Register<CountingLevel>("CountingLevel"); }

    data::GameProgressDataModel* Progress() { return registry->GetOrCreate<data::GameProgressDataModel>(); }
    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }

    // Commands are queued, so Settle is part of the call: the effects can be checked as soon as it
    // returns. With no fill the command goes out without arguments.
    void Command(std::string_view cmd, const playfield::GameplayCommands::Fill& fill = {}) {
        playfield::GameplayCommands::FireCommand(this, cmd, fill);
        Settle();
    }
    // Sets the flag before announcing it, so a listener that looks at the model on hearing the
    // event finds the feature already unlocked.
    void Unlock(data::GameProgressType feature) {
        Progress()->SetItemUnlocked(feature, true);
        events->Fire(this, shell::PlayerDataChangedEventArgs::Create(data::PlayerDataType::ItemUnlocked, 0,
                                                                     static_cast<int32_t>(feature)));
        Settle();
    }
    // Replaces the plate table with rows "id unlockCoin simple medium difficult".
    void UsePlateRows(const std::string& rows) {
        // Columns are separated by tabs, with the marker and comment columns left empty:
        // "\t1\t\t0\t100\t0\t0\n" is row 1, unlocked at 0 coins, with weights 100, 0 and 0, which
        // makes each plate Simple.
        assets.Write("DataTable/PlateData.txt",
                     "#\tId\tComment\tUnlockCoin\tSimpleWeight\tMediumWeight\tDifficultyWeight\n" + rows);
        // The old table is dropped before the load, so no row of it can mix with the new ones;
        // Settle then waits until the new rows are in.
        tables->DestroyDataTable<data::PlateData>();
        data::DataTableExtension::LoadDataTable(*tables, "PlateData", "", false, nullptr);
        Settle();
    }
    // With one plate row, the level (logic T) shown, its first plate landed in the middle and
    // touched there.
    template <class T = LevelEntity> T* ShowLevelAndTouchItsPlate() {
        // A single row keeps the plate at one stage. The first plate goes to the origin while no
        // other plate is recorded, which is why a touch at (0, 0) finds it; the 40 steps let its
        // jump end first. Returns null if the level did not show, so callers assert on the result.
        UsePlateRows("\t1\t\t0\t100\t0\t0\n");
        T* level = ShowLevel<T>();
        if (!level) return nullptr;
        level->SpawnPlate();
        Step(40);
        TouchWorld(0, 0);
        Settle();
        return level;
    }
    // Needs at least one record. Read it before the next spawn, as adding a record may move the
    // list's elements.
    const SceneItemInfo& LastRecord() { return Items()->SceneItems().back(); }
    // A shown card of that order at a world point, as the level would restore it.
    LotteryEntity* CardAt(Vector3 at, int order) {
        shell::EntityParams* bag = shell::EntityParams::Create(at, Vector3{}, Vector3::One());
        bag->Set<int32_t>("SortingOrder", order);
        // Without a preset the card would take a random turn, and a touch near its edge could hit
        // or miss from run to run.
        bag->Set("PresetRotation", Vector3{});
        return Show<LotteryEntity>("Lottery", bag);
    }
};

TEST_F(LevelEntityTest, TheLevelFindsItsTableAndIsFoundInItsGroup) {
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(LevelEntity::Find(), level);
    ASSERT_NE(level->PlayerSpawnPoint(), nullptr);
    ASSERT_NE(level->TableCollider(), nullptr);
    ASSERT_NE(level->TableRenderer(), nullptr);
    EXPECT_TRUE(level->SceneItemsLoaded());
    // The spawn point lies outside the placement outline: items never land under the cat.
    const Vector3 cat = level->PlayerSpawnPoint()->GetPosition();
    // Only x and y are compared, since the outline is a 2D collider.
    EXPECT_FALSE(level->TableCollider()->OverlapPoint({cat.x, cat.y}));
    shell::EntityExtension::HideEntitySafe(entities, level);
    EXPECT_EQ(LevelEntity::Find(), nullptr);
}

TEST_F(LevelEntityTest, RestoreShowsEverySavedItemInPlaceOnceAndTheCatWhenUnlocked) {
    // Set before the level is shown, because the restore decides during the show whether the cat
    // appears.
    Progress()->SetIsWorkIngCatUnlocked(true);
    auto& list = Items()->SceneItems();
    // The sorting order is ten times the id, so the expected orders 10, 20, 40 and 60 below tell
    // which record each entity came from.
    auto record = [](SceneItemType type, int id, Vector3 at, Vector3 turn) {
        SceneItemInfo r(type, id, at, turn, 0, "", id * 10);
        return r;
    };
    list.push_back(record(SceneItemType::Plate, 1, {1, 1, 0}, {0, 0, 30}));
    list.back().Difficulty = 2;
    list.push_back(record(SceneItemType::GreenLottery, 2, {-2, 0.5f, 0}, {0, 0, 20}));
    list.back().LotteryType = "GreenLottery";
    list.push_back(record(SceneItemType::RedLottery, 4, {3, -1, 0}, {0, 0, 330}));
    list.back().LotteryType = "RedLottery";
    // This kind of record has no entity on the table: it is skipped when showing but must stay in
    // the list.
    list.push_back(record(SceneItemType::AuctionItem, 5, {0, 0, 0}, {}));
    list.push_back(record(SceneItemType::PaintedEggs, 6, {-4, -2, 0}, {}));
    list.back().EggPoolIndex = -1;
    // Larger than a 32-bit integer can hold, so a narrowing on the way from record to bag to
    // entity would show.
    list.back().EggCycleId = 5'000'000'000LL;
    // Shares id 1 with the first plate but lies elsewhere, so the checks can tell which one was
    // kept: the first.
    list.push_back(record(SceneItemType::Plate, 1, {9, 9, 0}, {})); // a duplicate id from an old save

    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    Step(40); // the egg's jump in place ends

    struct Expect {
        std::string asset;
        Vector3 at;
        float scale;
        int order;
    };
    // Entities are expected in record order with the cat last. Neither the auction item nor the
    // duplicate has an entry, so six records lead to four items and the cat.
    const std::vector<Expect> expected = {{"Plate", {1, 1, 0}, 0.2f, 10},
                                          {"Lottery", {-2, 0.5f, 0}, 1.f, 20},
                                          {"Lottery", {3, -1, 0}, 1.f, 40},
                                          {"Eggs/RedEggs", {-4, -2, 0}, 0.3f, 60},
                                          {"WorkerCat", level->PlayerSpawnPoint()->GetPosition(), 1.f, 1000}};
    const auto shown = ItemEntities();
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(expected[i].asset);
        EXPECT_EQ(AssetOf(shown[i]), expected[i].asset);
        const engine::Transform* t = shown[i]->Logic()->GetTransform();
        // The egg is compared after its jump, whose target is its own saved position, so it too
        // must end where the record says.
        EXPECT_LT((t->GetPosition() - expected[i].at).Magnitude(), 1e-3f);
        EXPECT_NEAR(t->GetLocalScale().x, expected[i].scale, 1e-5f);
        EXPECT_EQ(static_cast<playfield::InteractiveEntity*>(shown[i]->Logic())->SortingOrder, expected[i].order);
    }
    auto* plate = static_cast<PlateEntity*>(shown[0]->Logic());
    EXPECT_EQ(plate->Difficulty, playfield::PlateDifficulty::Difficult);
    EXPECT_EQ(plate->ItemId, 1);
    EXPECT_NEAR(plate->GetTransform()->GetEulerAngles().z, 30.f, 1e-2f);
    // A restored plate or card appears in place; only a new spawn has it jump to its target.
    EXPECT_FALSE(plate->Params()->Has("JumpTargetPos"));
    auto* red = static_cast<LotteryEntity*>(shown[2]->Logic());
    EXPECT_EQ(red->LotteryType, "RedLottery");
    EXPECT_NEAR(red->GetTransform()->GetEulerAngles().z, 330.f, 1e-2f);
    EXPECT_FALSE(red->Params()->Has("JumpTargetPos"));
    auto* egg = static_cast<PaintedEggsEntity*>(shown[3]->Logic());
    EXPECT_TRUE(egg->Params()->Has("JumpTargetPos")) << "an egg jumps in place";
    EXPECT_EQ(egg->EggPoolIndex, -1);
    EXPECT_EQ(egg->EggCycleId, 5'000'000'000LL);
    EXPECT_EQ(level->WorkerCatEntityId(), shown[4]->Id());
    EXPECT_EQ(CountHeard(GameplayEventType::WorkerCatSpawned), 1);

    // The duplicate is gone, the auction record stays.
    ASSERT_EQ(Items()->SceneItems().size(), 5u);
    EXPECT_NE(Items()->GetSceneItem(5), nullptr);
    EXPECT_EQ(Items()->GetSceneItem(1)->Position.x, 1.f);
}

TEST_F(LevelEntityTest, SortingOrdersComeFromTheCountersAndAreSavedWithEachItem) {
    UsePlateRows("\t1\t\t0\t100\t0\t0\n");
    registry->GetOrCreate<data::PaintedEggsDataModel>();
    // The egg pool is filled from this table; with no rows the spawn command below would produce
    // nothing.
    data::DataTableExtension::LoadDataTable(*tables, "PaintedEggsDataTable", "", false, nullptr);
    Settle();
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);

    Command("SpawnLottery", [](shell::RefParams& b) { b.Set("LotteryType", "RedLottery"); });
    Command("SpawnPaintedEggs");
    Command("SpawnLottery");
    for (int i = 0; i < 2; ++i) {
        // The level counts the events themselves, so no plate has to be shown or washed to raise
        // the number.
        playfield::GameplayCommands::FireTyped(this, GameplayEventType::PlateCleaned);
        Settle();
    }
    Command("SpawnPlate");

    const auto& list = Items()->SceneItems();
    ASSERT_EQ(list.size(), 4u);
    std::vector<std::pair<SceneItemType, int>> saved;
    for (const SceneItemInfo& r : list) saved.emplace_back(r.ItemType, r.SortingOrder);
    // A card's order is ten times the number of cards spawned before it: 0 for the red one, 10 for
    // the green one. The egg spawned between them also gets 10, and the plate, coming after two
    // cleanings, gets 20. Later items thus lie on top of earlier ones of their kind.
    EXPECT_EQ(saved, (std::vector<std::pair<SceneItemType, int>>{{SceneItemType::RedLottery, 0},
                                                                 {SceneItemType::PaintedEggs, 10},
                                                                 {SceneItemType::GreenLottery, 10},
                                                                 {SceneItemType::Plate, 20}}));
    EXPECT_EQ(level->TotalCleanedPlates(), 2);
    EXPECT_EQ(level->TotalSpawnedLotteries(), 2);
    EXPECT_EQ(Progress()->TotalCleanedPlates(), 2);
    EXPECT_NE(settings->GetString("GameProgressDataModel").find("\"m_TotalCleanedPlates\":2"), std::string::npos)
        << "the count is saved with each cleaning";
    const auto plates = Shown<PlateEntity>();
    ASSERT_EQ(plates.size(), 1u);
    // The plate is handed the number of cleanings made before it was spawned.
    EXPECT_EQ(plates[0]->Params()->Get<int32_t>("TotalCleaned"), 2);
    EXPECT_EQ(plates[0]->SortingOrder, 20);
    EXPECT_EQ(plates[0]->ItemId, LastRecord().ItemId);
    // Every item was recorded before it showed, and every show carries its record's id.
    for (auto* card : Shown<LotteryEntity>()) EXPECT_NE(Items()->GetSceneItem(card->ItemId), nullptr);
    const auto eggs = Shown<PaintedEggsEntity>();
    ASSERT_EQ(eggs.size(), 1u);
    const SceneItemInfo* eggRecord = Items()->GetSceneItem(eggs[0]->ItemId);
    ASSERT_NE(eggRecord, nullptr);
    EXPECT_EQ(eggRecord->EggPoolIndex, eggs[0]->EggPoolIndex);
    // The path is optional in the record; an absent one becomes an empty string and fails the
    // comparison instead of ending the test with an exception.
    EXPECT_EQ(AssetOf(entities->GetEntity(eggs[0]->Id())), eggRecord->EggPrefabPath.value_or(""));
    EXPECT_EQ(std::count(heard.begin(), heard.end(),
                         playfield_test::HeardEvent{GameplayEventType::Custom, "PaintedEggsCountChanged"}),
              1);
}

TEST_F(LevelEntityTest, PlacementPutsTheFirstPlateInTheMiddleAndLaterItemsOnFreePointsOfTheTable) {
    UsePlateRows("\t1\t\t0\t100\t0\t0\n");
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    // A triangle over the lower-left half of a 2 x 2 box whose corner is the table's origin.
    engine::PolygonCollider2D* table = level->TableCollider();
    // The points are local to the table, hence the origin added to the expected position below.
    // The triangle fills only half of its bounding box, so a draw inside the box can still miss
    // the table.
    table->SetPoints({{0, 0}, {2, 0}, {0, 2}});
    const Vector3 origin = table->GetTransform()->GetPosition();
    const Vector3 spawn = level->PlayerSpawnPoint()->GetPosition();

    // (a) no plate recorded: the origin, without a draw.
    random->values = {0.1, 0.1};
    level->SpawnPlate();
    EXPECT_LT((LastRecord().Position - Vector3{}).Magnitude(), 1e-6f);
    // Both values are left, which shows that the position was chosen without asking for a random
    // number.
    EXPECT_EQ(random->values.size(), 2u);
    // (c) a plate is recorded: two misses in the box's empty corner, then a hit.
    random->values = {0.9, 0.9, 0.95, 0.8, 0.1, 0.2};
    level->SpawnPlate();
    EXPECT_LT((LastRecord().Position - Vector3{origin.x + 0.2f, origin.y + 0.4f, spawn.z}).Magnitude(), 1e-4f);
    // (b) ten misses: the spawn point.
    random->values.assign(20, 0.99);
    level->SpawnPlate();
    EXPECT_LT((LastRecord().Position - spawn).Magnitude(), 1e-6f);
    EXPECT_TRUE(random->values.empty()) << "exactly ten tries";

    // Cards turn by z in [-45, 45], the ends included.
    table->SetPoints({{-5, -3}, {5, -3}, {5, 3}, {-5, 3}});
    for (double v : {0.0, 1.0, 0.25}) {
        random->values = {0.5, 0.5, v};
        level->SpawnLottery("GreenLottery");
        // Maps the draw linearly: 0 gives -45, 1 gives 45 and 0.25 gives -22.5. It is read before
        // Settle, while the record still holds the turn as drawn.
        EXPECT_NEAR(LastRecord().Rotation.z, -45.f + 90.f * float(v), 1e-3f);
        EXPECT_EQ(LastRecord().Rotation.x, 0.f);
    }
    Settle();
    for (auto* card : Shown<LotteryEntity>()) {
        const Vector3 target = card->Params()->Get<Vector3>("JumpTargetPos");
        // The jump target is tested rather than the transform, so the result does not depend on
        // how far the jump has come.
        EXPECT_TRUE(table->OverlapPoint({target.x, target.y}));
    }
}

TEST_F(LevelEntityTest, ACardShownAtOnceFromThePoolKeepsTheTurnItTookInItsRecord) {
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    // The first two values place the card and the third turns it: -45 + 90 * 0.25 = -22.5.
    random->values = {0.5, 0.5, 0.25}; // z = -22.5
    level->SpawnLottery("GreenLottery");
    EXPECT_FLOAT_EQ(LastRecord().Rotation.z, -22.5f) << "still loading: the drawn turn";
    Settle();
    shell::EntityExtension::HideEntitySafe(entities, Shown<LotteryEntity>()[0]);
    // The instance has to be back in the pool, or the next spawn could not show its card within
    // the call.
    Step(2); // back in the pool

    random->values = {0.5, 0.5, 0.25};
    level->SpawnLottery("GreenLottery");
    // No Settle comes before this, so the card can only have been shown during SpawnLottery
    // itself.
    ASSERT_EQ(Shown<LotteryEntity>().size(), 1u) << "shown inside the spawn";
    // The same turn in another form: -22.5 + 360 = 337.5. Code that compares saved turns must
    // accept both forms.
    EXPECT_NEAR(LastRecord().Rotation.z, 337.5f, 1e-3f) << "read back as 0 to 360";
    EXPECT_NE(settings->GetString("SceneItemsDataModel").find("337.5"), std::string::npos) << "and saved";
    EXPECT_EQ(level->TotalSpawnedLotteries(), 2);
}

TEST_F(LevelEntityTest, ThePlateLevelRisesOneRowASpawnAndTheDifficultyFollowsItsWeights) {
    // Each row is unlocked by coins: 0, 100, 500 and 5000. The first three weigh all difficulties
    // equally, and the fourth has no weight at all, for the fallback at the end.
    UsePlateRows("\t1\t\t0\t1\t1\t1\n\t2\t\t100\t1\t1\t1\n\t3\t\t500\t1\t1\t1\n\t4\t\t5000\t0\t0\t0\n");
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    // Enough for both row 2 and row 3, yet the first spawn must stop at 2: a spawn moves up by one
    // row at most.
    Player()->SetCoins(600);
    level->SpawnPlate();
    EXPECT_EQ(Progress()->PlateUnlockLevel(), 2);
    EXPECT_EQ(log.Count("解锁新的盘子阶段：2（需要金币：100）"), 1);
    level->SpawnPlate();
    EXPECT_EQ(Progress()->PlateUnlockLevel(), 3);
    level->SpawnPlate();
    EXPECT_EQ(Progress()->PlateUnlockLevel(), 3) << "row 4 needs more coins";
    EXPECT_NE(settings->GetString("GameProgressDataModel").find("\"m_PlateUnlockLevel\":3"), std::string::npos);

    // Weights (1, 1, 1): draws 0, 1, 2 give Simple, Medium, Difficult.
    for (int r : {0, 1, 2}) {
        // The weights add up to 3, so the roll is 0, 1 or 2 and each value falls into the share of
        // one difficulty, in the order of the columns.
        random->offsets = {r};
        level->SpawnPlate();
        EXPECT_EQ(LastRecord().Difficulty, r);
    }
    // Weights (0, 0, 0) and a missing row: Simple, with the warnings.
    Player()->SetCoins(6000);
    level->SpawnPlate();
    EXPECT_EQ(Progress()->PlateUnlockLevel(), 4);
    EXPECT_EQ(LastRecord().Difficulty, 0);
    EXPECT_EQ(log.Count("阶段 4 的权重总和为0，使用简单难度", engine::LogLevel::Warning), 1);
    // The table ends at row 4, so no row exists for this level; the spawn must still succeed.
    Progress()->SetPlateUnlockLevel(9);
    level->SpawnPlate();
    EXPECT_EQ(LastRecord().Difficulty, 0);
    EXPECT_EQ(log.Count("找不到阶段 9 的盘子数据，使用简单难度", engine::LogLevel::Warning), 1);
    EXPECT_EQ(Progress()->PlateUnlockLevel(), 9) << "the level never goes down";
}

TEST_F(LevelEntityTest, CommandsSpawnCardsOfTheirTypeEggsOnlyFromThePoolAndOneCat) {
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    Command("SpawnLottery");
    EXPECT_EQ(LastRecord().ItemType, SceneItemType::GreenLottery);
    EXPECT_EQ(LastRecord().LotteryType, "GreenLottery");
    Command("SpawnLottery", [](shell::RefParams& b) { b.Set("LotteryType", "YellowLottery"); });
    EXPECT_EQ(LastRecord().ItemType, SceneItemType::YellowLottery);
    // An unknown type is recorded as a green card while its name is kept as given, in the record
    // as well as on the entity.
    Command("SpawnLottery", [](shell::RefParams& b) { b.Set("LotteryType", "Foo"); });
    EXPECT_EQ(LastRecord().ItemType, SceneItemType::GreenLottery);
    EXPECT_EQ(LastRecord().LotteryType, "Foo");
    const auto cards = Shown<LotteryEntity>();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[2]->LotteryType, "Foo");

    // No egg table: the pool gives nothing, so nothing is recorded, shown or announced.
    log.ExpectError("无法消耗金蛋！金蛋池可能已空");
    // Drops the events of the spawns above, so the check below sees only what the egg command
    // causes.
    heard.clear();
    Command("SpawnPaintedEggs");
    EXPECT_EQ(Items()->SceneItems().size(), 3u);
    EXPECT_TRUE(Shown<PaintedEggsEntity>().empty());
    EXPECT_TRUE(heard.size() == 1 && heard[0].cmd == "SpawnPaintedEggs") << "only the command itself";
    EXPECT_EQ(log.Count("无法消耗金蛋！金蛋池可能已空", engine::LogLevel::Error), 1);

    // The cat comes with its unlock, once however often it is announced.
    Command("FeedWorkerCat"); // no cat yet: nothing
    Unlock(data::GameProgressType::WorkIngCat);
    // The second announcement finds a cat already on the table and must not add another.
    Unlock(data::GameProgressType::WorkIngCat);
    EXPECT_EQ(Shown<WorkerCatEntity>().size(), 1u);
    EXPECT_EQ(CountHeard(GameplayEventType::WorkerCatSpawned), 1);
    EXPECT_EQ(Shown<WorkerCatEntity>()[0]->Id(), level->WorkerCatEntityId());

    // Hiding the eggs leaves their records.
    Items()->AddPaintedEggs(1, 3, 7, 0, 0, {0, 0, 0}, {}, std::string("Eggs/BlueEggs"), 0);
    shell::EntityParams* bag = shell::EntityParams::Create(Vector3{}, Vector3{}, Vector3::One());
    ASSERT_NE(Show<PaintedEggsEntity>("Eggs/BlueEggs", bag), nullptr);
    Command("ClearPaintedEggsEntities");
    EXPECT_TRUE(Shown<PaintedEggsEntity>().empty());
    // Only the entities are cleared; a record that went with them would be lost to the next
    // restore.
    EXPECT_EQ(Items()->GetSceneItemsByType(SceneItemType::PaintedEggs).size(), 1u);
    EXPECT_EQ(Shown<LotteryEntity>().size(), 3u);
}

TEST_F(LevelEntityTest, ATouchPicksTheHighestOrderTheFirstFoundOnATieAndNeverThroughTheUI) {
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    // All three lie on the same point, the last two with equal order. The expected pick, cards[1],
    // shows that a later card replaces the current best only with a strictly higher order.
    std::vector<LotteryEntity*> cards = {CardAt({1, 0, 0}, 10), CardAt({1, 0, 0}, 20), CardAt({1, 0, 0}, 20)};
    ASSERT_TRUE(cards[0] && cards[1] && cards[2]);
    EXPECT_EQ(LevelEntity::TopmostOf(engine::Physics2D::OverlapPointAll({1, 0})), cards[1]);

    // Over the UI: nothing.
    ui_test::MakeEventSystem();
    auto* overlay = ui_test::MakeImage("Cover", canvas->GetGameObject(), {0, 0, 1920, 1080});
    // Without a raycaster on the canvas the cover would not be hit and the touch would go on to
    // the table. It is added only if absent, so the canvas does not carry two.
    if (!canvas->GetGameObject()->GetComponent<engine::GraphicRaycaster>())
        canvas->GetGameObject()->AddComponent<engine::GraphicRaycaster>();
    TouchWorld(1, 0);
    Settle();
    EXPECT_TRUE(FormsOf("GreenLotteryUIForm").empty());
    EXPECT_EQ(Shown<LotteryEntity>().size(), 3u);

    // Off the UI: the first of the two on top opens its form and is spent.
    overlay->GetGameObject()->SetActive(false);
    TouchWorld(1, 0);
    Settle();
    EXPECT_EQ(FormsOf("GreenLotteryUIForm").size(), 1u);
    const auto left = Shown<LotteryEntity>();
    // The card that opened its form is gone, while the lower one and the tied one stay to be
    // picked later.
    EXPECT_EQ(left, (std::vector<LotteryEntity*>{cards[0], cards[2]}));
    // A touch on bare table picks nothing.
    EXPECT_FALSE(level->CurrentFocusedPlate());
}

TEST_F(LevelEntityTest, APickedPlateHoldsTheTouchesUntilItsFormClosesWithoutACleaning) {
    UsePlateRows("\t1\t\t0\t100\t0\t0\n");
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    level->SpawnPlate(); // the first plate lands in the middle
    Step(40);
    // Placed well away from the plate in the middle, so each touch can reach only one of the two.
    LotteryEntity* card = CardAt({-3, 1, 0}, 0);
    ASSERT_NE(card, nullptr);
    const auto plates = Shown<PlateEntity>();
    ASSERT_EQ(plates.size(), 1u);
    PlateEntity* plate = plates[0];

    TouchWorld(0, 0);
    Settle();
    EXPECT_EQ(level->CurrentFocusedPlate(), plate);
    ASSERT_EQ(FormsOf("ScrapePlateUIForm").size(), 1u);
    // The form is given the entity's id, not the id of its record, so it can find the shown plate.
    EXPECT_EQ(OnlyFormParams("ScrapePlateUIForm")->Get<int32_t>("PlateId"), plate->Id());
    // While it is focused, a touch on the card does nothing.
    TouchWorld(-3, 1);
    Settle();
    EXPECT_TRUE(FormsOf("GreenLotteryUIForm").empty());

    // The washing form closes, the plate not cleaned: the table takes touches again, and the
    // plate can be washed later.
    auto* form = dynamic_cast<shell::UIFormBase*>(FormsOf("ScrapePlateUIForm")[0]->Logic());
    shell::UIExtension::Close(ui, form);
    Settle();
    EXPECT_EQ(level->CurrentFocusedPlate(), nullptr);
    // A plate normally accepts one pick per show; this mark must be cleared along with the focus,
    // or the touch below would have no effect.
    EXPECT_FALSE(plate->IsInteracted());
    TouchWorld(0, 0);
    Settle();
    EXPECT_EQ(FormsOf("ScrapePlateUIForm").size(), 1u);
    EXPECT_EQ(level->CurrentFocusedPlate(), plate);

    // Cleaned: the focus goes with the plate, and the card can be picked.
    plate->CompleteCleanFromUI();
    Settle();
    EXPECT_EQ(level->CurrentFocusedPlate(), nullptr);
    EXPECT_EQ(level->TotalCleanedPlates(), 1);
    TouchWorld(-3, 1);
    Settle();
    EXPECT_EQ(FormsOf("GreenLotteryUIForm").size(), 1u);
}

TEST_F(LevelEntityTest, AWashingFormThatFailsToLoadLeavesThePlatePickable) {
    log.ExpectError("ScrapePlateUIForm");
    // Written before the plate is touched, so the form's load fails on text that cannot be parsed.
    assets.Write("Prefabs/UI/ScrapePlateUIForm.prefab", "{ not a form");
    LevelEntity* level = ShowLevelAndTouchItsPlate();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(FormsOf("ScrapePlateUIForm").empty());
    // The plate was focused for a form that did not open, so no close will follow; if the focus
    // stayed, the table would ignore touches from then on.
    EXPECT_EQ(level->CurrentFocusedPlate(), nullptr);
    ASSERT_EQ(Shown<PlateEntity>().size(), 1u);
    EXPECT_FALSE(Shown<PlateEntity>()[0]->IsInteracted());
}

TEST_F(LevelEntityTest, AnotherFormClosingLeavesTheFocusedPlateAlone) {
    LevelEntity* level = ShowLevelAndTouchItsPlate();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->CurrentFocusedPlate(), nullptr);
    // An unrelated form is opened and closed while the washing form stays open, so the level hears
    // a close that is not about its plate.
    const int other = playfield::OpenForm(shell::UIViews::FeedWorkerCatDialog, shell::UIParams::Create());
    Settle();
    shell::UIExtension::Close(ui, other);
    Settle();
    EXPECT_NE(level->CurrentFocusedPlate(), nullptr) << "only the plate's own washing form frees it";
}

TEST_F(LevelEntityTest, ALevelHiddenAndShownAgainRestoresTheTableAndItsCat) {
    UsePlateRows("\t1\t\t0\t100\t0\t0\n");
    Progress()->SetIsWorkIngCatUnlocked(true);
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    level->SpawnPlate();
    level->SpawnLottery("RedLottery");
    Settle();
    // The plate, the card and the cat.
    ASSERT_EQ(ItemEntities().size(), 3u);

    // Going home: the menu hides everything, then shows the level again from its pool.
    entities->HideAllLoadedEntities();
    Step(2);
    // A hidden level must forget that it has loaded its items, or showing it again would skip the
    // restore.
    EXPECT_FALSE(level->SceneItemsLoaded());
    // The old id would name an entity that is no longer shown, and the level could take the cat as
    // still present.
    EXPECT_EQ(level->WorkerCatEntityId(), 0);
    LevelEntity* again = ShowLevel();
    ASSERT_EQ(again, level) << "the pooled instance";
    // Again three: each record is shown once, and restoring adds no records or second cat.
    EXPECT_EQ(ItemEntities().size(), 3u);
    EXPECT_EQ(Shown<WorkerCatEntity>().size(), 1u);
    EXPECT_NE(again->WorkerCatEntityId(), 0);
    Command("FeedWorkerCat");
    EXPECT_FALSE(Toasts().empty()) << "the new cat hears its feeding";
}

TEST_F(LevelEntityTest, TheAutoStepAndTheCharmsRunOnRealTimeWhileAPlateIsFocused) {
    auto* level = ShowLevelAndTouchItsPlate<CountingLevel>();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->CurrentFocusedPlate(), nullptr);
    auto* charms = registry->GetOrCreate<data::LuckyCharmsDataModel>();
    charms->ActivateCharm(1, "Green", 5, 60.f, data::LuckyCharmQuality::Green);

    // Stops scaled time, so whatever still advances below must be running on real time.
    engine::Time::SetTimeScale(0);
    level->SetAutoMode(true);
    // 29 steps make 0.483 s, and the next two bring it to 0.517 s, so the first auto step falls
    // between the two checks.
    Step(29, 1.0 / 60.0); // 0.48 s
    EXPECT_EQ(level->autoSteps, 0);
    Step(2, 1.0 / 60.0);
    EXPECT_EQ(level->autoSteps, 1) << "the step comes at 0.5 s of real time with the game paused";
    Step(30, 1.0 / 60.0);
    // 61 steps make 1.017 s, which passes 0.5 s and 1.0 s: two auto steps.
    EXPECT_EQ(level->autoSteps, 2);
    // The time scale is global; it is set back before the next ASSERT, which could end the test
    // early.
    engine::Time::SetTimeScale(1);
    const auto active = charms->GetActiveCharms();
    ASSERT_EQ(active.size(), 1u);
    // The charm started with 60 s and lost the 61 steps of 1/60 s, leaving about 58.98 s although
    // the game was paused.
    EXPECT_NEAR(active[0]->RemainingTime, 60.f - 61.f / 60.f, 0.05f);
    level->SetAutoMode(false);
    // A full second would bring two more steps if the timer still ran.
    Step(60);
    EXPECT_EQ(level->autoSteps, 2);
}

TEST_F(LevelEntityTest, TheColourfulTableShowsOnceTheGreenLotteryIsUnlockedAndFadesInWhenItIs) {
    LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    engine::SpriteRenderer* table = level->TableRenderer();
    // The coloured table is there from the start but fully transparent until the feature is
    // unlocked.
    EXPECT_EQ(table->GetColor().a, 0.f);
    Unlock(data::GameProgressType::GreenLottery);
    EXPECT_TRUE(level->IsTableFading());
    Step(150); // 2.5 s of 5, eased out
    // Halfway through the time the alpha is already past a linear 0.5, as an ease-out moves
    // fastest at the start; a quadratic one would stand at 0.75.
    EXPECT_GT(table->GetColor().a, 0.6f);
    EXPECT_LT(table->GetColor().a, 0.9f);
    // Brings the total to 310 steps, about 5.17 s, just past the end of the fade.
    Step(160);
    EXPECT_FLOAT_EQ(table->GetColor().a, 1.f);
    EXPECT_EQ(table->GetColor().r, 1.f) << "only the alpha moves";

    // Hidden mid-fade: the fade stops; shown again with the card unlocked: at once.
    Unlock(data::GameProgressType::GreenLottery);
    shell::EntityExtension::HideEntitySafe(entities, level);
    EXPECT_FALSE(level->IsTableFading());
    Step(2);
    ASSERT_EQ(ShowLevel(), level);
    // Seeing the full alpha right after the show means that the level applied it directly and did
    // not go on with the broken-off fade.
    EXPECT_EQ(table->GetColor().a, 1.f);
}

} // namespace
