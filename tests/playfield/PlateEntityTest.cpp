/*
 * Tests a plate from its arrival on the table to its removal. A plate either jumps in and
 * announces itself on landing, or is restored in place and announces itself at once. A pick opens
 * the washing form, with a brush that depends on the player's shovels, and leaves the plate where
 * it is; CompleteCleanFromUI() later pays the reward and removes the plate and its record. Coins
 * and records change within the call, while gameplay events are counted after a further Step().
 */
#include <gtest/gtest.h>

#include <string>

#include "data/models/GameProgressDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "playfield/camera/CameraController.h"
#include "playfield/items/PlateEntity.h"
#include "support/PlayfieldTestSupport.h"

using engine::Vector3;
using playfield::PlateEntity;
using shell::EntityParams;
using shell::GameplayEventType;
using shell::MusicNames;

namespace {

class PlateEntityTest : public playfield_test::PlayfieldTest {
protected:
    PlateEntityTest() { LoadShippedData(); }

    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }
    data::SceneItemsDataModel* Items() { return registry->GetOrCreate<data::SceneItemsDataModel>(); }

    // A plate recorded in the table items and shown as the level shows one.
    PlateEntity* SpawnPlate(bool jump, int difficulty = 0, int totalCleaned = 4) {
        data::SceneItemInfo& record = Items()->AddPlate({0, 0, 0}, {0, 0, 0}, difficulty, 40);
        // Kept in the fixture so a test can look up the record after the plate has left the table.
        itemId = record.ItemId;
        // This is where a jump starts, not the recorded position, which is the landing point (0,
        // 0, 0).
        EntityParams* bag = EntityParams::Create(Vector3{-5.5f, 1.8f, 0}, Vector3{}, Vector3{0.2f, 0.2f, 0.2f});
        bag->Set<int32_t>("TotalCleaned", totalCleaned);
        bag->Set<int32_t>("PlateDifficulty", difficulty);
        bag->Set<int32_t>("ItemId", itemId);
        bag->Set<int32_t>("SortingOrder", 40);
        bag->Set("PresetRotation", Vector3{});
        // The presence of this key is what makes the plate jump. Without it the plate counts as
        // restored: it makes no sound and does not wait for a landing.
        if (jump) bag->Set("JumpTargetPos", Vector3{0, 0, 0});
        return Show<PlateEntity>("Plate", bag);
    }
    // Sets the three things that decide whether a pick spends a shovel: the unlock, the player's
    // preference and the number held. The preference is turned on here, so a test that wants it
    // off must change it after this call.
    void UseShovels(int32_t count, bool unlocked) {
        registry->GetOrCreate<data::GameProgressDataModel>()->SetIsShovelUnlocked(unlocked);
        registry->GetOrCreate<data::PlayerPreferenceDataModel>()->SetIsDefaultUseShovel(true);
        Player()->SetShovelCount(count);
    }
    int32_t itemId = 0;
};

TEST_F(PlateEntityTest, AJumpingPlateAnnouncesItselfWhenItLandsWithItsSound) {
    PlateEntity* plate = SpawnPlate(true);
    ASSERT_NE(plate, nullptr);
    // Counted before the steps below, so the sound belongs to the start of the jump and not to the
    // landing.
    EXPECT_EQ(CountPlayed(MusicNames::Plate_opens), 1);
    Step(10);
    EXPECT_EQ(CountHeard(GameplayEventType::PlateSpawned), 0) << "still in the air";
    // Brackets the landing instead of fixing its exact step: the plate is in the air after 10
    // steps and must be down after 40.
    Step(30);
    EXPECT_EQ(CountHeard(GameplayEventType::PlateSpawned), 1);
    EXPECT_NEAR(plate->GetTransform()->GetPosition().x, 0.f, 1e-3f);
    EXPECT_EQ(plate->GetGameObject()->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 40);
}

TEST_F(PlateEntityTest, ARestoredPlateAnnouncesItselfAtOnceAndSilently) {
    PlateEntity* plate = SpawnPlate(false);
    ASSERT_NE(plate, nullptr);
    // The announcement is looked for after one step, far too early for a jump to have ended.
    Step();
    EXPECT_EQ(CountHeard(GameplayEventType::PlateSpawned), 1);
    EXPECT_EQ(CountPlayed(MusicNames::Plate_opens), 0);
}

