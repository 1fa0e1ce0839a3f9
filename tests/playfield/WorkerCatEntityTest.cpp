/*
 * Runs the worker cat entity against the shared cat and player models and checks its animation,
 * pay, toasts and dialogs. The fixture fetches the models from the registry, and a test prepares
 * them before ShowCat, because the entity takes up the state it finds at start. Time then moves in
 * quarter-second steps through Seconds, while Settle follows actions that open forms. Feeding runs
 * through the whole chain: payment, fish effect, eating, then a new period of work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/models/PlayerDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "engine/world/Camera.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "playfield/items/WorkerCatEntity.h"
#include "support/PlayfieldTestSupport.h"

using data::WorkerCatState;
using engine::Vector3;
using playfield::WorkerCatEntity;
using shell::EntityParams;

namespace {

class WorkerCatEntityTest : public playfield_test::PlayfieldTest {
protected:
    // The shipped data is loaded before the models are made; the coins per second, periods and
    // levels expected below come from it.
    WorkerCatEntityTest() {
        LoadShippedData();
        cat = registry->GetOrCreate<data::WorkerCatDataModel>();
        player = registry->GetOrCreate<data::PlayerDataModel>();
    }
    // The turn of 30 degrees is there to be ignored: the first test expects the cat to stand at 0.
    // The asset can be replaced to show a cat without a skeleton.
    WorkerCatEntity* ShowCat(const char* asset = "WorkerCat") {
        EntityParams* bag = EntityParams::Create(Vector3{5, -2, 0}, Vector3{}, Vector3::One());
        bag->Set<int32_t>("SortingOrder", 1000);
        bag->Set("PresetRotation", Vector3{0, 0, 30});
        return Show<WorkerCatEntity>(asset, bag);
    }
    // Gives an empty string when there is no skeleton or nothing on track 0, so a comparison fails
    // with a message instead of a null access.
    std::string Playing(WorkerCatEntity* entity) const {
        auto* skeleton = entity->GetGameObject()->GetComponent<kit::SkeletonAnimation>();
        auto entry = skeleton ? skeleton->GetAnimationState()->GetCurrent(0) : nullptr;
        return entry ? entry->AnimationName() : std::string();
    }
    // Seconds of real time in frames of a quarter second.
    void Seconds(float s) { Step(static_cast<int>(s * 4 + 0.5f), 0.25); }
    int PopTexts() const {
        return static_cast<int>(entities->GetEntities("Assets/ZIVAvav/Prefabs/Entity/Effect/MoneyText.prefab").size());
    }
    // The tag makes this the main camera. Tests that skip this call have no camera, and then the
    // fish arrives at once without a flight.
    void AddCamera() {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographic(false);
    }

    data::WorkerCatDataModel* cat = nullptr;
    data::PlayerDataModel* player = nullptr;
};

TEST_F(WorkerCatEntityTest, TheCatStandsUnturnedOnTopAndShowsItsState) {
    cat->FeedFishFood(false); // the player's cat now, working
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    EXPECT_NEAR(entity->GetTransform()->GetEulerAngles().z, 0.f, 1e-3f) << "whatever the parameters said";
    EXPECT_EQ(entity->GetGameObject()->GetComponent<engine::Renderer>()->SortingOrder(), 1000);
    EXPECT_EQ(Playing(entity), "shuapanzi");
    auto* skeleton = entity->GetGameObject()->GetComponent<kit::SkeletonAnimation>();
    EXPECT_TRUE(skeleton->GetAnimationState()->GetCurrent(0)->Loop());
}

TEST_F(WorkerCatEntityTest, TheCatWorksPaysEachSecondWithARisingTextAndTurnsLazy) {
    cat->FeedFishFood(false); // level -1: 2 coins a second, 60 s of work
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    const int32_t before = player->Coins();
    Seconds(10);
    EXPECT_EQ(player->Coins(), before + 20);
    // The total is looked for in the stored settings text, so the pay must have been saved and not
    // just added in memory.
    EXPECT_NE(settings->GetString("PlayerDataModel").find(std::to_string(before + 20)), std::string::npos) << "saved";
    EXPECT_GE(PopTexts(), 1) << "a +2 over the cat";
    auto texts = entities->GetEntities("Assets/ZIVAvav/Prefabs/Entity/Effect/MoneyText.prefab");
    ASSERT_FALSE(texts.empty());
    // The cat stands at x 5, so the text appears one unit to its right.
    EXPECT_NEAR(texts[0]->Handle()->GetTransform()->GetPosition().x, 6.f, 1e-3f) << "to the right of the cat";

    // Together with the first 10 seconds this makes 61, just past the 60 seconds of work.
    Seconds(51);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Lazy);
    EXPECT_EQ(Playing(entity), "xiuxi");
    EXPECT_EQ(entity->LastState(), WorkerCatState::Lazy);
    const int32_t lazyCoins = player->Coins();
    // 118 is 59 payments of 2: the payment due at the very moment the work ends may or may not be
    // made.
    EXPECT_GE(lazyCoins, before + 118);
    Seconds(20);
    // A cat still at work would have added 40 coins in these 20 seconds.
    EXPECT_EQ(player->Coins(), lazyCoins) << "a lazy cat earns nothing";
}

TEST_F(WorkerCatEntityTest, EveryTouchOpensTheFeedingDialogWithTheCatsNumbers) {
    cat->FeedFishFood(false);
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    entity->OnInteract();
    Settle();
    // The first dialog is still open here; a second touch must open another one and not be
    // swallowed.
    entity->OnInteract();
    Settle();
    auto dialogs = FormsOf("FeedWorkerCatDialog");
    ASSERT_EQ(dialogs.size(), 2u);
    auto* params = dynamic_cast<shell::UIFormBase*>(dialogs[1]->Logic())->Params();
    EXPECT_EQ(params->Get<int32_t>("NeedFishFood"), 1);
    EXPECT_EQ(params->Get<int32_t>("AddCoin"), 2);
    EXPECT_EQ(params->Get<int32_t>("CurrentLevel"), -1);
}

TEST_F(WorkerCatEntityTest, AFeedWithoutFishFoodIsRefusedWithItsToast) {
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    player->SetFishFood(0);
    entity->FeedWorkerCat(false);
    Settle();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"投喂失败！"});
    // -2 is the level of a cat that has never been fed, so the refusal left the model untouched.
    EXPECT_EQ(cat->CurrentLevel(), -2);
}

TEST_F(WorkerCatEntityTest, FeedingShowsTheFishThenTheCatEatsOnceAndGoesBackToWork) {
    AddCamera();
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    player->SetFishFood(3);
    entity->FeedWorkerCat(false); // level -2 -> -1
    // The fish food is taken at the call, before the fish has flown; the change to eating waits
    // for its arrival.
    EXPECT_EQ(player->FishFood(), 2);
    Settle();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"投喂成功！打工猫升级到等级-1"});
    EXPECT_EQ(entities->GetEntities("Assets/ZIVAvav/Prefabs/Entity/Effect/Fish.prefab").size(), 1u);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working) << "not eating before the fish arrives";

    Seconds(1); // the fish's 0.8 s
    EXPECT_TRUE(entities->GetEntities("Assets/ZIVAvav/Prefabs/Entity/Effect/Fish.prefab").empty());
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Eating);
    EXPECT_EQ(Playing(entity), "chiyu");
    const int32_t coins = player->Coins();
    // This second ends inside chiyu's 1.6 seconds and the next one ends beyond them, so the two
    // checks fall on either side of the change.
    Seconds(1);
    EXPECT_EQ(player->Coins(), coins) << "an eating cat's timers stand still";
    Seconds(1); // chiyu's 1.6 s are over
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    EXPECT_EQ(Playing(entity), "shuapanzi");
    // The tolerance covers the part of the last second that the cat has already worked.
    EXPECT_NEAR(cat->StateRemainingTime(), 60.f, 1.5f) << "a fresh period";
}

TEST_F(WorkerCatEntityTest, ToastsTellALevelUpAndTheTopLevelButNotAFeedOnTheWay) {
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    // A step between feeds: a toast opened while the toast form still loads is dropped.
    entity->FeedWorkerCat(true); // -2 -> -1
    Settle();
    entity->FeedWorkerCat(true); // -1 -> 0
    Settle();
    // Level 0 needs two feeds, so this one succeeds without a level-up and adds no third toast.
    entity->FeedWorkerCat(true); // 0: one of two feeds
    Settle();
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"投喂成功！打工猫升级到等级-1", "投喂成功！打工猫升级到等级0"}));

    while (!cat->IsMaxLevel()) cat->FeedFishFood(false);
    // The loop above feeds the model directly, which raises no toasts and brings the cat to its
    // top level. The count is taken after it, so only the ad feed below is measured.
    const int32_t fishFood = player->FishFood();
    entity->FeedWorkerCat(true);
    Settle();
    EXPECT_EQ(Toasts().back(), "投喂成功！打工猫继续工作");
    EXPECT_EQ(player->FishFood(), fishFood) << "an ad pays for the feed";
}

TEST_F(WorkerCatEntityTest, ASavedEatingCatEatsAtStartUntilChiyuEndsOnce) {
    cat->FeedFishFood(false);
    // Puts the model into the state a save could hold before any entity exists, so the entity must
    // begin with eating by itself.
    cat->SetEatingState();
    WorkerCatEntity* entity = ShowCat();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Playing(entity), "chiyu");
    Seconds(1);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Eating);
    Seconds(1);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working);
    EXPECT_EQ(Playing(entity), "shuapanzi");
    Seconds(3);
    // An end of eating that was handled again, or an animation started twice, would show up in
    // these extra seconds.
    EXPECT_EQ(Playing(entity), "shuapanzi") << "the eating ended once";
}

TEST_F(WorkerCatEntityTest, ACatWithoutASkeletonWarnsAndNeverStopsToEat) {
    // The prefab has nothing but a name, so the entity has no animation whose end could finish a
    // meal.
    assets.Write("Prefabs/Entity/PlainCat.prefab", R"({"name":"PlainCat"})");
    WorkerCatEntity* entity = ShowCat("PlainCat");
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(log.Count("WorkerCatEntity: 打工猫没有骨骼动画组件", engine::LogLevel::Warning), 1);
    entity->FeedWorkerCat(true); // no camera either: the fish arrives at once
    Seconds(2);
    EXPECT_EQ(cat->CurrentState(), WorkerCatState::Working) << "it would never finish eating";
    const int32_t before = player->Coins();
    Seconds(3);
    // The exact sum is left open; it is enough that the cat's timers still run after the feed.
    EXPECT_GT(player->Coins(), before) << "it works and pays";
}

} // namespace
