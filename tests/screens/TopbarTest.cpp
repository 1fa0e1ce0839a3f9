// The top bar: purchases, prices, the coin count-up, feature buttons, red dots, the upgrade
// button and the golden egg held before it is paid.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "data/models/SignInRewardDataModel.h"
#include "data/tables/rows/UpgradeTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"

namespace {

using data::GameProgressType;
using screens::UITopbar;

// Prices of a test: a free plate, a card that costs 300, one that can't be sold (0), and a
// 300-coin egg.
constexpr const char* kPriceTable = "#\tId\tComment\tName\tUnlockCoin\tBuyCoin\n"
                                    "\t1\t\t盘子\t0\t0\n"
                                    "\t2\t\t铲子\t25\t50\n"
                                    "\t3\t\t绿色彩票\t60\t300\n"
                                    "\t4\t\t黄色彩票\t300\t0\n"
                                    "\t5\t\t红色彩票\t2500\t300\n"
                                    "\t13\t\t金蛋\t185000\t300\n";

// Upgrades of a test: the plate's next level costs 100 + level x 50; scratch range 10 + 10 x
// level; an id past the five upgrades never counts.
constexpr const char* kUpgradeTable =
    "#\tId\tComment\tName\tDescription\tMaxLevel\tStartNeedCoin\tLevelCoinEffect\tLevelEffect\tIconPath\n"
    "\t1\t\t盘子收益\t\t5\t100\t50\t1\tUpgrade/Plate.png\n"
    "\t2\t\t刮刮范围\t\t5\t10\t10\t1\tUpgrade/ScratchRange.png\n"
    "\t6\t\t未知\t\t5\t1\t1\t1\tUpgrade/Plate.png\n";

// Runs the top bar against small price and upgrade tables, so that each expected price, toast and
// command can be worked out from the rows above. Both files are written before LoadTables, which
// then reads these rows. A test opens the bar, changes coins, progress or eggs through the data
// models and settles, so that the bar hears the change before the test checks it. Tests that need
// a table to receive items call ShowLevel first.
class TopbarTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        assets.Write("DataTable/GameProgressTable.txt", kPriceTable);
        assets.Write("DataTable/UpgradeTable.txt", kUpgradeTable);
        LoadTables();
    }
};

// One purchase and its expected outcome. A null toast means that no toast may appear, and a null
// cmd means that neither a command nor a sound may follow. The lotteryType is empty for anything
// that isn't a card.
struct PurchaseCase {
    const char* name;
    UITopbar::Purchase what;
    int32_t coins;
    int32_t eggsLeft; // -1: the full pool
    const char* toast;
    const char* cmd;
    const char* lotteryType;
    int32_t coinsAfter;
};

TEST_F(TopbarTest, PurchasesChargeTheRowPriceAndSendTheirCommand) {
    const PurchaseCase cases[] = {
        {"free plate", UITopbar::Purchase::Plate, 0, -1, nullptr, "SpawnPlate", "", 0},
        {"card of price 0", UITopbar::Purchase::YellowLottery, 5000, -1, nullptr, nullptr, "", 5000},
        {"exactly enough", UITopbar::Purchase::GreenLottery, 300, -1, nullptr, "SpawnLottery", "GreenLottery", 0},
        {"one coin short", UITopbar::Purchase::RedLottery, 299, -1, "金币不足！", nullptr, "", 299},
        {"red card", UITopbar::Purchase::RedLottery, 1000, -1, nullptr, "SpawnLottery", "RedLottery", 700},
        {"egg", UITopbar::Purchase::PaintedEggs, 1000, -1, nullptr, "SpawnPaintedEggs", "", 700},
        {"no egg left, no coins", UITopbar::Purchase::PaintedEggs, 0, 0, "彩蛋已抽完，请等待刷新！", nullptr, "", 0},
    };
    ShowLevel();
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one bar and one egg pool, so the pool is filled again before each of
        // them.
        Eggs()->Refresh();
        if (c.eggsLeft == 0) {
            const data::PaintedEggsDataTable* row = nullptr;
            int32_t index = 0, coins = 0, gift = 0;
            int64_t cycle = 0;
            // Summoning returns false once the pool is empty, which ends the loop. The out values
            // are not needed here.
            while (Eggs()->TrySummonEgg(row, index, cycle, coins, gift)) {
            }
        }
        // The coins are set and settled before the records are cleared, so commands, toasts and
        // sounds caused by the coin change itself are not taken for results of the purchase.
        Player()->SetCoins(c.coins);
        Settle();
        commands.clear();
        CloseToastsNow();
        played.clear();
        // In the last case both the eggs and the coins are missing. The single toast expected
        // there is the one about eggs, so an empty pool has to be reported ahead of a short purse.
        bar->Buy(c.what);
        Settle();
        EXPECT_EQ(Player()->Coins(), c.coinsAfter);
        const auto toasts = Toasts();
        if (c.toast) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0], c.toast);
        } else {
            EXPECT_TRUE(toasts.empty());
        }
        // What the top bar sent (the level answers an egg with a command of its own) and the
        // placing sound (the item's own sounds follow as it lands).
        std::vector<hud_test::SentCommand> sent;
        for (const auto& cmd : commands)
            if (cmd.sender == bar) sent.push_back(cmd);
        if (c.cmd) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].cmd, c.cmd);
            EXPECT_EQ(sent[0].lotteryType, c.lotteryType);
            ASSERT_FALSE(played.empty());
            // The range check relies on the four plate sounds having consecutive values, from
            // Plate_placement1 to Plate_placement4.
            EXPECT_TRUE(
                played[0] == shell::MusicNames::Lottery_placement ||
                (played[0] >= shell::MusicNames::Plate_placement1 && played[0] <= shell::MusicNames::Plate_placement4));
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(played.empty());
        }
    }
}

