// The table on the shipped game: items bought through the spawn commands land on the level's
// table, a touch on the plate opens its washing form, and after a quit and a new start the
// table comes back as it was.
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "engine/render/Texture2D.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/entity/EntityGroup.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/procedures/GameProcedure.h"
#include "playfield/camera/CameraController.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "playfield/level/LevelEntity.h"
#include "scratch/ScrapePlateUIForm.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/host/GF.h"

using engine::Vector3;
using startup::GFBuiltin;

namespace {

// One item as the table shows it.
struct OnTable {
    std::string asset;
    Vector3 position;
    // The Euler angle around z, the only turn compared after the restart.
    float turn;
    // Decides which item is drawn over another where they overlap.
    int order;
};

// Fixture for the table tests: it reads the live entities of the "Item" group and the loaded forms
// afresh on every call. Nothing is cached, so the helpers work the same before and after a
// restart, while entity pointers taken earlier belong to the old run.
class TableRoadTest : public game_test::GameTest {
protected:
    // Null while another procedure is current, as during a restart, so waits test it before using
    // it.
    game::GameProcedure* Game() const { return dynamic_cast<game::GameProcedure*>(Current()); }

    // Takes a snapshot in the order of the entity group. The values are copies, so it can still be
    // compared after the restart has replaced the entities.
    std::vector<OnTable> Table() const {
        std::vector<OnTable> out;
        for (framework::Entity* e : GFBuiltin::Entity()->GetEntityGroup("Item")->GetAllEntities()) {
            // Entries without an entity, entities with other logic and items no longer available
            // are skipped, so the size of the result counts usable items only.
            auto* item = e ? dynamic_cast<playfield::InteractiveEntity*>(e->Logic()) : nullptr;
            if (!item || !item->Available()) continue;
            out.push_back({e->EntityAssetName(), item->GetTransform()->GetPosition(),
                           item->GetTransform()->GetEulerAngles().z, item->SortingOrder});
        }
        return out;
    }
    // Gives the first available item of type T in group order, or null. With several cards on the
    // table, the order of spawning therefore matters to the caller.
    template <class T> T* First() const {
        for (framework::Entity* e : GFBuiltin::Entity()->GetEntityGroup("Item")->GetAllEntities())
            if (auto* t = e ? dynamic_cast<T*>(e->Logic()) : nullptr; t && t->Available()) return t;
        return nullptr;
    }
    // Null means that no washing form is loaded, which the tests use both to wait for it and to
    // prove it is gone.
    scratch::ScrapePlateUIForm* WashingForm() const {
        for (framework::UIForm* f : GFBuiltin::UI()->GetAllLoadedUIForms())
            if (auto* form = dynamic_cast<scratch::ScrapePlateUIForm*>(f->Logic())) return form;
        return nullptr;
    }
    std::string OutputPath(const char* name) const {
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "game";
        // Does nothing when the folders already exist.
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

// Buys three items, opens the plate's form, quits and restarts, then compares the table item by
// item with the snapshot taken before.
TEST_F(TableRoadTest, ABoughtPlateOpensItsWashingFormByTouchAndTheTableComesBackAfterARestart) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    ASSERT_NE(playfield::LevelEntity::Find(), nullptr);
    EXPECT_EQ(Game()->Level(), playfield::LevelEntity::Find());
    // The scene's camera is the game camera rig.
    ASSERT_NE(playfield::CameraController::Instance(), nullptr);
    // The controller must sit on the same object as the main camera, or it would steer a camera
    // that the player does not look through.
    EXPECT_EQ(playfield::CameraController::Instance()->GetGameObject()->GetComponent<engine::Camera>(),
              engine::Camera::Main());
    EXPECT_FALSE(engine::Camera::Main()->IsOrthographic());

    // What the top bar sends once it has charged for a plate and two cards.
    const void* sender = playfield::GameplayCommands::EventIdSender();
    playfield::GameplayCommands::FireCommand(sender, "SpawnPlate");
    playfield::GameplayCommands::FireCommand(sender, "SpawnLottery",
                                             [](shell::RefParams& b) { b.Set("LotteryType", "RedLottery"); });
    playfield::GameplayCommands::FireCommand(sender, "SpawnLottery",
                                             [](shell::RefParams& b) { b.Set("LotteryType", "YellowLottery"); });
    ASSERT_TRUE(RunUntil([this] { return Table().size() == 3; }));
    for (int i = 0; i < 60; ++i) Frame(); // every jump has landed
    auto* items = shell::GF::DataModel()->GetOrCreate<data::SceneItemsDataModel>();
    // The saved model must agree with what is seen: three entities and three records.
    ASSERT_EQ(items->SceneItems().size(), 3u);
    // Taken only once the jumps are over; a position caught in mid-air would not match the
    // restored one.
    const std::vector<OnTable> before = Table();
    auto* plate = First<playfield::PlateEntity>();
    ASSERT_NE(plate, nullptr);
    EXPECT_LT(plate->GetTransform()->GetPosition().Magnitude(), 1e-3f) << "the first plate lands in the middle";

    // A touch on the plate, as SDL delivers a click.
    const Vector3 at = engine::Camera::Main()->WorldToScreenPoint(plate->GetTransform()->GetPosition());
    // The plate's world position is projected to the screen first, so the click follows the camera
    // instead of fixed pixels.
    ClickThroughSdl({at.x, at.y});
    ASSERT_TRUE(RunUntil([this] { return WashingForm() != nullptr; }, 300)) << "the washing form opens";
    // The form has to belong to the touched plate, and the level has to hold that same plate as
    // focused.
    EXPECT_EQ(WashingForm()->PlateId(), plate->Id());
    EXPECT_EQ(playfield::LevelEntity::Find()->CurrentFocusedPlate(), plate);
    for (int i = 0; i < 30; ++i) Frame();
    auto shot = platform.CaptureFrame();
    ASSERT_TRUE(shot);
    shot->SavePng(OutputPath("washing_form.png"));

    // Quit with the plate still dirty, and start again from storage.
    E().SendApplicationQuit();
    // A new store filled from the file replaces the one in memory, so the next run sees only what
    // the quit wrote to disk. It has to be in place before the restart, which reads the
    // preferences again.
    auto store = std::make_unique<engine::PreferenceStore>(prefs.File());
    store->Load();
    engine::PlayerPrefs::SetStore(std::move(store));
    GFBuiltin::Shutdown(framework::ShutdownType::Restart);
    // The log still holds the first run's entry, so the second one marks the new run. Game() is
    // tested before TopbarForm() because it can be null in between.
    ASSERT_TRUE(RunUntil(
        [this] { return log.Count("Procedure enter: GameProcedure") >= 2 && Game() && Game()->TopbarForm(); }, 900));
    ASSERT_TRUE(RunUntil([&] { return Table().size() == before.size(); }, 300));
    for (int i = 0; i < 30; ++i) Frame();

    const std::vector<OnTable> after = Table();
    ASSERT_EQ(after.size(), before.size());
    // Comparing by index also demands that the items come back in the same order.
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(before[i].asset);
        EXPECT_EQ(after[i].asset, before[i].asset);
        EXPECT_LT((after[i].position - before[i].position).Magnitude(), 1e-3f);
        EXPECT_NEAR(after[i].turn, before[i].turn, 0.05f);
        EXPECT_EQ(after[i].order, before[i].order);
    }
    // Red was bought before yellow, so with the order kept the first card found must be the red
    // one.
    auto* red = First<playfield::LotteryEntity>();
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->LotteryType, "RedLottery");
    EXPECT_EQ(WashingForm(), nullptr);
    // The plate can be washed in the new run.
    plate = First<playfield::PlateEntity>();
    // Fetched anew, since the earlier pointer belonged to an entity of the run that was shut down.
    ASSERT_NE(plate, nullptr);
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePng(OutputPath("table_restored.png"));
    const Vector3 again = engine::Camera::Main()->WorldToScreenPoint(plate->GetTransform()->GetPosition());
    ClickThroughSdl({again.x, again.y});
    ASSERT_TRUE(RunUntil([this] { return WashingForm() != nullptr; }, 300));
    EXPECT_EQ(WashingForm()->PlateId(), plate->Id());
}

