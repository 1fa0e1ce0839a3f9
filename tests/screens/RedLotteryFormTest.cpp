// The red card on its shipped prefab: cells drawn at open, opening at 0.8, settlement by stars
// and skulls, the best reward, the guarantee count and the faults it mends.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LotteryTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/tables/rows/RedLotteryDataTable.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/ui/Text.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/RedLotteryUIForm.h"

using namespace lottery_test;
using screens::RedLotteryUIForm;
using MaskType = RedLotteryUIForm::MaskType;

namespace {

// One row each: a star (draw 0), a skull (draw 1), a number (draw 2).
constexpr const char* kThreeRows = "\t1\t\t星星\t1\t0\t星星\n\t2\t\t骷髅\t1\t0\t骷髅\n\t3\t\t数字\t1\t0\t数字\n";

// Plays whole red cards through the real form: a prize table and scripted numbers fix the 25
// cells, the card opens, its masks are scraped, and coins, popup, events and the guarantee count
// are read back. Table, script, charm and guarantee must be set before opening, because the cells
// are drawn and the charm or guarantee is spent at that moment. Frames are then run for the popup,
// the coins and the closing. Later tests replace the hand scraping with auto mode, a shovel or
// pointer strokes, and the last one opens the card for preloading.
class RedLotteryFormTest : public CardTest {
protected:
    // Opens a card whose cells are `stars` stars, then `skulls` skulls, then numbers.
    RedLotteryUIForm* OpenWith(int stars, int skulls) {
        // The three rows weigh 1 each, so a number of 0, 1 or 2 picks the row at that place.
        Table<data::RedLotteryDataTable>(kThreeRows);
        std::vector<int64_t> draws;
        // One number per cell, in cell order. With 3 stars and 2 skulls, cells 0 to 2 are stars, 3
        // and 4 are skulls and the other 20 are numbers.
        for (int i = 0; i < 25; ++i) draws.push_back(i < stars ? 0 : i < stars + skulls ? 1 : 2);
        Script(draws);
        return OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    }
    static void ScrapeAll(RedLotteryUIForm* card) {
        // Completion is tested before each mask, so scraping stops as soon as the card has
        // settled.
        for (int i = 0; i < 25 && !card->IsCompleted(); ++i) Scrape(card, i);
    }
    int Completed() const { return CountHeard(shell::GameplayEventType::LotteryCompleted); }
    shell::UIParams* BigPrize() const { return OnlyFormParams("BigPrizeUIForm"); }
};

TEST_F(RedLotteryFormTest, SettlementPaysStarsAndSkullsCappedAtFive) {
    struct Case {
        int stars, skulls;
        int32_t total;
        bool bigPrize;
    };
    // The totals fit 10^(n+1) for n stars less 10^n for n skulls, nothing for none, and n capped
    // at 5. Three stars and two skulls give 10000 - 100 = 9900; five and one give 1000000 - 10. A
    // sixth star adds nothing, and seven skulls cost the same 100000 as five.
    for (const Case& c : std::array<Case, 5>{{{0, 0, 0, false},
                                              {3, 2, 9900, false},
                                              {5, 1, 999990, true},
                                              {6, 0, 1000000, true},
                                              {0, 7, -100000, false}}}) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, " + std::to_string(c.skulls) + " skulls");
        // The balance starts high enough to bear the worst case, which leaves 100000. Resetting it
        // in each round also keeps one case's payment out of the next.
        SetCoins(200000);
        // The completed events are counted from here, so those of the previous round must go.
        heard.clear();
        RedLotteryUIForm* card = OpenWith(c.stars, c.skulls);
        ASSERT_NE(card, nullptr);
        ScrapeAll(card);
        ASSERT_TRUE(card->IsCompleted());
        EXPECT_TRUE(log.Contains("红色彩票结算：星星" + std::to_string(c.stars) + "个"));
        Step(3);
        EXPECT_EQ(Completed(), 1);
        if (c.bigPrize) {
            ASSERT_NE(BigPrize(), nullptr);
            EXPECT_EQ(BigPrize()->Get<int32_t>("CoinAmount", 0), c.total);
            EXPECT_EQ(Coins(), 200000); // the popup credits on its close
            shell::UIExtension::CloseUIForms(ui, shell::UIViews::BigPrizeUIForm);
        } else {
            EXPECT_EQ(BigPrize(), nullptr);
            EXPECT_EQ(Coins(), 200000 + c.total);
        }
        RunUntilClosed();
        EXPECT_FALSE(CardOpen());
        Settle();
        // The count is read again after the card has closed, since closing must not settle a
        // second time.
        EXPECT_EQ(Completed(), 1) << "settled once";
    }
}