TEST_F(TopbarTest, PriceTextsShowTheCoinSpriteAndTurnRedWhenShort) {
    Progress()->SetIsGreenLotteryUnlocked(true);
    Player()->SetCoins(300);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    auto* price = bar->GetGreenLotteryButtonRect()
                      ->GetTransform()
                      ->Find("Price/Text")
                      ->GetGameObject()
                      ->GetComponent<engine::Text>();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetText(), "<sprite name=\"金币\">300");
    // Having exactly the price counts as enough: 300 coins against a price of 300 keep the normal
    // colour, and one coin less turns the text red.
    EXPECT_EQ(engine::Color32::FromColor(price->GetColor()), UITopbar::PriceEnoughColor);
    Player()->SetCoins(299);
    Settle();
    EXPECT_EQ(engine::Color32::FromColor(price->GetColor()), UITopbar::PriceNotEnoughColor);
}

TEST_F(TopbarTest, PlatesPlayOneOfTheFourPlacingSounds) {
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // The two scripted draws cover both ends of the choice: 4 gives the first placing sound and 7
    // the fourth. Two asks for two clicks show that each click draws once.
    auto* script = Script({4, 7});
    played.clear();
    bar->OnPlatesButtonClick();
    bar->OnPlatesButtonClick();
    EXPECT_EQ(script->asks.size(), 2u);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0], shell::MusicNames::Plate_placement1);
    EXPECT_EQ(played[1], shell::MusicNames::Plate_placement4);
}

// Eggs are held before they are paid: two taps on the last egg before the level hears the
// first pay once; without a level nothing is paid; a level gone before the command arrives
// hands the price back.
TEST_F(TopbarTest, TheLastEggIsSoldOnceEvenWhenTappedTwiceBeforeTheLevelHearsIt) {
    ShowLevel();
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    const data::PaintedEggsDataTable* row = nullptr;
    int32_t index = 0, coins = 0, gift = 0;
    int64_t cycle = 0;
    while (Eggs()->GetRemainingSummonCount() > 1) ASSERT_TRUE(Eggs()->TrySummonEgg(row, index, cycle, coins, gift));
    Player()->SetCoins(1000);
    Settle();
    commands.clear();
    // Nothing settles between the two taps, so the level still counts one egg during the second.
    // The first tap has already put that egg on the way, which leaves 1 - 1 = 0 to sell, so the
    // second tap is refused with the toast.
    bar->OnPaintedEggsButtonClick();
    bar->OnPaintedEggsButtonClick();
    // One charge only: 1000 - 300 = 700. Paying for both taps would leave 400.
    EXPECT_EQ(Player()->Coins(), 700);
    // The count covers eggs that are paid for but not yet taken by the level. It has to return to
    // 0 afterwards, or later taps would be refused for an egg that is no longer pending.
    EXPECT_EQ(bar->EggsOnTheWay(), 1);
    Settle();
    EXPECT_EQ(CountCommands("SpawnPaintedEggs"), 1);
    EXPECT_EQ(Eggs()->GetRemainingSummonCount(), 0); // the level took the last egg
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], "彩蛋已抽完，请等待刷新！");
    EXPECT_EQ(bar->EggsOnTheWay(), 0);
    // The command carries the price that was paid, so its receiver doesn't have to look it up
    // again.
    EXPECT_EQ(commands[0].price, 300);
}