// Unlocks the green card and the worker cat, fills the table and checks the cloth by its opacity
// and its colour in the picture.
TEST_F(TableRoadTest, TheDressedTableWithTheWorkerCatAsTheGameDrawsIt) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(BootToGame<game::GameProcedure>());
    auto* progress = shell::GF::DataModel()->GetOrCreate<data::GameProgressDataModel>();
    // The player reaches the cards and the worker cat.
    for (auto feature : {data::GameProgressType::GreenLottery, data::GameProgressType::WorkIngCat}) {
        progress->SetItemUnlocked(feature, true);
        // Setting the model is followed by the change event, which carries the feature's number as
        // the new value, so that listeners learn of the unlock.
        GFBuiltin::Event()->Fire(this, shell::PlayerDataChangedEventArgs::Create(data::PlayerDataType::ItemUnlocked, 0,
                                                                                 static_cast<int32_t>(feature)));
    }
    const void* sender = playfield::GameplayCommands::EventIdSender();
    playfield::GameplayCommands::FireCommand(sender, "SpawnPlate");
    // The lambda copies the pointer to a string literal, which stays valid however late the
    // command's parameters are filled in.
    for (const char* type : {"GreenLottery", "YellowLottery", "RedLottery"})
        playfield::GameplayCommands::FireCommand(sender, "SpawnLottery",
                                                 [type](shell::RefParams& b) { b.Set("LotteryType", type); });
    // One plate and three cards make four; the fifth is the worker cat, which no command here
    // spawns.
    ASSERT_TRUE(RunUntil([this] { return Table().size() == 5; }));
    // 6 * 60 is 360 frames, six seconds at 60 frames a second, which leaves a second to spare
    // after the fade.
    for (int i = 0; i < 6 * 60; ++i) Frame(); // the cloth's 5 s fade and every jump are over
    auto* level = playfield::LevelEntity::Find();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->TableRenderer()->GetColor().a, 1.f);
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    frame->SavePng(OutputPath("table_dressed.png"));
    // The cloth's coral checks show across the table's middle (rows count from the bottom).
    auto coral = [](engine::Color32 c) { return c.r > 235 && c.g > 150 && c.g < 215 && c.b > 130 && c.b < 200; };
    // The area has 1320 * 500 = 660000 pixels and about one in eleven must be coral; the limit is
    // low because the items cover part of the cloth and only some of its checks have this colour.
    EXPECT_GT(CountPixels(*frame, {300, 250, 1320, 500}, coral), 60000);
    EXPECT_NE(First<playfield::WorkerCatEntity>(), nullptr);
}

} // namespace