TEST_F(RedLotteryFormTest, TheLastCellAtEightyPercentSettlesAtOnce) {
    RedLotteryUIForm* card = OpenWith(1, 0);
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 24; ++i) Scrape(card, i);
    // A step of 2 adds many small stamps, so the scrape can stop between 0.78 and 0.8. The default
    // step of 6 is coarser and could overshoot the threshold.
    Scrape(card, 24, 0.78f, 2);
    EXPECT_EQ(card->UnlockedCount(), 24);
    Step(2);
    EXPECT_FALSE(card->IsCompleted());
    Scrape(card, 24, 0.8f, 2);
    // No frame runs after the last stamp: the stamp that reaches 0.8 opens the cell and settles
    // the card within the same call.
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_TRUE(log.Contains("红色彩票结算：星星1个(+100)，骷髅0个(0)，总计：100"));
    EXPECT_GT(card->GetMaskProgress(24), 0.79f);
    // Opening leaves the rest of the mask in place; the progress is not pushed to 1.
    EXPECT_LT(card->GetMaskProgress(24), 0.9f);
}

TEST_F(RedLotteryFormTest, OnlyOpenCellsCount) {
    RedLotteryUIForm* card = OpenWith(5, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->MaskTypeAt(0), MaskType::Star);
    // Cell 5 holds a number row and still reads None, the same type that a cell without a row has.
    // What a cell holds is known before it is scraped.
    EXPECT_EQ(card->MaskTypeAt(5), MaskType::None);
    Scrape(card, 0, 0.5f);
    EXPECT_FALSE(card->IsUnlocked(0));
    Scrape(card, 0);
    EXPECT_TRUE(card->IsUnlocked(0));
    EXPECT_EQ(card->UnlockedCount(), 1);
}

TEST_F(RedLotteryFormTest, ARedCharmTurnsEveryCellIntoAStarAndIsNotCounted) {
    GiveRedCharm();
    MakeGuaranteeDue();
    // Read after the guarantee is made due, because that step raises the count to its target.
    const int32_t before = RedCount();
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    // With both a charm and a due guarantee, the charm comes first and is the only one spent.
    EXPECT_TRUE(card->HasRedCharm());
    EXPECT_FALSE(card->IsGuaranteedReward());
    EXPECT_FALSE(Charms()->HasRedCharm()) << "spent at open";
    EXPECT_TRUE(Guaranteed()->IsGuaranteed(data::LotteryType::RedLottery)) << "the guarantee waits for a later card";
    EXPECT_TRUE(log.Contains("红色幸运符生效！红色彩票所有蒙版将获得最好奖励"));
    EXPECT_TRUE(log.Contains("红色彩票特殊奖励：所有25个蒙版都是星星"));
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(card->MaskTypeAt(i), MaskType::Star);
        ASSERT_NE(card->RowAt(i), nullptr);
        EXPECT_EQ(card->RowAt(i)->Id(), 1);
    }
    ScrapeAll(card);
    Step(2);
    ASSERT_NE(BigPrize(), nullptr);
    // All 25 cells are stars, but the cap at five holds the prize to 1000000.
    EXPECT_EQ(BigPrize()->Get<int32_t>("CoinAmount", 0), 1000000);
    EXPECT_EQ(RedCount(), before);
}

TEST_F(RedLotteryFormTest, ADueGuaranteeGivesStarsOnceAndTheNextCardCounts) {
    MakeGuaranteeDue();
    // Giving the guarantee does not clear the count. It keeps this value through the settlement
    // and reads 0 only after the next card has opened.
    const int32_t due = RedCount();
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsGuaranteedReward());
    EXPECT_TRUE(log.Contains("红色彩票触发保底！所有蒙版将获得最好奖励"));
    EXPECT_EQ(card->MaskTypeAt(24), MaskType::Star);
    ScrapeAll(card);
    EXPECT_EQ(RedCount(), due) << "the guaranteed card is not counted";
    Step(3);
    shell::UIExtension::CloseUIForms(ui, shell::UIViews::BigPrizeUIForm);
    RunUntilClosed();
    Settle();

    // The next card starts a new cycle and its settlement is counted at once.
    Table<data::GuaranteedTable>("\t3\t\tRedLottery\t5\t5\n");
    Table<data::RedLotteryDataTable>(kThreeRows);
    // Opening this card draws the new target before the cells, so the script needs that number
    // first. The 25 twos after it make every cell a number; without the leading 5 the cells would
    // be shifted by one.
    std::vector<int64_t> draws{5}; // the new target
    draws.resize(26, 2);
    Script(draws);
    card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsGuaranteedReward());
    EXPECT_EQ(RedCount(), 0);
    EXPECT_EQ(Guaranteed()->GetGuaranteedTarget(data::LotteryType::RedLottery), 5);
    ScrapeAll(card);
    EXPECT_EQ(RedCount(), 1) << "counted in the settlement itself";
}