TEST_F(PlateEntityTest, APlateHiddenInTheAirNeverAnnouncesItself) {
    PlateEntity* plate = SpawnPlate(true);
    ASSERT_NE(plate, nullptr);
    Step(5);
    shell::EntityExtension::HideEntitySafe(entities, plate);
    // With the 5 steps above this makes 65, well past the 40 by which a jumping plate has landed.
    // An announcement left pending by the hidden plate would have been heard by now.
    Step(60);
    EXPECT_EQ(CountHeard(GameplayEventType::PlateSpawned), 0);
}

TEST_F(PlateEntityTest, DirtSpotsFollowTheDifficulty) {
    struct Case {
        int difficulty, lo, hi;
    };
    // The bounds are inclusive: exactly 1 spot for difficulty 0, 3 to 5 for 1, and 7 to 9 for 2.
    // The count may differ from plate to plate, so 12 are tried for each difficulty.
    for (Case c : {Case{0, 1, 1}, Case{1, 3, 5}, Case{2, 7, 9}})
        for (int i = 0; i < 12; ++i) {
            PlateEntity* plate = SpawnPlate(false, c.difficulty);
            ASSERT_NE(plate, nullptr);
            EXPECT_GE(plate->DirtCount, c.lo);
            EXPECT_LE(plate->DirtCount, c.hi);
            EXPECT_EQ(static_cast<int>(plate->Difficulty), c.difficulty);
        }
}