TEST_F(TopbarTest, NoEggIsPaidWithoutALevelAndAVanishedLevelRefunds) {
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    Player()->SetCoins(1000);
    Settle();
    // With no level open, the tap is refused before any coins are taken, and only the log tells
    // why.
    bar->OnPaintedEggsButtonClick();
    Settle();
    EXPECT_EQ(Player()->Coins(), 1000);
    EXPECT_EQ(CountCommands("SpawnPaintedEggs"), 0);
    EXPECT_EQ(log.Count("no level is on the table to take a golden egg"), 1);

    const int level = ShowLevel();
    bar->OnPaintedEggsButtonClick();
    // The price is taken at the tap itself, while the command is delivered later. The level can
    // disappear in the gap between the two.
    EXPECT_EQ(Player()->Coins(), 700);
    entities->HideEntity(level); // the menu takes the table away before the command is heard
    Settle();
    EXPECT_EQ(CountCommands("SpawnPaintedEggs"), 1);
    // The command was sent, but no level took the egg, so the 300 coins are added back to the 700.
    EXPECT_EQ(Player()->Coins(), 1000);
    EXPECT_EQ(log.Count("its 300 coins went back"), 1);
}

TEST_F(TopbarTest, CoinCountUpRunsForItsChangeOnRealTime) {
    struct Case {
        int change;
        float seconds;
    };
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // Game time stands still for the whole test, so a count-up driven by scaled time would never
    // move.
    engine::Time::SetTimeScale(0.f);
    // The duration is a hundredth of a second per coin of change, in either direction, held
    // between 0.3 and 1.0 seconds. A change of 20 would give 0.2 and is raised to 0.3, 50 gives
    // 0.5, and 500 would give 5 and is cut to 1.0.
    for (const Case& c : {Case{20, 0.3f}, Case{50, 0.5f}, Case{500, 1.0f}, Case{-20, 0.3f}, Case{5000, 1.0f}}) {
        SCOPED_TRACE(c.change);
        const int before = Player()->Coins();
        Player()->SetCoins(before + c.change);
        Step(); // the change is heard
        const kit::Tween* countUp = bar->CoinCountUp();
        ASSERT_NE(countUp, nullptr);
        EXPECT_NEAR(countUp->Duration(), c.seconds, 1e-4);
        // This stops 0.05 seconds before the end, where the final value must not show yet. The 0.1
        // seconds that follow go past the end by the same margin.
        RunSeconds(c.seconds - 0.05);
        EXPECT_NE(bar->DisplayedCoins(), before + c.change);
        RunSeconds(0.1);
        EXPECT_EQ(bar->DisplayedCoins(), before + c.change);
        // The bar drops its tween when the count is done, so a null pointer means that nothing is
        // counting.
        EXPECT_EQ(bar->CoinCountUp(), nullptr);
    }
}

TEST_F(TopbarTest, ASecondChangeCountsOnFromTheValueShown) {
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    Player()->SetCoins(80);
    Step();
    // A count from 0 to 80 lasts 0.8 seconds, so 0.2 seconds stop it partway. The two asserts
    // below make sure of that before the second change is made.
    RunSeconds(0.2);
    const int shown = bar->DisplayedCoins();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 80);
    Player()->SetCoins(100);
    Step();
    const int from = bar->DisplayedCoins();
    ASSERT_NE(bar->CoinCountUp(), nullptr);
    // The length follows from the distance still to show, not from the 20 coins just added. With
    // 20 on display, 80 are left and the count takes 0.8 seconds, where a change of 20 would take
    // only 0.3. The tolerance allows for the coin or two the display may move within the step.
    EXPECT_NEAR(bar->CoinCountUp()->Duration(), std::clamp((100 - from) * 0.01f, 0.3f, 1.0f), 0.02f);
    EXPECT_GE(from, shown);
    // No count-up lasts longer than 1.0 second, so 1.1 seconds are enough for whatever distance
    // was left.
    RunSeconds(1.1);
    auto* text =
        bar->CoinImage()->GetTransform()->GetParent()->Find("Value")->GetGameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(text->GetText(), "100");
}

