// The green card on its shipped prefab: one drawn prize under the cover artwork, settling at
// 80 % of a centre-weighted coating, the weight cache, the best reward and an empty table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "LotteryTestSupport.h"
#include "data/tables/rows/GreenLotteryDataTable.h"
#include "engine/ui/Text.h"
#include "scratch/mask/DiscShape.h"
#include "screens/lottery/GreenLotteryUIForm.h"

using namespace lottery_test;
using screens::GreenLotteryUIForm;

namespace {

// Opens green cards in the lottery fixture, clears the coating straight through the mask or by
// auto mode, and checks what the card settles: coins, the green count, the completion event and
// the closing. A table written by a test has to be in place before Open, since the card already
// holds its prize when Open returns. Open steps two further frames so that the total weight exists
// before the mask is stamped. A stamp shows in the card's progress only on the frames after it, so
// tests step before they read the result.
class GreenLotteryFormTest : public CardTest {
protected:
    GreenLotteryUIForm* Open(shell::UIParams* bag = nullptr) {
        auto* card = OpenCard<GreenLotteryUIForm>(shell::UIViews::GreenLotteryUIForm, bag);
        Step(2); // the total weight
        return card;
    }
    // Clears a disc of radius r at the coating's centre.
    static void ClearCentre(GreenLotteryUIForm* card, int r) {
        scratch::LotteryMask* mask = card->SingleLotteryMask();
        // The stamp bypasses pointer and brush, so the cleared area depends on r alone: about
        // 15,400 pixels for 70 and 18,600 for 77.
        mask->Stamp(mask->Width() / 2, mask->Height() / 2, scratch::DiscShape(r), true);
        mask->Buffer().Upload();
    }
    int Completed() const { return CountHeard(shell::GameplayEventType::LotteryCompleted); }
    int32_t GreenCount() { return Guaranteed()->GetCurrentCount(data::LotteryType::GreenLottery); }
    std::string Result(GreenLotteryUIForm* card) {
        return card->GetTransform()
            ->Find("Card/Board/Prize/Result")
            ->GetGameObject()
            ->GetComponent<engine::Text>()
            ->GetText();
    }
};

TEST_F(GreenLotteryFormTest, TheCentreCarriesTheCard) {
    Table<data::GreenLotteryDataTable>("\t1\t\t小奖\t10\t1\t0\n");
    SetCoins(0);
    const int32_t count = GreenCount();
    GreenLotteryUIForm* card = Open();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->SingleMask()->Width(), 512);
    EXPECT_EQ(Result(card), "小奖");
    // The radii 70 and 77 bracket the threshold. A disc 154 across on a coating 512 wide can only
    // reach it because the centre weighs far more than the rim.
    ClearCentre(card, 70);
    Step(3);
    EXPECT_FALSE(card->IsCompleted()) << card->GetCurrentProgress();
    ClearCentre(card, 77);
    Step(2);
    ASSERT_TRUE(card->IsCompleted()) << card->GetCurrentProgress();
    EXPECT_EQ(GreenCount(), count + 1) << "counted at the settlement";
    Step(2);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Completed(), 1);
    // By hand: the fade and the glow with its sound, then the close.
    const int frames = RunUntilClosed();
    EXPECT_GT(frames, 45);
    EXPECT_FALSE(CardOpen());
    EXPECT_EQ(std::count(cardSounds.begin(), cardSounds.end(), shell::MusicNames::completed), 1);
}

TEST_F(GreenLotteryFormTest, ARedCharmTakesTheFirstRowOfTheHighestPrize) {
    // Rows 2 and 3 tie at 50 coins, so id 2 proves that the first of equals wins. Row 1 has weight
    // 50 against 1 and 1, so a plain weighted draw would nearly always give the small prize
    // instead.
    Table<data::GreenLotteryDataTable>("\t1\t\t小奖\t10\t50\t0\n\t2\t\t大奖\t50\t1\t0\n\t3\t\t大奖二\t50\t1\t0\n");
    GiveRedCharm();
    // With the guarantee due as well, the charm has to take precedence: the card reports the
    // charm, not a guaranteed reward, and its settlement leaves the green count alone.
    MakeGuaranteeDue();
    const int32_t count = GreenCount();
    GreenLotteryUIForm* card = Open();
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->CurrentLotteryData(), nullptr);
    EXPECT_EQ(card->CurrentLotteryData()->Id(), 2);
    EXPECT_TRUE(card->HasRedCharm());
    EXPECT_FALSE(card->IsGuaranteedReward());
    EXPECT_FALSE(Charms()->HasRedCharm());
    EXPECT_TRUE(log.Contains("绿色彩票触发特殊奖励！获得最好奖励: 大奖, AddCoin: 50"));
    ClearCentre(card, 200);
    Step(2);
    ASSERT_TRUE(card->IsCompleted());
    EXPECT_EQ(GreenCount(), count);
}