TEST_F(PlateEntityTest, APickOpensTheWashingFormOnceAndThePlateStaysUntilCleaned) {
    PlateEntity* plate = SpawnPlate(false, 1, 6);
    ASSERT_NE(plate, nullptr);
    UseShovels(3, false); // shovels held, but the shovel is still locked
    plate->OnInteract();
    // The second pick comes while the form is still loading. It must add neither a form nor a
    // sound, which the counts of 1 below check.
    plate->OnInteract();
    Settle();
    ASSERT_EQ(FormsOf("ScrapePlateUIForm").size(), 1u);
    shell::UIParams* form = OnlyFormParams("ScrapePlateUIForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Get<int32_t>("PlateId"), plate->Id());
    EXPECT_EQ(form->Get<int32_t>("TotalCleaned"), 6);
    // The fallback of -1 is no valid brush scale, so a form opened without the key fails here
    // instead of passing by chance.
    EXPECT_FLOAT_EQ(form->Get<float>("BrushScale", -1.f), PlateEntity::DefaultBrushScale);
    EXPECT_EQ(form->Get<int32_t>("DirtCount"), plate->DirtCount);
    EXPECT_EQ(form->Get<int32_t>("PlateDifficulty"), 1);
    EXPECT_EQ(Player()->ShovelCount(), 3);
    // The plate was shown without a jump and so in silence; the one sound heard comes from the
    // pick.
    EXPECT_EQ(CountPlayed(MusicNames::Plate_opens), 1);
    EXPECT_TRUE(entities->HasEntity(plate->Id())) << "a plate stays on the table until it is clean";
    EXPECT_NE(Items()->GetSceneItem(itemId), nullptr);
}

// All three conditions for a shovel are met with one left. The pick takes the count from 1 to 0,
// gives the form the shovel's brush scale, and opens the empty dialog because that was the last
// one.
TEST_F(PlateEntityTest, TheLastShovelWashesWithTheBigBrushAndOpensTheShovelEmptyDialog) {
    PlateEntity* plate = SpawnPlate(false);
    ASSERT_NE(plate, nullptr);
    UseShovels(1, true);
    plate->OnInteract();
    Settle();
    shell::UIParams* form = OnlyFormParams("ScrapePlateUIForm");
    ASSERT_NE(form, nullptr);
    EXPECT_FLOAT_EQ(form->Get<float>("BrushScale", -1.f), PlateEntity::ShovelBrushScale);
    EXPECT_EQ(Player()->ShovelCount(), 0);
    EXPECT_EQ(FormsOf("ShovelEmptyDialog").size(), 1u);
    // Looks for the key in the stored text to show that the model was written out; the value
    // itself is checked through ShovelCount() above.
    EXPECT_NE(settings->GetString("PlayerDataModel").find("\"ShovelCount\""), std::string::npos) << "saved";
}

TEST_F(PlateEntityTest, ThePreferenceOffKeepsTheShovels) {
    PlateEntity* plate = SpawnPlate(false);
    ASSERT_NE(plate, nullptr);
    UseShovels(5, true);
    // Must follow UseShovels(), which turns the preference on. The shovel is unlocked and 5 are
    // held, so the preference alone decides that the ordinary brush is used and no shovel is
    // spent.
    registry->GetOrCreate<data::PlayerPreferenceDataModel>()->SetIsDefaultUseShovel(false);
    plate->OnInteract();
    Settle();
    EXPECT_FLOAT_EQ(OnlyFormParams("ScrapePlateUIForm")->Get<float>("BrushScale", -1.f), 1.f);
    EXPECT_EQ(Player()->ShovelCount(), 5);
    EXPECT_TRUE(FormsOf("ShovelEmptyDialog").empty());
}

// A tie goes to the even neighbour before 1 is added: 2.5 becomes 2 and pays 3, while 3.5 becomes
// 4 and pays 5. Rounding halves up would pay 4 for 2.5. The added 1 means an upgrade effect of 0
// still pays a coin.
TEST_F(PlateEntityTest, TheRewardIsThePlateUpgradeRoundedHalfToEvenPlusOne) {
    EXPECT_EQ(PlateEntity::CleanReward(0.f), 1);
    EXPECT_EQ(PlateEntity::CleanReward(2.5f), 3);
    EXPECT_EQ(PlateEntity::CleanReward(3.5f), 5);
    EXPECT_EQ(PlateEntity::CleanReward(1.f), 2);
}

TEST_F(PlateEntityTest, ACleanPlatePaysAnnouncesResetsTheCameraAndLeavesTable) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Made orthographic first so the reset can be seen: the default view is not orthographic, and
    // the check near the end would prove nothing if the camera started that way.
    cam->AddComponent<engine::Camera>()->SetOrthographic(true);
    auto* controller = cam->AddComponent<playfield::CameraController>();
    registry->GetOrCreate<data::UpgradeDataModel>()->SetLevel(data::UpgradeType::Plate, 3); // effect 3: pays 4
    PlateEntity* plate = SpawnPlate(false);
    ASSERT_NE(plate, nullptr);
    plate->OnInteract();
    Settle();
    // Read after the pick has settled, so the difference holds nothing but the cleaning reward.
    const int32_t before = Player()->Coins();
    plate->CompleteCleanFromUI();
    EXPECT_EQ(Player()->Coins(), before + 4);
    EXPECT_EQ(CountPlayed(MusicNames::completed), 1);
    EXPECT_FALSE(entities->HasEntity(plate->Id()));
    EXPECT_EQ(Items()->GetSceneItem(itemId), nullptr);
    // The comma after the number ends the match: without it, a search for item 1 would also hit
    // item 12.
    EXPECT_EQ(settings->GetString("SceneItemsDataModel").find("\"ItemId\":" + std::to_string(itemId) + ","),
              std::string::npos)
        << "the removal is saved";
    EXPECT_FALSE(controller->mainCam()->IsOrthographic()) << "the camera went back to its default view";
    Step();
    EXPECT_EQ(CountHeard(GameplayEventType::PlateCleaned), 1);
}

// The bag has no ItemId, so there is no record to remove. The plate must still pay and leave, with
// one warning. No upgrade level is set here, and the reward is the bare 1 coin.
TEST_F(PlateEntityTest, APlateWithoutARecordStillPaysAndLeavesWithAWarning) {
    EntityParams* bag = EntityParams::Create(Vector3{}, Vector3{}, Vector3{0.2f, 0.2f, 0.2f});
    PlateEntity* plate = Show<PlateEntity>("Plate", bag);
    ASSERT_NE(plate, nullptr);
    const int32_t before = Player()->Coins();
    plate->CompleteCleanFromUI(); // no camera controller in the scene: the reset is skipped
    EXPECT_EQ(Player()->Coins(), before + 1);
    EXPECT_EQ(log.Count("Plate cleaned but ItemId is 0, cannot remove from scene data", engine::LogLevel::Warning), 1);
    EXPECT_FALSE(entities->HasEntity(plate->Id()));
}

} // namespace
