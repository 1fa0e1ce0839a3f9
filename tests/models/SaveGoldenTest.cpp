// The saved form of every model, exactly, and the saves of earlier builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ModelTestSupport.h"
#include "RulesTestSupport.h"
#include "data/models/DataModelStorageBase.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/GuideRecordDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/StoredModelTypes.h"
#include "data/models/UpgradeDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "framework/core/TypeName.h"

using data::DataModelStorageBase;

namespace {

// Looks next to this source file through __FILE__, so the source tree the tests were built from
// has to be in place at run time. Line ends at the tail are cut off, which leaves the bare text a
// setting would hold. An absent or empty file fails the test with its path, but EXPECT does not
// stop it: the empty string still goes back to the caller.
std::string Fixture(const char* name) {
    const auto path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    EXPECT_FALSE(s.empty()) << path;
    return s;
}

// The key serves twice, as the setting a model is saved under and as the name it is looked up by
// among the stored model types. Both pointers are to string literals here, so nothing has to be
// freed.
struct Golden {
    const char* key;
    const char* text;
};

// The defaults of a new player (DefaultCoins 20, DefaultDiamonds 0).
const Golden kDefaults[] = {
    {"PlayerDataModel",
     R"({"m_PlayerDataDic":{"Coins":20,"Diamond":0,"Hp":100,"Energy":100,"LevelId":1,"ShovelCount":30,"FishFood":3,)"
     R"("PaintedEggsCount":0,"MasterpiecePuzzlePieceCount":0}})"},
    {"GameProgressDataModel",
     R"({"m_TotalCleanedPlates":0,"m_PlateUnlockLevel":1,"m_IsPlatesUnlocked":true,"m_IsShovelUnlocked":false,)"
     R"("m_IsGreenLotteryUnlocked":false,"m_IsYellowLotteryUnlocked":false,"m_IsRedLotteryUnlocked":false,)"
     R"("m_IsWorkIngCatUnlocked":false,"m_IsLuckyCharmsUnlocked":false,"m_IsSignInUnlocked":false,)"
     R"("m_IsOnlineRewardUnlocked":false,"m_IsUpgradeUnlocked":false,"m_IsAutomaticUnlocked":false,)"
     R"("m_IsAuctionUnlocked":false,"m_IsPaintedEggsUnlocked":false,"m_IsMasterpieceUnlocked":false})"},
    {"PlayerPreferenceDataModel", R"({"m_IsDefaultUseShovel":true,"m_IsLuckyCharmFirstGuideClosed":false})"},
    {"SceneItemsDataModel", R"({"m_SceneItems":[],"m_NextItemId":1})"},
    {"UpgradeDataModel", R"({"m_UpgradeLevels":{}})"},
    {"GuideRecordDataModel", R"({"m_CompletedGuideIds":[]})"},
    {"GuaranteedDataModel", R"({"m_GuaranteedInfos":[]})"},
    {"WorkerCatDataModel",
     R"({"m_CurrentLevel":-2,"m_CurrentState":"Working","m_StateRemainingTime":0.0,"m_LastCoinGenerateTime":0.0,)"
     R"("m_CurrentLevelFeedCount":0})"},
    {"AuctionDataModel",
     R"({"m_UnlockedAuctionItems":[],"m_SceneAuctionItems":{},"m_PurchasedItems":{},"m_SceneItemCoolings":{}})"},
    {"LuckyCharmsDataModel", R"({"m_ActiveCharms":[],"m_NextInstanceId":1})"},
    {"MasterpieceDataModel", R"({"m_UnlockedPieceBitsByPaintingId":{}})"},
    // The egg cycle starts when the defaults are made (the test's clock: 1700000000).
    {"PaintedEggsDataModel",
     R"({"m_DrawnEggIds":[],"m_ReservedEggPoolIndices":[],"m_ConsumedEggCount":0,"m_LastRefreshTime":1700000000})"},
    {"SignInRewardDataModel",
     R"({"m_CurrentSignInDay":0,"m_LastSignInTime":"","m_SignedDays":[],"m_SignInStartDate":"",)"
     R"("m_CurrentOnlineRewardIndex":1,"m_TotalOnlineTime":0.0,"m_CurrentStageOnlineTime":0.0,)"
     R"("m_AllOnlineRewardsCompleted":false,"m_AllSignInCompleted":false,"m_LastSaveTime":""})"},
};

class SaveGoldenTest : public models_test::ModelTest {
protected:
    // The config values have to be in place before the first player model is made, since its
    // default Coins and Diamond come from them and the expected texts hold 20 and 0.
    SaveGoldenTest() {
        config->AddConfig("DefaultCoins", "20");
        config->AddConfig("DefaultDiamonds", "0");
    }
    DataModelStorageBase* Get(const data::StoredModelType& t) {
        return dynamic_cast<DataModelStorageBase*>(registry->GetOrCreate(t.Type));
    }
    // Dereferences the lookup without a check, and the lookup gives null for an unknown name, so
    // call it only with names from the list of stored types.
    DataModelStorageBase* Get(std::string_view name) { return Get(*data::FindStoredModelType(name)); }
    // The model made afresh from text.
    template <class T> T* Load(const char* key, const std::string& text) {
        // Releasing comes first for two reasons: a live model would be handed back by GetOrCreate
        // without reading the new text, and a release can save the model, which would overwrite
        // text put in the store earlier. Model pointers from before this call are dead afterwards.
        registry->ReleaseAll();
        settings->SetString(key, text);
        return registry->GetOrCreate<T>();
    }