TEST_F(GreenLotteryFormTest, ASecondOpeningTakesTheTotalWeightFromTheCache) {
    GreenLotteryUIForm* card = Open();
    ASSERT_NE(card, nullptr);
    const float total = card->SingleLotteryMask()->Counters().totalWeight;
    EXPECT_GT(total, 1000.f);
    shell::UIExtension::Close(ui, serial);
    Settle();
    // Drops the first opening's messages, so the count of one below belongs to the second opening.
    log.Clear();
    card = Open();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(log.Count("绿色彩票：使用缓存的权重值"), 1);
    EXPECT_TRUE(log.Contains(card->WeightCacheKey()));
    EXPECT_EQ(card->SingleLotteryMask()->Counters().totalWeight, total);
}

TEST_F(GreenLotteryFormTest, WithoutAPrizeTheCardPaysAndCountsNothingButStillCloses) {
    Table<data::GreenLotteryDataTable>("\t1\t\t小奖\t10\t1\t0\n");
    GreenLotteryUIForm* card = Open();
    ASSERT_NE(card, nullptr);
    ClearCentre(card, 200);
    Step(2);
    RunUntilClosed();
    Settle();
    // Forgets the first card's completion event; otherwise the zero expected at the end would fail
    // on it.
    heard.clear();
    SetCoins(0);
    const int32_t count = GreenCount();

    // Weights of 0 and -1 leave no row that can be drawn, although both rows carry coins.
    Table<data::GreenLotteryDataTable>("\t1\t\t小奖\t10\t0\t0\n\t2\t\t大奖\t40\t-1\t-3\n");
    card = Open();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->CurrentLotteryData(), nullptr) << "not the last card's prize";
    EXPECT_EQ(Result(card), "");
    ClearCentre(card, 200);
    Step(2);
    ASSERT_TRUE(card->IsCompleted());
    Step(2);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(GreenCount(), count);
    EXPECT_EQ(Completed(), 0);
    RunUntilClosed();
    EXPECT_FALSE(CardOpen());
}

TEST_F(GreenLotteryFormTest, WithoutItsCoverTheCardSaysSoAndCloses) {
    log.ExpectError("绿色彩票：无法生成蒙版，关闭彩票");
    std::ifstream in(std::string(CATGAME_ASSET_SOURCE_DIR) + "/Prefabs/UI/GreenLotteryUIForm.prefab");
    nlohmann::json prefab = nlohmann::json::parse(in);
    nlohmann::json& mask = prefab["children"][1]["children"][1]["children"][2];
    // The path above is by child index, so this stops the test if the prefab's hierarchy shifts
    // and another node would lose its texture.
    ASSERT_EQ(mask["name"], "Mask");
    mask["components"][0].erase("texture");
    assets.Write("Prefabs/UI/GreenLotteryUIForm.prefab", prefab.dump());
    const int32_t coins = Coins();
    // Opened without the Open helper, because this card closes by itself. The wait ends as soon as
    // the form exists, or after 300 frames.
    serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::GreenLotteryUIForm, shell::UIParams::Create());
    for (int i = 0; i < 300 && !ui->HasUIForm(serial); ++i) Step();
    EXPECT_TRUE(log.Contains("绿色彩票：没有缓存的蒙版纹理，使用默认生成方式"));
    EXPECT_LT(RunUntilClosed(), 120);
    EXPECT_FALSE(CardOpen());
    Settle();
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Completed(), 0);
}

TEST_F(GreenLotteryFormTest, AutoModeSettlesAtTheTopAndClosesAtOnce) {
    Table<data::GreenLotteryDataTable>("\t1\t\t小奖\t10\t1\t0\n");
    auto* bag = shell::UIParams::Create();
    bag->Set<float>("BrushScale", 3.f);
    GreenLotteryUIForm* card = Open(bag);
    ASSERT_NE(card, nullptr);
    card->AutoComplete();
    int frames = 0;
    // Auto mode does not stop at the 80 % that settles a card scratched by hand; it runs on to at
    // least 0.999. The frame limit keeps a stalled run from hanging.
    while (!card->IsCompleted() && frames < 5000) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(card->IsCompleted());
    EXPECT_GE(card->GetCurrentProgress(), 0.999f);
    EXPECT_FALSE(card->IsAutoMode());
    // Under 40 frames and without the completed sound, where a card finished by hand takes more
    // than 45 frames and plays it once.
    EXPECT_LT(RunUntilClosed(), 40);
    EXPECT_EQ(std::count(cardSounds.begin(), cardSounds.end(), shell::MusicNames::completed), 0);
    Settle();
    EXPECT_EQ(Completed(), 1);
}

} // namespace