TEST_F(RedLotteryFormTest, AStarRowWithANumberPictureCountsAsAStar) {
    Table<data::RedLotteryDataTable>("\t1\t\t星星\t1\t0\t数字\n");
    // A single row of weight 1 leaves 0 as the only possible number.
    Script(std::vector<int64_t>(25, 0));
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(card->MaskTypeAt(i), MaskType::Star);
        const std::string& name = card->PictureNameAt(i);
        // The cell's type follows the row's name, while its picture follows the row's picture
        // column and so comes from the number images.
        EXPECT_NE(
            std::find(screens::LotteryPrizes::NumbersImages.begin(), screens::LotteryPrizes::NumbersImages.end(), name),
            screens::LotteryPrizes::NumbersImages.end())
            << name;
    }
    auto* list = card->GetTransform()->Find("PayTable/List")->GetGameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(list->GetText(), screens::LotteryPrizes::RedPayTable());
}

TEST_F(RedLotteryFormTest, WithoutPrizesACardPaysNothingInsteadOfTheLastCardsPrizes) {
    log.ExpectError("No rewards in RedLotteryDataTable!");
    // This card of six stars leaves prizes behind, so that a later opening which failed to clear
    // its cells would show up as stars and coins.
    RedLotteryUIForm* card = OpenWith(6, 0);
    ASSERT_NE(card, nullptr);
    ScrapeAll(card);
    Step(3);
    shell::UIExtension::CloseUIForms(ui, shell::UIViews::BigPrizeUIForm);
    RunUntilClosed();
    Settle();
    // Set once the first card is closed and settled, so its prize cannot disturb the balance
    // checked below.
    SetCoins(500);

    // Two ways to have no prize: a table without rows, which logs the error, and rows whose
    // weights are 0 even before luck, which log the warning instead. That is why the error is
    // counted once for both rounds.
    for (const char* rows : {"", "\t1\t\t星星\t0\t0\t星星\n\t2\t\t骷髅\t0\t-3\t骷髅\n"}) {
        heard.clear();
        Table<data::RedLotteryDataTable>(rows);
        card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
        ASSERT_NE(card, nullptr);
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(card->MaskTypeAt(i), MaskType::None);
            EXPECT_EQ(card->RowAt(i), nullptr);
        }
        // An empty card can still be scraped to the end. It settles at 0 and sends its completed
        // event, so the game flow goes on as after a normal card.
        ScrapeAll(card);
        EXPECT_TRUE(card->IsCompleted());
        EXPECT_TRUE(log.Contains("红色彩票结算：星星0个(+0)，骷髅0个(0)，总计：0"));
        Step(3);
        EXPECT_EQ(BigPrize(), nullptr);
        EXPECT_EQ(Coins(), 500);
        EXPECT_EQ(Completed(), 1);
        RunUntilClosed();
        Settle();
    }
    EXPECT_EQ(log.Count("No rewards in RedLotteryDataTable!", engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("RedLotteryDataTable: 所有奖励的权重都为0，没有抽出奖励"));
}

TEST_F(RedLotteryFormTest, AutoModeSweepsSettlesOnceAndCloses) {
    auto* bag = shell::UIParams::Create();
    bag->Set<float>("BrushScale", 12.f); // a wide brush keeps the sweep short
    Table<data::RedLotteryDataTable>(kThreeRows);
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm, bag);
    ASSERT_NE(card, nullptr);
    // Taken after opening, since opening may itself start a new cycle and reset the count.
    const int32_t before = RedCount();
    card->AutoComplete();
    EXPECT_TRUE(card->IsAutoMode());
    EXPECT_TRUE(card->AutoScrapeRoutine());
    int frames = 0;
    // The frame limit turns a stalled sweep into a failed test instead of an endless loop.
    while (!card->IsCompleted() && frames < 3000) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(card->IsCompleted());
    EXPECT_EQ(card->UnlockedCount(), 25);
    // Auto mode switches itself off on completion; no call to StopAutoMode is made here.
    EXPECT_FALSE(card->IsAutoMode());
    EXPECT_EQ(RedCount(), before + 1);
    RunUntilClosed();
    EXPECT_FALSE(CardOpen());
    Settle();
    EXPECT_EQ(Completed(), 1);
}

