// The yellow card on its shipped prefab: covers made masks, five draws, the fish prize, the
// finish of each area, the best reward, the count at settlement and empty prize tables.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "LotteryTestSupport.h"
#include "data/tables/rows/YellowLotteryDataTable.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "scratch/mask/AlphaThreshold.h"
#include "screens/lottery/YellowLotteryUIForm.h"

using namespace lottery_test;
using screens::YellowLotteryUIForm;

namespace {

// Draw 0 a fish (100 coins), draw 1 copper (5 coins).
constexpr const char* kTwoRows = "\t1\t\t鱼\t鱼\t100\t1\t0\n\t2\t\t铜钱\t铜钱\t5\t1\t0\n";

// Plays the yellow card from opening to payout, with the prize rows and the draws fixed by the
// test. OpenWith puts in the table and the script before the card opens, because the card has its
// rows as soon as OpenCard returns. ScrapeAll then opens the five areas, and the tests step frames
// until the card reports itself completed and closes. The payout is read from the coins, from the
// LotteryCompleted events heard, or from the parameters of the big prize form.
class YellowLotteryFormTest : public CardTest {
protected:
    YellowLotteryUIForm* OpenWith(std::vector<int64_t> draws) {
        Table<data::YellowLotteryDataTable>(kTwoRows);
        Script(std::move(draws));
        return OpenCard<YellowLotteryUIForm>(shell::UIViews::YellowLotteryUIForm);
    }
    void ScrapeAll(YellowLotteryUIForm* card) {
        Step(6); // every area's total weight is in
        for (int i = 0; i < 5; ++i) Scrape(card, i, 0.99f);
    }
    int Completed() const { return CountHeard(shell::GameplayEventType::LotteryCompleted); }
    int32_t YellowCount() { return Guaranteed()->GetCurrentCount(data::LotteryType::YellowLottery); }
    // The tests take a null result to mean that the big prize form was not opened.
    shell::UIParams* BigPrize() const { return OnlyFormParams("BigPrizeUIForm"); }
};

TEST_F(YellowLotteryFormTest, FiveFishPayTheSumThroughTheBigPrizeAndClose) {
    const int32_t count = YellowCount();
    SetCoins(10);
    YellowLotteryUIForm* card = OpenWith({0, 0, 0, 0, 0});
    ASSERT_NE(card, nullptr);
    ScrapeAll(card);
    // The limit of 200 frames turns a card that never settles into a failed assert instead of an
    // endless loop.
    for (int i = 0; i < 200 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    EXPECT_EQ(YellowCount(), count + 1) << "counted in the settlement";
    RunUntilClosed();
    EXPECT_FALSE(CardOpen());
    Settle();
    ASSERT_NE(BigPrize(), nullptr);
    // Five fish at 100 coins each make 500. The sum is handed to the big prize form as a
    // parameter, so the player still has 10 coins, and the card has not announced its completion
    // at this point.
    EXPECT_EQ(BigPrize()->Get<int32_t>("CoinAmount", 0), 500);
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Completed(), 0);
}

TEST_F(YellowLotteryFormTest, FourFishAndCopperPayThroughThePopText) {
    SetCoins(10);
    // A single copper among the fish is enough to leave the big prize path. The card then pays 4 x
    // 100 + 5 = 405 by itself and announces its completion.
    YellowLotteryUIForm* card = OpenWith({0, 0, 1, 0, 0});
    ASSERT_NE(card, nullptr);
    ScrapeAll(card);
    for (int i = 0; i < 200 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    Step(3);
    EXPECT_EQ(BigPrize(), nullptr);
    EXPECT_EQ(Coins(), 10 + 405);
    EXPECT_EQ(Completed(), 1);
    RunUntilClosed();
    EXPECT_FALSE(CardOpen());
}

TEST_F(YellowLotteryFormTest, ByHandTheLastAreaStillFinishesBeforeTheCardSettles) {
    YellowLotteryUIForm* card = OpenWith({1, 1, 1, 1, 1});
    ASSERT_NE(card, nullptr);
    Step(6);
    for (int i = 0; i < 4; ++i) Scrape(card, i);
    Step(80); // four areas fade and glow
    // Each finished area plays the sound once, so four sounds mean that all four have ended before
    // the last one is scraped.
    EXPECT_EQ(std::count(cardSounds.begin(), cardSounds.end(), shell::MusicNames::completed), 4);
    Scrape(card, 4, 0.85f, 3);
    // Unlocked and completed are separate states. The last area is open here, but the card may
    // settle only after that area's own finish, which is also when the fifth sound plays.
    EXPECT_TRUE(card->IsUnlocked(4));
    Step(2);
    EXPECT_FALSE(card->IsCompleted()) << "the last area fades and glows first";
    for (int i = 0; i < 120 && !card->IsCompleted(); ++i) Step();
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_EQ(std::count(cardSounds.begin(), cardSounds.end(), shell::MusicNames::completed), 5);
    auto* label =
        card->GetTransform()->Find("Card/Board/Area4/Label/Value")->GetGameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText().back(), '%');
}

TEST_F(YellowLotteryFormTest, EachCoverBecomesItsAreasCoating) {
    YellowLotteryUIForm* card = OpenWith({1, 1, 1, 1, 1});
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const engine::Texture2D* cover = card->OriginalCover(i);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->Name(),
                  "Assets/ZIVAvav/Sprites/Lottery/yellow_cover_" + std::to_string(i + 1) + ".png_OriginalCopy");
        scratch::MaskBuffer* mask = card->MaskAt(i);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->Width(), 512); // a 256 × 256 cover, twice as large
        EXPECT_EQ(mask->Height(), 512);
        // The coating wears the cover's colours where the cover is opaque.
        const engine::Color32 c = mask->At(256, 40);
        // The mask is twice the size of the cover, so mask pixel (256, 40) lies over cover pixel
        // (128, 20). The colours may differ by 2 because of the scaling.
        const engine::Color32 k = cover->GetPixel(128, 20);
        EXPECT_EQ(c.a, 255);
        EXPECT_NEAR(c.r, k.r, 2);
        EXPECT_NEAR(c.g, k.g, 2);
    }
    // A round cover leaves its corners open and its top rows bare: the sweep starts below them.
    EXPECT_EQ(card->MaskAt(0)->At(2, 2).a, 0);
    // Rows count upwards here, with 511 as the top row. The result has to lie from 491 to 510:
    // below the bare rows at the edge but still close to it.
    const int top = card->FindPatternStartYForMask(0);
    EXPECT_EQ(top, card->MaskAt(0)->TopCoveredRow(scratch::kCoveredAlpha));
    EXPECT_LT(top, 511);
    EXPECT_GT(top, 490);
}