TEST_F(TopbarTest, FeatureButtonsAppearAsTheirFeaturesUnlock) {
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // Pairs a feature with the getter of its button as a member pointer, so that the same loops
    // can check every row.
    struct Feature {
        GameProgressType type;
        engine::RectTransform* (UITopbar::*rect)() const;
    };
    const Feature features[] = {
        {GameProgressType::Shovel, &UITopbar::GetShovelButtonRect},
        {GameProgressType::GreenLottery, &UITopbar::GetGreenLotteryButtonRect},
        {GameProgressType::YellowLottery, &UITopbar::GetYellowLotteryButtonRect},
        {GameProgressType::RedLottery, &UITopbar::GetRedLotteryButtonRect},
        {GameProgressType::SignIn, &UITopbar::GetSignInButtonRect},
        {GameProgressType::OnlineReward, &UITopbar::GetOnlineRewardButtonRect},
        {GameProgressType::Upgrade, &UITopbar::GetUpgradeButtonRect},
        {GameProgressType::Automatic, &UITopbar::GetAutomaticToggleRect},
        {GameProgressType::PaintedEggs, &UITopbar::GetPaintedEggsButtonRect},
        {GameProgressType::Masterpiece, &UITopbar::GetMasterpieceGalleryButtonRect},
    };
    // A new game: the plate alone is for sale.
    EXPECT_TRUE(Shown(bar->GetCoinTargetRect()));
    // All buttons are checked as hidden before the first unlock. The second loop then unlocks one
    // feature at a time and leaves the earlier ones unlocked.
    for (const Feature& f : features) {
        SCOPED_TRACE(static_cast<int>(f.type));
        ASSERT_NE((bar->*f.rect)(), nullptr);
        EXPECT_FALSE(Shown((bar->*f.rect)()));
    }
    for (const Feature& f : features) {
        SCOPED_TRACE(static_cast<int>(f.type));
        Unlock(f.type);
        Settle();
        EXPECT_TRUE(Shown((bar->*f.rect)()));
    }
    // The flying icons of the unlock popup find their art.
    EXPECT_NE(bar->GetGreenLotteryButtonSprite(), nullptr);
    EXPECT_NE(bar->GetShovelButtonSprite(), nullptr);
    EXPECT_NE(bar->GetSignInButtonSprite(), nullptr);
    EXPECT_NE(bar->GetAutomaticToggleSprite(), nullptr);
    EXPECT_NE(bar->GetPaintedEggsButtonSprite(), nullptr);
    // The lookup through the shell interface has to give this same bar, and a getter called
    // through it has to return the same button.
    EXPECT_EQ(shell::Topbar::FindLoaded(), static_cast<shell::ITopbar*>(bar));
    EXPECT_EQ(shell::Topbar::FindLoaded()->GetPaintedEggsButtonRect(), bar->GetPaintedEggsButtonRect());
}

TEST_F(TopbarTest, TheCharmButtonWaitsForTheHintAndFewerThanThreeCharms) {
    Progress()->SetIsLuckyCharmsUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(Shown(bar->GetLuckyCharmButtonRect())); // the first free draw comes first
    Prefs()->SetIsLuckyCharmFirstGuideClosed(true);
    // The visibility is worked out again by an explicit call after the flag is set. For the charms
    // below, the bar has to react by itself during Settle.
    bar->UpdateLuckyCharmButtonVisibility();
    EXPECT_TRUE(Shown(bar->GetLuckyCharmButtonRect()));
    // All three activations use charm id 1, so each has to count separately for the button to
    // disappear.
    for (int i = 0; i < 3; ++i) Charms()->ActivateCharm(1, "Green", 1, 180.f, data::LuckyCharmQuality::Green);
    Settle();
    EXPECT_FALSE(Shown(bar->GetLuckyCharmButtonRect()));
}

TEST_F(TopbarTest, TheUpgradeButtonOpensThenClosesAndForgetsAFormClosedElsewhere) {
    Progress()->SetIsUpgradeUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // The same button opens and closes the form. The bar tells the two apart by the stored form
    // id, which is above 0 while the form is open and 0 while it is closed.
    bar->UPButtonClick();
    Settle();
    const int first = bar->UpgradeUIFormId();
    ASSERT_GT(first, 0);
    EXPECT_TRUE(ui->HasUIForm(first));
    bar->UPButtonClick();
    Settle();
    EXPECT_EQ(bar->UpgradeUIFormId(), 0);
    EXPECT_FALSE(ui->HasUIForm(first));

    bar->UPButtonClick();
    Settle();
    const int second = bar->UpgradeUIFormId();
    ASSERT_GT(second, 0);
    shell::UIExtension::Close(ui, second); // the form's own close button
    Settle();
    // The form was closed without the bar's button, yet the stored id has to be cleared. With a
    // stale id, the next click would try to close a form that is gone instead of opening a new
    // one.
    EXPECT_EQ(bar->UpgradeUIFormId(), 0);
    bar->UPButtonClick();
    Settle();
    EXPECT_GT(bar->UpgradeUIFormId(), 0);
    EXPECT_TRUE(ui->HasUIForm(bar->UpgradeUIFormId()));
}

