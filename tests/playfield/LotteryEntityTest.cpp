/*
 * Tests the lottery cards and painted eggs that lie on the table until they are picked. The spawn
 * helpers first add a record to the scene items model and then show the entity from a parameter
 * bag, with ItemId as the link between the two. OnInteract asks for a form; when the request is
 * accepted, the entity and its record go within the same call, and when it is refused both stay.
 * The form itself lands later, so the tests check the table right after the pick and look at the
 * form after Settle().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/models/SceneItemsDataModel.h"
#include "data/tables/rows/UITable.h"
#include "engine/world/SpriteRenderer.h"
#include "kit/skeleton/SkeletonData.h"
#include "playfield/items/LotteryEntity.h"
#include "support/PlayfieldTestSupport.h"

using engine::Vector3;
using playfield::LotteryEntity;
using playfield::PaintedEggsEntity;
using shell::EntityParams;
using shell::MusicNames;
using shell::UIViews;

namespace {

class LotteryEntityTest : public playfield_test::PlayfieldTest {
protected:
    LotteryEntityTest() { LoadShippedData(); }
    data::SceneItemsDataModel* Items() { return registry->GetOrCreate<data::SceneItemsDataModel>(); }

    // The record is made before the bag because its ItemId has to go into the bag; without it a
    // pick cannot find the record to remove. With withType false the bag has no "LotteryType" key
    // at all, which lets a test see the card's own fallback.
    LotteryEntity* SpawnCard(const char* type, bool withType = true) {
        data::SceneItemInfo& record =
            Items()->AddLottery(data::SceneItemType::GreenLottery, {1, 1, 0}, {0, 0, 20}, type, 10);
        EntityParams* bag = EntityParams::Create(Vector3{1, 1, 0}, Vector3{0, 0, 20}, Vector3::One());
        if (withType) bag->Set("LotteryType", type);
        bag->Set<int32_t>("ItemId", record.ItemId);
        bag->Set<int32_t>("SortingOrder", 10);
        bag->Set("PresetRotation", Vector3{0, 0, 20});
        return Show<LotteryEntity>("Lottery", bag, 2);
    }
    // The same egg values go into the record and into the bag, since the shown entity takes them
    // from the bag. The asset name serves both as the recorded asset and as the prefab to show.
    PaintedEggsEntity* SpawnEgg(const char* asset, int32_t poolIndex) {
        data::SceneItemInfo& record = Items()->AddPaintedEggs(3, poolIndex, 1234567890123LL, 25000, 2, {0, -1, 0},
                                                              {0, 0, 0}, std::string(asset), 0);
        EntityParams* bag = EntityParams::Create(Vector3{0, -1, 0}, Vector3{}, Vector3{0.3f, 0.3f, 0.3f});
        bag->Set<int32_t>("EggDataId", 3);
        bag->Set<int32_t>("EggPoolIndex", poolIndex);
        // Set as int64_t because 1234567890123 does not fit in 32 bits; a narrower type anywhere
        // between the bag and the form would change the value the test reads back.
        bag->Set<int64_t>("EggCycleId", 1234567890123LL);
        bag->Set<int32_t>("EggRandomCoinAmount", 25000);
        bag->Set<int32_t>("EggMysteryGiftId", 2);
        bag->Set<int32_t>("ItemId", record.ItemId);
        bag->Set("PresetRotation", Vector3{});
        return Show<PaintedEggsEntity>(asset, bag);
    }
};

TEST_F(LotteryEntityTest, EachCardTypeHasItsPictureAndFormAndAnUnknownOneIsGreen) {
    struct Case {
        const char* type;
        const char* sprite;
        UIViews form;
    };
    // The fourth row is the fallback case: "BlueLottery" is not a known type, so it must give the
    // same picture and form as "GreenLottery".
    for (Case c : {Case{"GreenLottery", "Test/小绿彩票.png", UIViews::GreenLotteryUIForm},
                   Case{"YellowLottery", "Test/小黄彩票.png", UIViews::YellowLotteryUIForm},
                   Case{"RedLottery", "Test/小红彩票.png", UIViews::RedLotteryUIForm},
                   Case{"BlueLottery", "Test/小绿彩票.png", UIViews::GreenLotteryUIForm}}) {
        EXPECT_EQ(LotteryEntity::SpriteNameOf(c.type), c.sprite);
        EXPECT_EQ(LotteryEntity::FormOf(c.type), c.form);
    }
}

TEST_F(LotteryEntityTest, ACardShowsItsPictureWithItsSoundAndWithoutATypeIsGreen) {
    LotteryEntity* red = SpawnCard("RedLottery");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->LotteryType, "RedLottery");
    auto sprite = red->GetGameObject()->GetComponent<engine::SpriteRenderer>()->GetSprite();
    ASSERT_NE(sprite, nullptr);
    // Compares the loaded sprites themselves, not their paths, so it relies on a second load of
    // the same path giving the same object.
    EXPECT_EQ(sprite, engine::Sprite::LoadAsset("Assets/ZIVAvav/Sprites/Test/小红彩票.png"));
    // The card plays one of two sounds. The sum of 1 accepts either of them but fails on none or
    // both.
    EXPECT_EQ(CountPlayed(MusicNames::Lottery_opens2) + CountPlayed(MusicNames::Lottery_opens3), 1)
        << "a restored card too";

    // The empty type reaches the record only. The bag carries no type, so "GreenLottery" below is
    // the card's default.
    LotteryEntity* plain = SpawnCard("", false);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->LotteryType, "GreenLottery");
}

TEST_F(LotteryEntityTest, APickOpensTheCardsFormAndSpendsTheCard) {
    LotteryEntity* card = SpawnCard("YellowLottery");
    ASSERT_NE(card, nullptr);
    // Taken before the pick, so the record can still be looked up by number once the card is
    // spent.
    const int32_t id = card->ItemId;
    // Showing the card has already played one of the two opening sounds. Without the clear, the
    // count after the pick would be 2 instead of 1.
    played.clear();
    card->OnInteract();
    EXPECT_EQ(CountPlayed(MusicNames::Lottery_opens2) + CountPlayed(MusicNames::Lottery_opens3), 1);
    EXPECT_FALSE(entities->HasEntity(card->Id())) << "spent at once";
    EXPECT_EQ(Items()->GetSceneItem(id), nullptr);
    Settle();
    EXPECT_EQ(FormsOf("YellowLotteryUIForm").size(), 1u);
}

// Walks through a refusal and a retry. The first pick starts loading the form, so the second
// card's pick is turned down and must change nothing. After Settle() the first form is open and no
// longer loading, the same card is accepted, and two forms of the same kind end up open together.
TEST_F(LotteryEntityTest, ACardWhoseFormDoesNotOpenStaysAndCanBePickedAgain) {
    LotteryEntity* first = SpawnCard("GreenLottery");
    LotteryEntity* second = SpawnCard("GreenLottery");
    ASSERT_TRUE(first && second);
    first->OnInteract();  // its form starts loading
    second->OnInteract(); // the same form is still loading: refused
    EXPECT_TRUE(entities->HasEntity(second->Id()));
    EXPECT_NE(Items()->GetSceneItem(second->ItemId), nullptr) << "the bought card is kept";
    // A refused pick must leave this flag clear, as the same card is picked again below and has to
    // go through.
    EXPECT_FALSE(second->IsInteracted());
    Settle();
    second->OnInteract(); // the first form is open now
    EXPECT_FALSE(entities->HasEntity(second->Id()));
    EXPECT_EQ(Items()->GetSceneItem(second->ItemId), nullptr);
    Settle();
    EXPECT_EQ(FormsOf("GreenLotteryUIForm").size(), 2u);
}

// The bag has no ItemId, so the card reads it as 0. The missing record costs one warning, but it
// must not keep the card on the table.
TEST_F(LotteryEntityTest, ACardWithoutARecordWarnsAndIsSpentAllTheSame) {
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set("LotteryType", "RedLottery");
    LotteryEntity* card = Show<LotteryEntity>("Lottery", bag);
    ASSERT_NE(card, nullptr);
    card->OnInteract();
    EXPECT_EQ(log.Count("Lottery clicked but ItemId is 0, cannot remove from scene data", engine::LogLevel::Warning),
              1);
    EXPECT_FALSE(entities->HasEntity(card->Id()));
}

TEST_F(LotteryEntityTest, AnEggOpensItsFormWithItsValuesAndSkeleton) {
    PaintedEggsEntity* egg = SpawnEgg("Eggs/GoldEggs", -1);
    ASSERT_NE(egg, nullptr);
    const int32_t id = egg->ItemId;
    egg->OnInteract();
    EXPECT_FALSE(entities->HasEntity(egg->Id()));
    EXPECT_EQ(Items()->GetSceneItem(id), nullptr);
    Settle();
    shell::UIParams* form = OnlyFormParams("PaintedEggsUIForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Get<int32_t>("EggDataId"), 3);
    // The fallback of 99 separates the two cases: a missing key would give 99, so -1 can only have
    // come from the egg.
    EXPECT_EQ(form->Get<int32_t>("EggPoolIndex", 99), -1) << "a saved -1 passes as -1";
    EXPECT_EQ(form->Get<int64_t>("EggCycleId"), 1234567890123LL);
    EXPECT_EQ(form->Get<int32_t>("EggRandomCoinAmount"), 25000);
    EXPECT_EQ(form->Get<int32_t>("EggMysteryGiftId"), 2);
    shell::VarObject skeleton = form->Get("SkeletonAsset");
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the type
    // must match exactly, const included. The result points into the local skeleton, which
    // therefore has to outlive it. The two asserts below check first the stored type, then the
    // stored pointer.
    auto* data = std::any_cast<std::shared_ptr<const kit::SkeletonData>>(&skeleton);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(*data, nullptr);
    EXPECT_NE((*data)->FindAnimation("idle"), nullptr);
}

TEST_F(LotteryEntityTest, AnEggWithoutASkeletonOpensItsFormWithoutOne) {
    // A prefab with nothing but a name, so the egg has no skeleton to hand to its form.
    assets.Write("Prefabs/Entity/Eggs/PlainEgg.prefab", R"({"name":"PlainEgg"})");
    PaintedEggsEntity* egg = SpawnEgg("Eggs/PlainEgg", 12);
    ASSERT_NE(egg, nullptr);
    egg->OnInteract();
    Settle();
    shell::UIParams* form = OnlyFormParams("PaintedEggsUIForm");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Get<int32_t>("EggPoolIndex"), 12);
    // The key must be absent altogether, not present with an empty value.
    EXPECT_FALSE(form->Has("SkeletonAsset"));
}

// Emptying UITable makes the form lookup fail, and the logged error is announced beforehand. The
// refusal shows within OnInteract itself, so no Settle() is needed before the egg and its record
// are checked.
TEST_F(LotteryEntityTest, AnEggWhoseFormIsMissingStaysOnTheTable) {
    log.ExpectError("UITable表不存在id:31");
    tables->GetDataTable<data::UITable>()->RemoveAllDataRows();
    PaintedEggsEntity* egg = SpawnEgg("Eggs/RedEggs", 5);
    ASSERT_NE(egg, nullptr);
    egg->OnInteract();
    EXPECT_TRUE(entities->HasEntity(egg->Id()));
    EXPECT_NE(Items()->GetSceneItem(egg->ItemId), nullptr);
    EXPECT_FALSE(egg->IsInteracted()) << "it can be touched again";
}

} // namespace