TEST_F(YellowLotteryFormTest, AnAreaWithoutACoverGetsGreyDiscs) {
    // The shipped card with the third area's cover left out.
    std::ifstream in(std::string(CATGAME_ASSET_SOURCE_DIR) + "/Prefabs/UI/YellowLotteryUIForm.prefab");
    nlohmann::json prefab = nlohmann::json::parse(in);
    nlohmann::json& mask = prefab["children"][1]["children"][1]["children"][2]["children"][2];
    // The fixed child indices depend on the prefab's layout. If that layout changes, the test
    // stops here instead of removing the texture of some other node.
    ASSERT_EQ(mask["name"], "Mask");
    mask["components"][0].erase("texture");
    // The changed prefab has to be written before the card is opened, since the card is built from
    // it.
    assets.Write("Prefabs/UI/YellowLotteryUIForm.prefab", prefab.dump());
    YellowLotteryUIForm* card = OpenWith({1, 1, 1, 1, 1});
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->OriginalCover(2), nullptr) << "the mask never passes for a cover";
    EXPECT_NE(card->OriginalCover(3), nullptr);
    EXPECT_TRUE(log.Contains("黄色彩票蒙版 2 的纹理为null，请检查m_MaskImages是否正确设置！将使用默认灰色蒙版。"));
    const scratch::MaskBuffer* discs = card->MaskAt(2);
    int covered = 0;
    for (int y = 0; y < discs->Height(); ++y)
        for (int x = 0; x < discs->Width(); ++x) {
            const engine::Color32 c = discs->At(x, y);
            if (c.a == 0) continue;
            ++covered;
            EXPECT_EQ(c.r, 128);
            // Every disc stays 50 pixels in from the sides, give or take its radius.
            EXPECT_GE(x, 50 - 49);
            // With the numbers put in, covered pixels lie from x = 1 to x = 510, so the outermost
            // column on either side stays bare.
            EXPECT_LT(x, 512 - 50 + 49);
        }
    // A disc of radius 25 covers about 1963 pixels. Counting 1900 for each leaves some room for
    // overlaps, so 15 discs have to cover more than 28500.
    EXPECT_GT(covered, 15 * 1900); // at least 15 discs of radius 25, overlapping a little
    // The area can still be scratched open.
    Step(6);
    Scrape(card, 2, 0.85f);
    EXPECT_TRUE(card->IsUnlocked(2));
}