TEST_F(RedLotteryFormTest, WithAShovelAutoModeSweepsTheGridRowByRow) {
    registry->GetOrCreate<data::GameProgressDataModel>()->SetIsShovelUnlocked(true);
    // The unlock and a stock of shovels are both in place before the card opens, and the mode is
    // already on once it has.
    registry->GetOrCreate<data::PlayerDataModel>()->SetShovelCount(3);
    Table<data::RedLotteryDataTable>(kThreeRows);
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->IsShovelMode());
    EXPECT_FLOAT_EQ(card->BrushSize(), 300.f);
    EXPECT_FLOAT_EQ(card->ScratchInterval(), 0.005f);
    card->AutoComplete();
    // A row of the grid opens before the next row is touched.
    for (int i = 0; i < 600 && !card->IsUnlocked(4); ++i) Step();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(card->IsUnlocked(i)) << i;
    EXPECT_FALSE(card->IsUnlocked(20));
    for (int i = 0; i < 3000 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    EXPECT_EQ(card->UnlockedCount(), 25);
    RunUntilClosed();
    Settle();
    EXPECT_EQ(Completed(), 1);
}

TEST_F(RedLotteryFormTest, StoppingAutoModeKeepsTheCardOpenByHand) {
    Table<data::RedLotteryDataTable>(kThreeRows);
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    card->AutoComplete();
    // Long enough for the sweep to mark cell 0, but far too short to finish the card.
    Step(30);
    card->StopAutoMode();
    EXPECT_FALSE(card->IsAutoMode());
    EXPECT_FALSE(card->AutoScrapeRoutine());
    EXPECT_FALSE(card->IsCompleted());
    // Stopping keeps what has been scraped, and the frames after it must not close the unfinished
    // card.
    EXPECT_GT(card->GetMaskProgress(0), 0.f);
    Step(10);
    EXPECT_TRUE(CardOpen());
}

TEST_F(RedLotteryFormTest, AStrokeThrowsUpTheDebrisTheSetupConfigured) {
    Table<data::RedLotteryDataTable>(kThreeRows);
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    auto* debris = card->GetTransform()->Find("ScratchParticle")->GetGameObject();
    auto* ps = debris->GetComponent<engine::ParticleSystem>();
    auto* renderer = debris->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_TRUE(ps && renderer);
    EXPECT_EQ(ps->main.maxParticles, 30);
    // The shape is still on before the first stroke. The stroke turns it off, so the two checks
    // only hold in this order.
    EXPECT_TRUE(ps->shape.enabled);
    // A press maps the grid; a stroke across the middle cell stamps it.
    PointerDown({1.f, 1.f});
    Step();
    PointerUp({1.f, 1.f});
    Step();
    // The cell's screen rectangle is read after the first press, which maps the grid. Index 12 is
    // row 2, column 2 of the 5 x 5 grid, counted from 0.
    const engine::Rect cell = card->MultiMaskScreenRects()[12];
    PointerDown({cell.xMin() + 20.f, cell.center().y});
    Step();
    for (int i = 1; i <= 4; ++i) {
        // Four moves of 24 pixels run from 20 to 116 pixels past the cell's left edge, with a
        // frame after each so that every move is handled by itself.
        PointerMove({cell.xMin() + 20.f + 24.f * i, cell.center().y});
        Step();
    }
    EXPECT_GT(card->GetMaskProgress(12), 0.f);
    EXPECT_GT(ps->ParticleCount(), 0);
    // The limit of 30 checked above also holds for specks that the card places itself.
    EXPECT_LE(ps->ParticleCount(), 30);
    EXPECT_EQ(renderer->SortingOrder(), 1000);
    EXPECT_FALSE(ps->shape.enabled) << "the card places each speck itself";
    PointerUp({cell.xMax(), cell.center().y});
    Step();
}

TEST_F(RedLotteryFormTest, ThePreloadOpeningSpendsNothing) {
    GiveRedCharm();
    auto* bag = shell::UIParams::Create();
    bag->Set<bool>("IsPreload", true);
    RedLotteryUIForm* card = OpenCard<RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm, bag);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Charms()->HasRedCharm());
    // The charm is in effect and would give the best reward on a normal opening. The preload flag
    // holds that back, yet the masks are built up to the last cell.
    EXPECT_FALSE(card->ShouldGiveBestReward());
    EXPECT_NE(card->MaskAt(24), nullptr);
}

} // namespace
