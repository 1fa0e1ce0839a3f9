/*
 * Puts auction lots and flying coins on a test table and checks what they leave in the models, the
 * texts, the dialog parameters and the entity list. ShowLot stores the scene record first and
 * sends its id along in the show parameters, so a test can follow one lot through both the auction
 * model and the scene-item model. Events fired at a lot are checked after a further step. Coins
 * report their amount through a callback carried in their parameters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/models/AuctionDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"
#include "playfield/effects/CoinEntity.h"
#include "playfield/events/GameplayCommands.h"
#include "playfield/items/AuctionItemEntity.h"
#include "support/PlayfieldTestSupport.h"

using engine::Vector3;
using playfield::AuctionItemEntity;
using shell::EntityParams;

namespace {

class AuxiliaryItemsTest : public playfield_test::PlayfieldTest {
protected:
    AuxiliaryItemsTest() {
        LoadShippedData();
        assets.Write("Prefabs/UI/AuctionPurchaseDialog.prefab", forms_test::PlainForm("AuctionPurchaseDialog"));
        assets.Write("Prefabs/Entity/AuctionItem.prefab", R"({"name":"AuctionItem","children":[
            {"name":"PriceText","components":[{"type":"TextMesh"}]},
            {"name":"TimeText","components":[{"type":"TextMesh"}]}]})");
        assets.Write("Prefabs/Entity/Coin.prefab", R"({"name":"Coin","components":[{"type":"SpriteRenderer",
            "sprite":"Assets/ZIVAvav/Sprites/Test/金币.png"}]})");
    }
    data::AuctionDataModel* Auction() { return registry->GetOrCreate<data::AuctionDataModel>(); }
    data::SceneItemsDataModel* Items() { return registry->GetOrCreate<data::SceneItemsDataModel>(); }
    // Adds the record before the show because the entity learns its ItemId from the bag. recordId
    // keeps the id of the latest lot for lookups after the show.
    AuctionItemEntity* ShowLot(int32_t auctionId, Vector3 from, Vector3 to) {
        data::SceneItemInfo& record = Items()->AddAuctionItem(auctionId, from, 0);
        recordId = record.ItemId;
        EntityParams* bag = EntityParams::Create(from);
        bag->Set<int32_t>("AuctionItemId", auctionId);
        bag->Set<int32_t>("ItemId", recordId);
        bag->Set("JumpTargetPos", to);
        bag->Set("PresetRotation", Vector3{});
        return Show<AuctionItemEntity>("AuctionItem", bag);
    }
    // The named child must exist and carry a TextMesh, since nothing is checked for null on the
    // way. The prefab above provides PriceText and TimeText.
    static std::string Text(AuctionItemEntity* lot, const char* child) {
        return lot->GetTransform()->Find(child)->GetGameObject()->GetComponent<engine::TextMesh>()->GetText();
    }
    int32_t recordId = 0;
};

TEST_F(AuxiliaryItemsTest, ALotWithoutARowLogsAndLeavesTheTable) {
    log.ExpectError("AuctionItemEntity: 无效的拍卖品ID: 77");
    ShowLot(77, {}, {}); // shown, then gone at its first step
    EXPECT_EQ(log.Count("AuctionItemEntity: 无效的拍卖品ID: 77", engine::LogLevel::Error), 1);
    EXPECT_EQ(entities->EntityCount(), 0);
}

TEST_F(AuxiliaryItemsTest, ALotLandsSavesItsPlaceCountsDownAndLeavesWithItsCooling) {
    AuctionItemEntity* lot = ShowLot(1, {-5.5f, 1.8f, 0}, {2, -1, 0});
    ASSERT_NE(lot, nullptr);
    EXPECT_TRUE(lot->m_IsMoving);
    ASSERT_NE(Auction()->GetSceneAuctionItem(1), nullptr) << "the lot is made from the row";
    EXPECT_EQ(Auction()->GetSceneAuctionItem(1)->CurrentPrice, 8000);
    EXPECT_EQ(Text(lot, "PriceText"), "$8000");
    EXPECT_EQ(Text(lot, "TimeText"), "01:00");
    // Forty frames of a sixtieth are about 0.67 seconds, enough for the jump to end. The landing
    // place is looked up in the record and not on the transform, because the record is what gets
    // saved.
    Step(40);
    EXPECT_FALSE(lot->m_IsMoving);
    EXPECT_NEAR(Items()->GetSceneItem(recordId)->Position.x, 2.f, 1e-3f) << "its landing place saved";

    Step(60 * 6, 1.0 / 60); // six seconds: one price change of at most 10%
    // The bounds are the starting price of 8000 less and plus a tenth: 8000 - 800 and 8000 + 800.
    EXPECT_GE(lot->m_CurrentPrice, 7200);
    EXPECT_LE(lot->m_CurrentPrice, 8800);
    EXPECT_EQ(Auction()->GetSceneAuctionItem(1)->CurrentPrice, lot->m_CurrentPrice);
    EXPECT_EQ(Text(lot, "TimeText"), "00:53");

    // Another 60 simulated seconds outlast the 53 still shown, so the lot runs out by itself. Its
    // pointer is read after that, which relies on a hidden entity being kept and not deleted.
    Step(600, 0.1);
    EXPECT_FALSE(entities->HasEntity(lot->Id()));
    EXPECT_EQ(Items()->GetSceneItem(recordId), nullptr);
    EXPECT_EQ(Auction()->GetSceneAuctionItem(1), nullptr);
}

TEST_F(AuxiliaryItemsTest, APickOffersTheLotAndItMayBePickedAgain) {
    AuctionItemEntity* lot = ShowLot(2, {}, {});
    ASSERT_NE(lot, nullptr);
    lot->OnInteract();
    Settle();
    shell::UIParams* dialog = OnlyFormParams("AuctionPurchaseDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Get<int32_t>("AuctionItemId"), 2);
    EXPECT_EQ(dialog->Get<int32_t>("CurrentPrice"), 20000);
    EXPECT_EQ(dialog->Get<std::string>("ItemName"), "猫爪印章");
    EXPECT_EQ(dialog->Get<std::string>("IconPath"), "Test/猫爪印章.png");
    EXPECT_EQ(dialog->Get<int32_t>("SceneItemId"), recordId);
    EXPECT_GT(dialog->Get<shell::VarFloat>("RemainingTime").Value, 55.f);
    // The mark is clear after the offer, which is what lets a second pick through.
    EXPECT_FALSE(lot->IsInteracted());
}

TEST_F(AuxiliaryItemsTest, ItsOwnEventsChangeThePriceOrTakeItOff) {
    AuctionItemEntity* lot = ShowLot(3, {}, {});
    ASSERT_NE(lot, nullptr);
    // A lot knows its own events by the id stored under the event's name, so an event for 4 must
    // leave lot 3 alone.
    playfield::GameplayCommands::FireKeyNamed(this, "AuctionItemPurchased", 4); // another lot's
    Step();
    EXPECT_TRUE(entities->HasEntity(lot->Id()));
    // This event needs two values, the lot id under the event's name and the price under NewPrice,
    // so the bag is filled by hand.
    playfield::GameplayCommands::FireCommand(this, "", [](shell::RefParams& bag) {
        bag.Set<int32_t>("AuctionItemPriceChanged", 3);
        bag.Set<int32_t>("NewPrice", 61000);
    });
    Step();
    EXPECT_EQ(lot->m_CurrentPrice, 61000);
    EXPECT_EQ(Text(lot, "PriceText"), "$61000");
    playfield::GameplayCommands::FireKeyNamed(this, "AuctionItemCancelled", 3);
    Step();
    EXPECT_FALSE(entities->HasEntity(lot->Id()));
    EXPECT_EQ(Items()->GetSceneItem(recordId), nullptr);
}

TEST_F(AuxiliaryItemsTest, ACoinWithNowhereToFlyPaysAtTheNextFrameAndGoes) {
    int paid = 0;
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set<int32_t>("CoinAmount", 12);
    // The function type is spelled out so that the stored object is a std::function taking an int
    // and not the lambda's own type. The lambda holds paid by reference, so it must not run after
    // the test returns.
    bag->Set("OnReachTarget", shell::VarObject(std::function<void(int)>([&](int n) { paid += n; })));
    auto* coin = Show<playfield::CoinEntity>("Coin", bag);
    ASSERT_NE(coin, nullptr);
    Settle();
    EXPECT_EQ(paid, 12);
    EXPECT_FALSE(entities->HasEntity(coin->Id()));
}

TEST_F(AuxiliaryItemsTest, ACoinFliesAsAnImageToItsTargetAndPaysOnce) {
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    int paid = 0;
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set("StartPos", Vector3{0, 0, 0});
    bag->Set("TargetWorldPos", Vector3{3, 2, 0});
    bag->Set<int32_t>("CoinAmount", 30);
    // Half a second is about 30 frames: after 20 frames (0.33 s) nothing is paid yet, after 40
    // (0.67 s) the amount has arrived.
    bag->Set("MoveDuration", shell::VarFloat(0.5f));
    bag->Set("OnReachTarget", shell::VarObject(std::function<void(int)>([&](int n) { paid += n; })));
    auto* coin = Show<playfield::CoinEntity>("Coin", bag);
    ASSERT_NE(coin, nullptr);
    engine::Canvas* coinCanvas = playfield::CoinEntity::CoinCanvas();
    ASSERT_NE(coinCanvas, nullptr);
    EXPECT_EQ(coinCanvas->GetSortingOrder(), 32767);
    EXPECT_FALSE(coin->GetGameObject()->GetComponent<engine::SpriteRenderer>()->IsEnabled()) << "drawn as UI";
    Step(20);
    EXPECT_EQ(paid, 0);
    Step(20);
    EXPECT_EQ(paid, 30);
    Step(20);
    EXPECT_FALSE(entities->HasEntity(coin->Id()));
    // The renderer is on again, so a reused coin doesn't start out with its sprite hidden.
    EXPECT_TRUE(coin->GetGameObject()->GetComponent<engine::SpriteRenderer>()->IsEnabled());
    EXPECT_EQ(paid, 30);
}

} // namespace