TEST_F(YellowLotteryFormTest, ARedCharmGivesFiveBestRowsAndTheToast) {
    GiveRedCharm();
    const int32_t count = YellowCount();
    // The card is opened without OpenWith, so neither the two-row table nor a script stands behind
    // these rows.
    YellowLotteryUIForm* card = OpenCard<YellowLotteryUIForm>(shell::UIViews::YellowLotteryUIForm);
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(card->RowAt(i), nullptr);
        EXPECT_EQ(card->RowAt(i)->Name(), "鱼");
    }
    Settle();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"恭喜获得头奖！"});
    EXPECT_TRUE(log.Contains("黄色彩票触发特殊奖励！所有5个蒙版都获得最好奖励: 鱼, AddCoin: 200"));
    ScrapeAll(card);
    for (int i = 0; i < 200 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    // A win given by the charm leaves the count as it was, while the five drawn fish of the first
    // test raise it by one.
    EXPECT_EQ(YellowCount(), count);
    RunUntilClosed();
    Settle();
    ASSERT_NE(BigPrize(), nullptr);
    // The best row pays 200 coins here, so five areas give 1000.
    EXPECT_EQ(BigPrize()->Get<int32_t>("CoinAmount", 0), 1000);
}

TEST_F(YellowLotteryFormTest, WithoutAPrizeTableTheCardPaysNothing) {
    // The error is announced in advance because the second card of this test logs it on purpose.
    log.ExpectError("YellowLotteryDataTable not found!");
    YellowLotteryUIForm* card = OpenWith({0, 0, 0, 0, 1});
    ASSERT_NE(card, nullptr);
    ScrapeAll(card);
    for (int i = 0; i < 200 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    const int frames = RunUntilClosed();
    EXPECT_LT(frames, 200);
    Settle();
    // The first card was an ordinary one and has paid out by now. Setting the coins and clearing
    // the events keeps its results out of the checks on the second card.
    SetCoins(50);
    heard.clear();

    DropTable<data::YellowLotteryDataTable>();
    card = OpenCard<YellowLotteryUIForm>(shell::UIViews::YellowLotteryUIForm);
    ASSERT_NE(card, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(card->RowAt(i), nullptr);
    Step(6);
    // The areas still get their coating and its weights without any prize rows, so the card can be
    // scraped and settled as usual.
    for (int i = 0; i < 5; ++i) EXPECT_GT(card->LotteryMaskAt(i)->Counters().totalWeight, 1000.f) << i;
    ScrapeAll(card);
    for (int i = 0; i < 200 && !card->IsCompleted(); ++i) Step();
    ASSERT_TRUE(card->IsCompleted());
    Step(3);
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(Completed(), 1);
    // Five areas go without a row, but the missing table is reported only once.
    EXPECT_EQ(log.Count("YellowLotteryDataTable not found!", engine::LogLevel::Error), 1);
}

TEST_F(YellowLotteryFormTest, AutoModeSettlesAndClosesAtOnce) {
    const int32_t coins = Coins();
    auto* bag = shell::UIParams::Create();
    bag->Set<float>("BrushScale", 8.f);
    Table<data::YellowLotteryDataTable>(kTwoRows);
    Script({1, 1, 1, 1, 1});
    YellowLotteryUIForm* card = OpenCard<YellowLotteryUIForm>(shell::UIViews::YellowLotteryUIForm, bag);
    ASSERT_NE(card, nullptr);
    Step(6);
    card->AutoComplete();
    int frames = 0;
    // The loop also ends if the card closes or 5000 frames pass, and the assert after it then
    // tells whether the card really settled.
    while (CardOpen() && !card->IsCompleted() && frames < 5000) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(card->IsCompleted());
    // Settling has to switch auto mode off again. The card then closes within 60 frames.
    EXPECT_FALSE(card->IsAutoMode());
    EXPECT_LT(RunUntilClosed(), 60);
    Settle();
    EXPECT_EQ(Completed(), 1);
    // Five coppers at 5 coins each add 25, paid without a single Scrape call from the test.
    EXPECT_EQ(Coins(), coins + 25);
}

} // namespace