    // Holds time at the second that the egg defaults expect in m_LastRefreshTime; changing one
    // means changing the other.
    models_test::PinnedClock clock{models_test::Clock::time_point(std::chrono::seconds(1'700'000'000))};
};

TEST_F(SaveGoldenTest, EveryStoredModelIsListedUnderItsClassName) {
    // Must be fatal: the loop below steps through kDefaults with an index it does not check, so a
    // longer list of types would read past its end. Position counts as well as name, so a new type
    // needs its entry at the same place in both lists.
    ASSERT_EQ(data::StoredModelTypes().size(), std::size(kDefaults));
    size_t i = 0;
    for (const data::StoredModelType& t : data::StoredModelTypes()) {
        EXPECT_EQ(t.Name, kDefaults[i++].key);
        // Ties the saved key to the C++ class name, so renaming a class without its key shows up
        // here and not as a save that is no longer found.
        EXPECT_EQ(framework::ShortTypeName(*t.Type.Info()), t.Name);
        EXPECT_NE(Get(t), nullptr) << t.Name;
    }
    EXPECT_EQ(data::FindStoredModelType("NoSuchDataModel"), nullptr);
}

TEST_F(SaveGoldenTest, TheDefaultsOfEveryModelAreWrittenExactlyAndReadBackEqual) {
    for (const Golden& g : kDefaults) {
        SCOPED_TRACE(g.key);
        EXPECT_FALSE(settings->HasSetting(g.key)); // a fresh store holds nothing until a save
        DataModelStorageBase* model = Get(g.key);
        model->Save();
        EXPECT_EQ(Stored(g.key), g.text);
    }
    // Drops the live models so that the second pass has to build them from the text. The first
    // pass alone proves the writing, not the reading.
    registry->ReleaseAll();
    for (const Golden& g : kDefaults) {
        SCOPED_TRACE(g.key);
        settings->SetString(g.key, g.text);
        EXPECT_EQ(Get(g.key)->ToSaveText(), g.text);
    }
}

TEST_F(SaveGoldenTest, ResettingAModelLeavesExactlyItsDefaultsInTheStore) {
    auto* progress = registry->GetOrCreate<data::GameProgressDataModel>();
    progress->SetItemUnlocked(9, true);
    progress->SetTotalCleanedPlates(5);
    progress->ResetData();
    // Index 1 is the GameProgressDataModel entry, so the order of kDefaults matters here too. No
    // Save() is called: the reset itself writes the store.
    EXPECT_EQ(Stored("GameProgressDataModel"), kDefaults[1].text);
    for (const data::StoredModelType& t : data::StoredModelTypes()) Get(t)->ResetData();
    for (const Golden& g : kDefaults) EXPECT_EQ(Stored(g.key), g.text) << g.key;
}

TEST_F(SaveGoldenTest, AnOldPlayerSaveReadsTheDictionaryAndAnnouncesNothing) {
    auto* player = Load<data::PlayerDataModel>("PlayerDataModel", Fixture("legacy-PlayerDataModel.json"));
    EXPECT_EQ(player->Coins(), 1234);
    EXPECT_EQ(player->ShovelCount(), 28);
    EXPECT_EQ(player->Hp(), 100);
    EXPECT_EQ(player->LevelId(), 1);
    EXPECT_EQ(player->MasterpiecePuzzlePieceCount(), 3);
    // Delivers whatever is still waiting before the heard list is read; without this an empty list
    // would prove nothing.
    Deliver();
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(player->ToSaveText(),
              R"({"m_PlayerDataDic":{"Coins":1234,"Diamond":0,"Hp":100,"Energy":100,"LevelId":1,"ShovelCount":28,)"
              R"("FishFood":2,"PaintedEggsCount":0,"MasterpiecePuzzlePieceCount":3}})");
}

TEST_F(SaveGoldenTest, OldProgressAndPreferenceSavesReadOnlyThePrefixedMembers) {
    auto* progress =
        Load<data::GameProgressDataModel>("GameProgressDataModel", Fixture("legacy-GameProgressDataModel.json"));
    EXPECT_EQ(progress->TotalCleanedPlates(), 41);
    EXPECT_EQ(progress->PlateUnlockLevel(), 2);
    EXPECT_TRUE(progress->IsGreenLotteryUnlocked());
    EXPECT_FALSE(progress->IsYellowLotteryUnlocked());
    EXPECT_FALSE(progress->IsMasterpieceUnlocked());
    // This Load releases all models, the progress one included, so the checks on progress have to
    // stand above it.
    auto* preference = Load<data::PlayerPreferenceDataModel>("PlayerPreferenceDataModel",
                                                             Fixture("legacy-PlayerPreferenceDataModel.json"));
    EXPECT_FALSE(preference->IsDefaultUseShovel());
    EXPECT_TRUE(preference->IsLuckyCharmFirstGuideClosed());
}

TEST_F(SaveGoldenTest, AnOldGuaranteedSaveKeepsTheFirstRecordOfEachKindAndWritesThemOnce) {
    auto* model = Load<data::GuaranteedDataModel>("GuaranteedDataModel", Fixture("legacy-GuaranteedDataModel.json"));
    // One record is left for each of three lottery kinds. The 101 of 450 read for RedLottery has
    // to come out again unchanged in the text saved below.
    ASSERT_EQ(model->GuaranteedInfos().size(), 3u);
    const auto* red = model->GetGuaranteedInfo(data::LotteryType::RedLottery);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->CurrentCount, 101);
    EXPECT_EQ(red->GuaranteedTarget, 450);
    model->Save();
    EXPECT_EQ(
        Stored("GuaranteedDataModel"),
        R"({"m_GuaranteedInfos":[{"LotteryType":"GreenLottery","CurrentCount":12,"GuaranteedTarget":30,"HasTriggeredGuaranteed":false},)"
        R"({"LotteryType":"YellowLottery","CurrentCount":4,"GuaranteedTarget":27,"HasTriggeredGuaranteed":false},)"
        R"({"LotteryType":"RedLottery","CurrentCount":101,"GuaranteedTarget":450,"HasTriggeredGuaranteed":false}]})");
}

TEST_F(SaveGoldenTest, AnOldSceneItemsSaveIsRepairedToOneRecordPerId) {
    auto* items = Load<data::SceneItemsDataModel>("SceneItemsDataModel", Fixture("legacy-SceneItemsDataModel.json"));
    // Fatal because front() and back() on an empty list are undefined.
    ASSERT_EQ(items->SceneItems().size(), 2u);
    EXPECT_EQ(items->SceneItems().front().ItemType, data::SceneItemType::Plate);
    EXPECT_EQ(items->SceneItems().back().EggPrefabPath, std::optional<std::string>("PaintedEggs/Egg3"));
    EXPECT_EQ(items->SceneItems().back().EggCycleId, 480123);
    EXPECT_EQ(items->NextItemId(), 8);
    // The repair saves itself: no Save() is called here, yet the store already holds the repaired
    // list and not the fixture's text.
    EXPECT_EQ(Stored("SceneItemsDataModel"), items->ToSaveText());
}

TEST_F(SaveGoldenTest, OldWorkerCatSavesReadTheirStateByOldNameOrByNumber) {
    auto* cat = Load<data::WorkerCatDataModel>("WorkerCatDataModel", Fixture("legacy-WorkerCatDataModel.json"));
    EXPECT_EQ(cat->CurrentLevel(), 3);
    EXPECT_EQ(cat->CurrentState(), data::WorkerCatState::Lazy); // "Resting"
    EXPECT_EQ(cat->StateRemainingTime(), 42.5f);
    EXPECT_EQ(cat->GetCurrentLevelFeedCount(), 2);
    EXPECT_FALSE(cat->IsWaitingForFeedResponse());
    // The old state name is read but not kept: the text is written with "Lazy". 42.5 and 0.25 are
    // exact in binary floating point, so an exact text can be asked for.
    EXPECT_EQ(cat->ToSaveText(), R"({"m_CurrentLevel":3,"m_CurrentState":"Lazy","m_StateRemainingTime":42.5,)"
                                 R"("m_LastCoinGenerateTime":0.25,"m_CurrentLevelFeedCount":2})");
    // The pointer is assigned anew because this Load releases the first cat. This time the state
    // arrives as a number and has to land on the same value.
    cat = Load<data::WorkerCatDataModel>("WorkerCatDataModel", Fixture("legacy-WorkerCatDataModel-number.json"));
    EXPECT_EQ(cat->CurrentState(), data::WorkerCatState::Lazy);
}

} // namespace