TEST_F(TopbarTest, AFeatureWhoseFormIsMissingSaysSoAndOpensNothing) {
    Progress()->SetIsSignInUnlocked(true);
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // The count is taken with the bar already open, so it includes the bar, and a difference later
    // can only come from the two clicks.
    const size_t before = ui->GetAllLoadedUIForms().size();
    bar->OnSignInButtonClick();
    bar->OnBuyShovelClick();
    Settle();
    EXPECT_EQ(ui->GetAllLoadedUIForms().size(), before);
    EXPECT_EQ(log.Count("SignInUIForm can not open yet"), 1);
    EXPECT_EQ(log.Count("BuyShovelDialog can not open yet"), 1);
}

TEST_F(TopbarTest, TheUpgradeDotShowsWhenAnUnlockedUpgradeIsAffordable) {
    Progress()->SetIsUpgradeUnlocked(true);
    Progress()->SetIsPlatesUnlocked(true);
    // At level 2 the next plate level costs 100 + 2 x 50 = 200, which is the limit that the first
    // two cases straddle.
    Upgrades()->SetLevel(1, 2);
    struct Case {
        const char* name;
        int32_t coins;
        int32_t plateLevel;
        bool shovel;
        bool dot;
    };
    // Level 5 is the plate's top level, so even 100000 coins must not light the dot: the scratch
    // range is locked without the shovel, and id 6 is not counted. In the last two cases the 50
    // coins pay for a scratch range of level 0 to 4 (10 + 4 x 10 = 50), so only the shovel flag
    // decides.
    const Case cases[] = {
        {"199 of 200", 199, 2, false, false},
        {"200 of 200", 200, 2, false, true},
        {"plate at its top level", 100000, 5, false, false},
        {"scratch range needs the shovel", 50, 5, false, false},
        {"scratch range with the shovel", 50, 5, true, true},
    };
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Coins unlock features as they rise; the flags of the case are set after them.
        Player()->SetCoins(c.coins);
        Settle();
        Upgrades()->SetLevel(1, c.plateLevel);
        Progress()->SetIsShovelUnlocked(c.shovel);
        bar->UpdateRedDots();
        // The rule and the dot on the button are checked separately, so a correct rule with a dot
        // that was not refreshed still fails.
        EXPECT_EQ(UITopbar::CanBuyAnyUpgrade(), c.dot);
        auto* dot = bar->GetUpgradeButtonRect()->GetTransform()->Find("RedDot");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->GetGameObject()->ActiveSelf(), c.dot);
    }
}

TEST_F(TopbarTest, ReopeningAttachesTheButtonsOnceAgain) {
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    auto* plate = bar->GetTransform()
                      ->Find("Scroll View/Viewport/Content/PlatesButton")
                      ->GetGameObject()
                      ->GetComponent<engine::Button>();
    ASSERT_NE(plate, nullptr);
    // The count is kept from the first opening as the reference. If closing left the listeners
    // attached, reopening would add a second set and one click would buy two plates.
    const int listeners = plate->OnClick().ListenerCount();
    shell::UIExtension::Close(ui, topbarId);
    Settle();
    UITopbar* again = OpenTopbar();
    ASSERT_EQ(again, bar); // the pooled instance
    EXPECT_EQ(plate->OnClick().ListenerCount(), listeners);
    commands.clear();
    // One click giving one command shows that the listener is attached again as well as not
    // doubled, which the count alone doesn't prove.
    plate->OnClick().Invoke();
    Settle();
    EXPECT_EQ(CountCommands("SpawnPlate"), 1);
}

} // namespace

namespace {

// Real taps through the event system: the plate's slot buys a plate; the coin counter's "+"
// reaches the form's generic button dispatch.
TEST_F(TopbarTest, TapsOnTheBarReachItsButtons) {
    // Taps are routed by the event system, so one has to exist before the first Click.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // Corners 0 and 2 lie diagonally opposite each other, so their average is the middle of the
    // rectangle: (100, 20) and (160, 80) give (130, 50).
    auto centre = [](engine::Transform* t) {
        engine::Vector3 corners[4];
        t->GetGameObject()->GetRectTransform()->GetWorldCorners(corners);
        return engine::Vector2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    };
    commands.clear();
    Click(centre(bar->GetTransform()->Find("Scroll View/Viewport/Content/PlatesButton")));
    Settle();
    EXPECT_EQ(CountCommands("SpawnPlate"), 1);
    Click(centre(bar->GetTransform()->Find("CoinCounter/Plus")));
    Settle();
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], "加金币");
}

} // namespace
