// The game-progress, upgrade, preference and guide-record models.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ModelTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/GuideRecordDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/rows/UpgradeTable.h"

using data::GameProgressType;

namespace {

class SmallModelsTest : public models_test::ModelTest {
protected:
    // Whether f saved model `key`: the key is taken out of the store first.
    template <class F> bool Saves(std::string_view key, F&& f) {
        // Taking the key out first makes the answer depend on f alone: text left by an earlier
        // save would otherwise count as a save by f. It also means that Stored(key) afterwards
        // holds just what was written since.
        settings->RemoveSetting(key);
        f();
        return settings->HasSetting(key);
    }
};

TEST_F(SmallModelsTest, GameProgressFlagsSaveOnlyWhenTheyChangeAndOnlyInsideTheFourteen) {
    auto* progress = registry->GetOrCreate<data::GameProgressDataModel>();
    const char* key = "GameProgressDataModel";
    EXPECT_TRUE(progress->IsPlatesUnlocked());
    EXPECT_EQ(progress->PlateUnlockLevel(), 1);
    // Item 1 is the plates and is unlocked from the start, so the loop begins at 2. Ids outside 1
    // to 14 read as locked instead of failing.
    for (int32_t id = 2; id <= 14; ++id) EXPECT_FALSE(progress->IsItemUnlocked(id)) << id;
    EXPECT_FALSE(progress->IsItemUnlocked(0));
    EXPECT_FALSE(progress->IsItemUnlocked(15));

    // 15 and 0 are the ids just outside the range: the write is dropped, so there is nothing to
    // save.
    EXPECT_FALSE(Saves(key, [&] { progress->SetItemUnlocked(15, true); }));
    EXPECT_FALSE(Saves(key, [&] { progress->SetItemUnlocked(0, true); }));
    EXPECT_FALSE(progress->IsItemUnlocked(15));
    EXPECT_TRUE(Saves(key, [&] { progress->SetItemUnlocked(3, true); }));
    EXPECT_FALSE(Saves(key, [&] { progress->SetItemUnlocked(3, true); })); // twice saves once
    // Item 3 was unlocked by number and is read here by name: both ways reach the same flag. The
    // auction check below goes the opposite way, set by name and read by number.
    EXPECT_TRUE(progress->IsGreenLotteryUnlocked());
    EXPECT_TRUE(Saves(key, [&] { progress->SetIsAuctionUnlocked(true); }));
    EXPECT_TRUE(progress->IsItemUnlocked(GameProgressType::Auction));
    // Unlike the flags, the two counts change in memory only and reach the store with the next
    // save.
    EXPECT_FALSE(Saves(key, [&] { progress->SetTotalCleanedPlates(12); }));
    EXPECT_FALSE(Saves(key, [&] { progress->SetPlateUnlockLevel(3); }));
    EXPECT_EQ(progress->TotalCleanedPlates(), 12);
    progress->Save(); // the caller's save takes the counts along
    // The search text spans both members, so it also fixes their order in the save.
    EXPECT_NE(Stored(key).find("\"m_TotalCleanedPlates\":12,\"m_PlateUnlockLevel\":3"), std::string::npos);
}

TEST_F(SmallModelsTest, ClearingAllGameDataRestartsProgressAndThePlayersPurse) {
    config->AddConfig("DefaultCoins", "20");
    config->AddConfig("DefaultDiamonds", "0");
    auto* progress = registry->GetOrCreate<data::GameProgressDataModel>();
    auto* player = registry->GetOrCreate<data::PlayerDataModel>();
    progress->SetItemUnlocked(5, true);
    progress->SetTotalCleanedPlates(40);
    // Coins and Hp are moved off their defaults, so the 20 and 100 expected below can only come
    // from the reset.
    player->SetCoins(3);
    player->SetHp(7);
    // Called on the progress model alone, this also resets the player model, and both are written
    // without a further Save.
    progress->ClearAllData();
    EXPECT_FALSE(progress->IsRedLotteryUnlocked());
    EXPECT_TRUE(progress->IsPlatesUnlocked());
    EXPECT_EQ(progress->TotalCleanedPlates(), 0);
    EXPECT_EQ(player->Coins(), 20);
    EXPECT_EQ(player->Hp(), 100);
    EXPECT_NE(Stored("PlayerDataModel").find("\"Coins\":20"), std::string::npos);
    EXPECT_NE(Stored("GameProgressDataModel").find("\"m_IsRedLotteryUnlocked\":false"), std::string::npos);
    EXPECT_TRUE(log.Contains("All game data cleared."));
}

TEST_F(SmallModelsTest, UpgradeLevelsAndTheirEffects) {
    auto* upgrades = registry->GetOrCreate<data::UpgradeDataModel>();
    EXPECT_EQ(upgrades->GetEffectValue(data::UpgradeType::Plate), 0.f); // no table yet
    // The table arrives after the model was created, and the model still finds it, so the lookup
    // can't be tied to creation.
    Table<data::UpgradeTable>("\t1\t\t盘子收益\t说明\t5\t2000\t2000\t0.5\tUpgrade/Plate.png\n");
    EXPECT_EQ(upgrades->GetLevel(data::UpgradeType::Plate), 0);
    EXPECT_EQ(upgrades->GetEffectValue(data::UpgradeType::Plate), 0.f);
    upgrades->SetLevel(data::UpgradeType::Plate, 3);
    // 3 levels of 0.5 each give 1.5.
    EXPECT_FLOAT_EQ(upgrades->GetEffectValue(data::UpgradeType::Plate), 1.5f);
    EXPECT_EQ(upgrades->GetEffectValue(2), 0.f); // no row

    // A negative level is stored as 0, and the entry is written even though type 2 has no row in
    // the table.
    EXPECT_TRUE(Saves("UpgradeDataModel", [&] { upgrades->SetLevel(2, -4); }));
    EXPECT_EQ(upgrades->GetLevel(2), 0);
    // A type without an entry counts from level 0, so its first upgrade returns 1.
    EXPECT_EQ(upgrades->Upgrade(5), 1);
    EXPECT_EQ(upgrades->GetAllLevels(), (std::map<int32_t, int32_t>{{1, 3}, {2, 0}, {5, 1}}));
    EXPECT_EQ(Stored("UpgradeDataModel"), R"({"m_UpgradeLevels":{"1":3,"2":0,"5":1}})");
    // Adding one to the largest int32_t would be signed overflow, which is undefined in C++, so
    // the level has to stay where it is.
    upgrades->SetLevel(4, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(upgrades->Upgrade(4), std::numeric_limits<int32_t>::max()); // no wrap past the top
}

TEST_F(SmallModelsTest, PreferencesSaveOnlyRealChanges) {
    auto* preference = registry->GetOrCreate<data::PlayerPreferenceDataModel>();
    const char* key = "PlayerPreferenceDataModel";
    EXPECT_TRUE(preference->IsDefaultUseShovel());
    EXPECT_FALSE(preference->IsLuckyCharmFirstGuideClosed());
    // True is already the default: setting it again is no change, although the store holds no text
    // at that moment.
    EXPECT_FALSE(Saves(key, [&] { preference->SetIsDefaultUseShovel(true); }));
    EXPECT_TRUE(Saves(key, [&] { preference->SetIsDefaultUseShovel(false); }));
    EXPECT_TRUE(Saves(key, [&] { preference->SetIsLuckyCharmFirstGuideClosed(true); }));
    EXPECT_FALSE(Saves(key, [&] { preference->SetIsLuckyCharmFirstGuideClosed(true); }));
    EXPECT_EQ(preference->ToSaveText(), R"({"m_IsDefaultUseShovel":false,"m_IsLuckyCharmFirstGuideClosed":true})");
}

TEST_F(SmallModelsTest, GuideStepsAreRecordedOnceInCompletionOrder) {
    auto* guide = registry->GetOrCreate<data::GuideRecordDataModel>();
    const char* key = "GuideRecordDataModel";
    EXPECT_TRUE(guide->GetCompletedGuideIds().empty());
    EXPECT_TRUE(Saves(key, [&] { guide->MarkGuideCompleted(1001); }));
    EXPECT_FALSE(Saves(key, [&] { guide->MarkGuideCompleted(1001); }));
    guide->MarkGuideCompleted(2001);
    guide->MarkGuideCompleted(1002);
    // The list keeps the order of completion: 1002 stays behind 2001 and isn't sorted in before
    // it.
    EXPECT_EQ(guide->GetCompletedGuideIds(), (std::vector<int32_t>{1001, 2001, 1002}));
    EXPECT_TRUE(guide->IsGuideCompleted(2001));
    EXPECT_FALSE(guide->IsGuideCompleted(3001));
    // Guide 3001 was never recorded, so clearing it changes nothing and saves nothing.
    EXPECT_FALSE(Saves(key, [&] { guide->ClearGuideRecord(3001); }));
    EXPECT_TRUE(Saves(key, [&] { guide->ClearGuideRecord(2001); }));
    EXPECT_EQ(Stored(key), R"({"m_CompletedGuideIds":[1001,1002]})");
    // Clearing everything writes an empty list and leaves the key in the store.
    guide->ClearAllRecords();
    EXPECT_EQ(Stored(key), R"({"m_CompletedGuideIds":[]})");
    EXPECT_TRUE(log.Contains("所有引导记录已清除"));
}

TEST_F(SmallModelsTest, ModelsThatRenewTheirListsDoNotDoubleThemAcrossAReleaseWithoutAStoredList) {
    auto* guide = registry->GetOrCreate<data::GuideRecordDataModel>();
    guide->MarkGuideCompleted(1001);
    registry->ReleaseAll();
    // The text must be planted after the release, because the release saves the model and would
    // overwrite it. The pooled object still carries guide 1001 from its earlier life, so an empty
    // list shows that the model renews it when the text has none.
    settings->SetString("GuideRecordDataModel", "{}"); // no stored list: the creation renewed it
    EXPECT_TRUE(registry->GetOrCreate<data::GuideRecordDataModel>()->GetCompletedGuideIds().empty());
    auto* upgrades = registry->GetOrCreate<data::UpgradeDataModel>();
    upgrades->SetLevel(1, 2);
    registry->ReleaseAll();
    settings->SetString("UpgradeDataModel", "{}");
    EXPECT_TRUE(registry->GetOrCreate<data::UpgradeDataModel>()->GetAllLevels().empty());
}

} // namespace
