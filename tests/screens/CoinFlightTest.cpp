// The flying coin: its timeline on real time, one call back per coin, keys that start afresh at
// each opening of a pooled coin, and the reward of a whole flight credited exactly once.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "framework/ui/UIComponent.h"

namespace {

using screens::CoinUIForm;

class CoinFlightTest : public hud_test::HudTest {
protected:
    void SetUp() override { LoadTables(); }

    std::vector<CoinUIForm*> Coins() const {
        std::vector<CoinUIForm*> out;
        for (framework::UIForm* f : FormsOf("CoinUIForm"))
            if (auto* coin = dynamic_cast<CoinUIForm*>(f->Logic())) out.push_back(coin);
        return out;
    }
    CoinUIForm* OnlyCoin() const {
        auto coins = Coins();
        return coins.size() == 1 ? coins[0] : nullptr;
    }
};

TEST_F(CoinFlightTest, ACoinWaitsGrowsFliesAndCallsBackOnceOnRealTime) {
    engine::Time::SetTimeScale(0.f); // a paused game: the coins fly all the same
    std::vector<int> reached;
    const int id = shell::UIExtension::ShowCoinUI(
        ui, {-300, -200}, {400, 300}, 7, 0.8f, [&](int n) { reached.push_back(n); }, 0.3f);
    ASSERT_GT(id, 0);
    Settle();
    CoinUIForm* coin = OnlyCoin();
    ASSERT_NE(coin, nullptr);
    engine::Transform* t = coin->GetTransform();
    EXPECT_EQ(coin->GetGameObject()->GetComponent<engine::Canvas>(), nullptr); // a light form
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(t->GetLocalScale().x, 0.f);
    EXPECT_NEAR(t->GetLocalPosition().x, -300.f, 0.5f);
    RunSeconds(0.35); // 0.55 s: grown, on its way
    EXPECT_NEAR(t->GetLocalScale().x, 1.f, 0.02f);
    EXPECT_TRUE(reached.empty());
    RunSeconds(0.8); // 1.35 s: landed
    EXPECT_EQ(reached, (std::vector<int>{7}));
    EXPECT_TRUE(coin->HasArrived());
    Settle();
    EXPECT_FALSE(ui->HasUIForm(id));
    RunSeconds(1.0);
    EXPECT_EQ(reached, (std::vector<int>{7}));
}

TEST_F(CoinFlightTest, APooledCoinStartsEveryOpeningFromTheDefaults) {
    int firstCalls = 0;
    const int first = shell::UIExtension::ShowCoinUI(
        ui, {0, 0}, {100, 100}, 3, 0.4f, [&](int) { ++firstCalls; }, 0.5f);
    Settle();
    CoinUIForm* coin = OnlyCoin();
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->StartDelay(), 0.5f);
    ui->CloseUIForm(first); // closed before it landed
    Settle();
    // A bag with none of the optional keys, for the same pooled instance.
    auto* bag = shell::UIParams::Create();
    bag->Set("StartLocalPos", engine::Vector2{10, 10});
    bag->Set("TargetLocalPos", engine::Vector2{50, 50});
    const int second = shell::UIExtension::OpenUIForm(ui, shell::UIViews::CoinUIForm, bag);
    Settle();
    ASSERT_EQ(OnlyCoin(), coin);
    EXPECT_FLOAT_EQ(coin->StartDelay(), 0.f);
    EXPECT_FLOAT_EQ(coin->MoveDuration(), 1.f);
    EXPECT_EQ(coin->CoinAmount(), 0);
    RunSeconds(1.5);
    EXPECT_EQ(firstCalls, 0); // neither the closed opening nor the next one called the old callback
    EXPECT_FALSE(ui->HasUIForm(second));
}

TEST_F(CoinFlightTest, ACoinWithoutItsImageClosesAtOnceAndCallsNothingBack) {
    assets.Write("Prefabs/UI/CoinUIForm.prefab",
                 R"({"name":"CoinUIForm","rect":true,"components":[{"type":"CoinUIForm"}]})");
    engine::PrefabLoader::ClearCache();
    log.ExpectError("CoinUIForm: Invalid params or missing components. Closing immediately.");
    int calls = 0;
    const int id = shell::UIExtension::ShowCoinUI(ui, {0, 0}, {100, 100}, 3, 0.4f, [&](int) { ++calls; });
    Settle();
    RunSeconds(1.0);
    EXPECT_FALSE(ui->HasUIForm(id));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count("CoinUIForm: Invalid params or missing components. Closing immediately."), 1);
}

TEST_F(CoinFlightTest, AFlightOf120CoinsIn50FormsCreditsTheWholeRewardOnce) {
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> credited;
    shell::UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 120, -1, [&](int n) { credited.push_back(n); });
    RunSeconds(0.6); // every coin is open by now, none has landed
    const auto coins = Coins();
    ASSERT_EQ(coins.size(), 50u);
    int total = 0, twos = 0;
    for (CoinUIForm* coin : coins) {
        total += coin->CoinAmount();
        twos += coin->CoinAmount() == 2;
    }
    EXPECT_EQ(total, 120);
    EXPECT_EQ(twos, 49);
    RunSeconds(1.6);
    EXPECT_EQ(credited, (std::vector<int>{120}));
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinFlightTest, CoinsClosedBeforeLandingStillCreditTheRewardOnce) {
    OpenTopbar();
    std::vector<int> credited;
    shell::UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 40, 8, [&](int n) { credited.push_back(n); });
    RunSeconds(0.3);
    ASSERT_EQ(Coins().size(), 8u);
    for (CoinUIForm* coin : Coins()) ui->CloseUIForm(coin->Id()); // the menu closes every form
    Settle();
    EXPECT_EQ(credited, (std::vector<int>{40}));
    RunSeconds(2.0);
    EXPECT_EQ(credited, (std::vector<int>{40}));
}

TEST_F(CoinFlightTest, TheCounterBounceFindsARebuiltTopBar) {
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    CoinUIForm::TriggerGetCoinAnimation();
    Step(2);
    EXPECT_EQ(bar->CoinImage()->GetComponent<engine::Animator>()->GetCurrentStateName(), "GetCoin");
    // The bar goes for good and a new one is built.
    const engine::Ref<engine::Animator> oldAnimator(bar->CoinImage()->GetComponent<engine::Animator>());
    ui->CloseUIForm(topbarId);
    Settle();
    ui->InstancePool()->ReleaseAllUnused();
    Settle();
    screens::UITopbar* rebuilt = OpenTopbar();
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(oldAnimator.Get(), nullptr); // the old bar's animator is gone
    CoinUIForm::TriggerGetCoinAnimation();
    Step(2);
    EXPECT_EQ(rebuilt->CoinImage()->GetComponent<engine::Animator>()->GetCurrentStateName(), "GetCoin");
}

} // namespace
