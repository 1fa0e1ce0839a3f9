/*
 * Checks how the list of scene items gives out ids, what it writes to the settings and how it
 * mends a stored list on load. The tests either add, change and remove records through the model
 * and read the stored text, or put a hand-written text in the store and let a new model load it.
 * Ids come from a counter saved with the list, so the checks often follow both the ids in list
 * order and the next id. For a prepared text the order is release, store, create, because a model
 * reads its text when it is made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ModelTestSupport.h"
#include "data/models/SceneItemsDataModel.h"

using data::SceneItemInfo;
using data::SceneItemsDataModel;
using data::SceneItemType;

namespace {

std::vector<int32_t> Ids(const SceneItemsDataModel& m) {
    std::vector<int32_t> ids;
    for (const SceneItemInfo& i : m.SceneItems()) ids.push_back(i.ItemId);
    return ids;
}

// Leaves out all members but the type and the id, so loading also has to cope with missing ones:
// Record(5) gives {"ItemType":"Plate","ItemId":5}. The type is pasted in without escaping.
std::string Record(int32_t id, const char* type = "Plate") {
    return std::string(R"({"ItemType":")") + type + R"(","ItemId":)" + std::to_string(id) + "}";
}

class SceneItemsTest : public models_test::ModelTest {
protected:
    SceneItemsDataModel* LoadFrom(const std::string& text) {
        registry->ReleaseDataModel<SceneItemsDataModel>(); // (its save is replaced right away)
        settings->SetString("SceneItemsDataModel", text);
        return registry->GetOrCreate<SceneItemsDataModel>();
    }
};

TEST_F(SceneItemsTest, ItemsAreNumberedFromOneInTheOrderTheyAreAdded) {
    auto* items = registry->GetOrCreate<SceneItemsDataModel>();
    SceneItemInfo& first = items->AddPlate({1, 2, 0}, {0, 0, 30}, 1, 0);
    items->AddPlate({}, {}, 0, 10);
    items->AddLottery(SceneItemType::RedLottery, {3, 4, 0}, {}, "RedLottery", 20);
    EXPECT_EQ(Ids(*items), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(items->NextItemId(), 4);
    // The first record is still the one handed out (the list keeps its records in place).
    EXPECT_EQ(first.ItemId, 1);
    EXPECT_EQ(items->GetSceneItem(1), &first);
    EXPECT_EQ(items->GetSceneItem(3)->LotteryType, "RedLottery");
    EXPECT_EQ(items->GetSceneItem(9), nullptr);
    EXPECT_EQ(items->GetSceneItemsByType(SceneItemType::Plate).size(), 2u);
    EXPECT_EQ(items->GetSceneItemsByType(SceneItemType::Plate)[1].SortingOrder, 10);
}

TEST_F(SceneItemsTest, RecordsAreSavedWithEveryMemberInOrderAndTheEggPrefabPathKey) {
    auto* items = registry->GetOrCreate<SceneItemsDataModel>();
    items->AddPlate({1.5f, -2.f, 0.f}, {0.f, 0.f, 45.f}, 2, 30);
    // The cycle id of 9,000,000,000 does not fit in 32 bits, so this also pins its 64-bit width
    // through saving and loading.
    items->AddPaintedEggs(7, 12, 9'000'000'000LL, 50'000, 3, {0.25f, 0.f, 0.f}, {}, std::nullopt, 40);
    // Adding saves by itself, so the text is in the store without a Save() call.
    EXPECT_EQ(Stored("SceneItemsDataModel"),
              R"({"m_SceneItems":[)"
              R"({"ItemType":"Plate","ItemId":1,"Position":{"x":1.5,"y":-2.0,"z":0.0},)"
              R"("Rotation":{"x":0.0,"y":0.0,"z":45.0},"Difficulty":2,"LotteryType":"","SortingOrder":30,)"
              R"("AuctionItemId":0,"EggDataId":0,"EggPoolIndex":0,"EggCycleId":0,"EggRandomCoinAmount":0,)"
              R"("EggMysteryGiftId":0,"EggPrefabPath":null},)"
              R"({"ItemType":"PaintedEggs","ItemId":2,"Position":{"x":0.25,"y":0.0,"z":0.0},)"
              R"("Rotation":{"x":0.0,"y":0.0,"z":0.0},"Difficulty":0,"LotteryType":"","SortingOrder":40,)"
              R"("AuctionItemId":0,"EggDataId":7,"EggPoolIndex":12,"EggCycleId":9000000000,)"
              R"("EggRandomCoinAmount":50000,"EggMysteryGiftId":3,"EggPrefabPath":null}],"m_NextItemId":3})");
    // The write goes straight into the record in the list and does not save, so Save() has to
    // follow.
    items->GetSceneItem(2)->EggPrefabPath = "Eggs/Gold";
    items->Save();
    registry->ReleaseAll();
    auto* back = registry->GetOrCreate<SceneItemsDataModel>();
    ASSERT_EQ(back->SceneItems().size(), 2u);
    EXPECT_EQ(back->GetSceneItem(2)->EggPrefabPath, std::optional<std::string>("Eggs/Gold"));
    EXPECT_EQ(back->GetSceneItem(2)->EggCycleId, 9'000'000'000LL);
    EXPECT_EQ(back->GetSceneItem(1)->Rotation.z, 45.f);
    EXPECT_EQ(back->ToSaveText(), Stored("SceneItemsDataModel"));
}

TEST_F(SceneItemsTest, RepeatedIdsOfEarlierBuildsKeepTheFirstRecordAndAreSavedAtOnce) {
    // The text holds id 5 twice, a next id of 3 that lies below ids in use, and a second list
    // under the name without the prefix, which must be ignored. What remains is 5 and 7, and the
    // next id becomes 7 + 1 = 8.
    auto* items = LoadFrom(R"({"m_SceneItems":[)" + Record(5) + "," + Record(5, "RedLottery") + "," + Record(7) +
                           R"(],"m_NextItemId":3,"SceneItems":[)" + Record(1) + "]}");
    EXPECT_EQ(Ids(*items), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(items->GetSceneItem(5)->ItemType, SceneItemType::Plate); // the first one
    EXPECT_EQ(items->NextItemId(), 8);
    EXPECT_EQ(Stored("SceneItemsDataModel"), items->ToSaveText()); // saved right away
}

TEST_F(SceneItemsTest, TheNextIdIsRaisedAboveTheHighestRecordWithoutASave) {
    const std::string text = R"({"m_SceneItems":[)" + Record(1) + "," + Record(9) + R"(],"m_NextItemId":2})";
    auto* items = LoadFrom(text);
    EXPECT_EQ(items->NextItemId(), 10);
    // Dropping repeated records saves at once, but raising the next id from 2 to 10 stays in
    // memory until something else saves.
    EXPECT_EQ(Stored("SceneItemsDataModel"), text);
    // A lower next id after the check of repeated ids still never reuses an id in use.
    items->AddPlate({}, {}, 0, 0);
    EXPECT_EQ(Ids(*items), (std::vector<int32_t>{1, 9, 10}));
}

TEST_F(SceneItemsTest, FreeIdsAreTakenAndIdsInUseSkipped) {
    auto* items =
        LoadFrom(R"({"m_SceneItems":[)" + Record(2) + "," + Record(2) + "," + Record(1) + R"(],"m_NextItemId":1})");
    // Repeated 2: rebuilt to 2, 1 with the next id 3.
    EXPECT_EQ(items->NextItemId(), 3);
    // Leaves just record 1, with the next id still at 3. The integrity check does not lower it, so
    // the new plate gets 3 and the freed 2 is not given out here.
    items->RemoveSceneItem(2);
    items->ValidateDataIntegrity();
    items->AddPlate({}, {}, 0, 0);
    EXPECT_EQ(Ids(*items), (std::vector<int32_t>{1, 3}));
    // A stored next id at the 32-bit top or below 1 never hands out 0 or a taken id.
    auto* top = LoadFrom(R"({"m_SceneItems":[)" + Record(1) + R"(],"m_NextItemId":2147483647})");
    // The first plate takes 2147483647, the largest int32_t, after which a plain increment would
    // overflow. Numbering starts again from the bottom, passes over 1, which is in use, and gives
    // 2.
    top->AddPlate({}, {}, 0, 0);
    top->AddPlate({}, {}, 0, 0);
    EXPECT_EQ(Ids(*top), (std::vector<int32_t>{1, 2147483647, 2}));
}

TEST_F(SceneItemsTest, AnIdThatIsTakenIsRefusedWithAWarningAndNothingChanges) {
    auto* items = registry->GetOrCreate<SceneItemsDataModel>();
    for (int i = 0; i < 4; ++i) items->AddPlate({}, {}, 0, 0);
    const std::string before = Stored("SceneItemsDataModel");
    SceneItemInfo card(SceneItemType::GreenLottery, 4, {}, {}, 0, "GreenLottery", 0);
    EXPECT_EQ(items->AddSceneItem(card), nullptr);
    EXPECT_EQ(
        log.Count("SceneItem with ID 4 already exists, skipping add. Type=GreenLottery", engine::LogLevel::Warning), 1);
    EXPECT_EQ(items->SceneItems().size(), 4u);
    EXPECT_EQ(Stored("SceneItemsDataModel"), before);
}

TEST_F(SceneItemsTest, RemovingSavesEvenWhenNothingWasThere) {
    auto* items = registry->GetOrCreate<SceneItemsDataModel>();
    items->AddPlate({}, {}, 0, 0);
    // Taking the setting away first turns HasSetting into a test of whether the next call saved.
    settings->RemoveSetting("SceneItemsDataModel");
    items->RemoveSceneItem(42);
    EXPECT_TRUE(settings->HasSetting("SceneItemsDataModel"));
    EXPECT_EQ(items->SceneItems().size(), 1u);

    items->AddPaintedEggs(1, 0, 1, 0, 0, {}, {}, "p", 0);
    items->AddPaintedEggs(2, 1, 1, 0, 0, {}, {}, "p", 0);
    settings->RemoveSetting("SceneItemsDataModel");
    EXPECT_EQ(items->RemoveAllPaintedEggs(), 2);
    EXPECT_TRUE(settings->HasSetting("SceneItemsDataModel"));
    settings->RemoveSetting("SceneItemsDataModel");
    // Unlike RemoveSceneItem, this saves only if it removed something: two eggs led to a save
    // above, none leads to no save.
    EXPECT_EQ(items->RemoveAllPaintedEggs(), 0);
    EXPECT_FALSE(settings->HasSetting("SceneItemsDataModel"));

    // Clearing also puts the next id back to 1, though ids up to 3 had been given out.
    items->ClearAllSceneItems();
    EXPECT_EQ(Stored("SceneItemsDataModel"), R"({"m_SceneItems":[],"m_NextItemId":1})");
}

TEST_F(SceneItemsTest, AnAuctionItemRecordHasNoRotationAndItsAuctionId) {
    auto* items = registry->GetOrCreate<SceneItemsDataModel>();
    const SceneItemInfo& lot = items->AddAuctionItem(6, {1, 1, 0}, 5);
    EXPECT_EQ(lot.ItemType, SceneItemType::AuctionItem);
    EXPECT_EQ(lot.AuctionItemId, 6);
    EXPECT_EQ(lot.Rotation.z, 0.f);
}

} // namespace
