/*
 * Tests how UIExtension opens and closes forms, fills the parameter bags of toasts and dialogs,
 * pays out coin rewards, and loads sprites and textures. A test calls UIExtension on the fixture's
 * `ui`, uses Step() to let pending loads and timers run, and then reads the bag, the log or the
 * forms. TestCoin adds itself to a static list when it opens and lands when told to, so the test
 * decides how a reward ends. The coin tests hold one rule throughout: a reward is credited once,
 * whether its coins land, fail to load, are closed, are cut short by a quit or run into the
 * time-out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/rows/UITable.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "shell/ui/ICoinTarget.h"
#include "support/FormsTestSupport.h"

using namespace shell;
using forms_test::FormsTest;

namespace {

// The top bar's stand-in: its coin image is the child "Coin".
class TestTopbar : public UIFormBase, public ICoinTarget {
public:
    TestTopbar() = default;
    TestTopbar(const TestTopbar&) = default;
    // Looks the child up on each call and gives null when there is no "Coin", so a top bar without
    // one has no target.
    engine::RectTransform* GetCoinTargetRect() const override {
        engine::Transform* t = GetTransform()->Find("Coin");
        return t ? t->GetGameObject()->GetRectTransform() : nullptr;
    }
};

// The flying coin's stand-in: it keeps what it was opened with and lands when the test says.
class TestCoin : public UIFormBase {
public:
    TestCoin() = default;
    TestCoin(const TestCoin&) = default;
    // In order of opening and shared by the whole process, so the fixture empties it before and
    // after each test. The pointers don't keep the coins alive.
    static inline std::vector<TestCoin*> opened;
    void OnOpen(const std::any& userData) override {
        UIFormLogic::OnOpen(userData); // the flying coin takes its own parameters
        // Throws std::bad_any_cast unless the user data holds exactly a UIParams pointer.
        bag = std::any_cast<UIParams*>(userData);
        SetParams(bag); // the form owns its bag, as the real coin does
        amount = bag->Get<int32_t>("CoinAmount");
        start = bag->Get<engine::Vector2>("StartLocalPos");
        target = bag->Get<engine::Vector2>("TargetLocalPos");
        delay = bag->Get<VarFloat>("StartDelay").Value;
        move = bag->Get<VarFloat>("MoveDuration").Value;
        // The pointer form of any_cast gives null when the stored type differs, and then `arrive`
        // stays empty. The callback is copied out because `reach` ends with this method.
        VarObject reach = bag->Get("OnReachTarget");
        if (auto* cb = std::any_cast<std::function<void(int)>>(&reach)) arrive = *cb;
        opened.push_back(this);
    }
    // Reports this coin's own share and may be called repeatedly; the tests use that to show that
    // further landings add no credit.
    void Land() {
        if (arrive) arrive(amount);
    }
    UIParams* bag = nullptr;
    int amount = 0;
    engine::Vector2 start, target;
    float delay = 0, move = 0;
    std::function<void(int)> arrive;
};

// Adds the coin and top bar forms and a main camera to FormsTest. The top bar isn't opened here: a
// test that wants coins to fly opens it first, as its absence is a case of its own.
class UIExtensionTest : public FormsTest {
protected:
    UIExtensionTest() {
        engine::ComponentRegistry::Register<TestTopbar>("TestTopbar");
        engine::ComponentRegistry::Register<TestCoin>("TestCoin");
        TestCoin::opened.clear();
        assets.Write("Prefabs/UI/CoinUIForm.prefab", forms_test::PlainForm("CoinUIForm", "TestCoin"));
        assets.Write("Prefabs/UI/Topbar.prefab", R"({"name":"Topbar","rect":true,"components":[{"type":"TestTopbar"}],
            "children":[{"name":"Coin","rect":true,"transform":{"anchorMin":[0,1],"anchorMax":[0,1],
                         "anchoredPosition":[200,-60],"sizeDelta":[80,80]}}]})");
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>()->SetOrthographicSize(5.4f);
    }
    ~UIExtensionTest() override { TestCoin::opened.clear(); }

    // Keeps the order of opening, so the result can be compared with the expected shares one by
    // one.
    std::vector<int> Amounts() const {
        std::vector<int> out;
        for (TestCoin* c : TestCoin::opened) out.push_back(c->amount);
        return out;
    }
};

// --- opening ----------------------------------------------------------------------------------
TEST_F(UIExtensionTest, AViewWithoutATableRowFailsWithItsIdAndTheBagIsDropped) {
    // Announced before the call that logs it.
    log.ExpectError("UITable表不存在id:99");
    UIParams* bag = UIParams::Create();
    bag->Set("Title", "x");
    // Read while the bag is still live: the pool looks variables up by this id, and the bag itself
    // is gone after the failed opening.
    const int bagId = bag->Id();
    EXPECT_EQ(UIExtension::OpenUIForm(ui, static_cast<UIViews>(99), bag), -1);
    EXPECT_EQ(log.Count("UITable表不存在id:99", engine::LogLevel::Error), 1);
    EXPECT_FALSE(pool->HasVariable(bagId, "Title"));
    // Two things have to be given back: the variables stored under the id, checked above, and the
    // bag object itself.
    EXPECT_FALSE(framework::ReferencePool::IsInUse(bag));
}

TEST_F(UIExtensionTest, AViewWhoseGroupRowIsMissingFailsWithTheGroupId) {
    log.ExpectError("UIGroupTable表不存在id:7");
    // The fixture's table goes first, so that the load below brings in the rewritten rows.
    tables->DestroyDataTable<data::UITable>();
    // Row 5 is still the SettingDialog with its prefab, but it names group 7, which the group
    // table lacks. The lookup thus gets past the view's row and fails on the group.
    assets.Write("DataTable/UITable.txt",
                 "#\tId\tComment\tSortOrder\tUIPrefab\tPauseCoveredUI\tUIGroupId\tEscapeClose\n"
                 "\t5\tSettingDialog\t10\tSettingDialog\tfalse\t7\ttrue\n");
    data::DataTableExtension::LoadDataTable(*tables, "UITable", "", false, nullptr);
    UIParams* bag = UIParams::Create();
    bag->Set("Title", "x");
    const int bagId = bag->Id();
    EXPECT_EQ(UIExtension::OpenUIForm(ui, UIViews::SettingDialog, bag), -1);
    EXPECT_EQ(log.Count("UIGroupTable表不存在id:7", engine::LogLevel::Error), 1);
    EXPECT_FALSE(pool->HasVariable(bagId, "Title"));
}

TEST_F(UIExtensionTest, ASecondOpenWhileTheFirstLoadsIsDroppedButCoinsNeverAre) {
    int first = UIExtension::OpenUIForm(ui, UIViews::SettingDialog);
    UIParams* bag = UIParams::Create();
    bag->Set("Title", "x");
    const int bagId = bag->Id();
    EXPECT_GE(first, 0);
    // No frame has been stepped since the first opening, so that one is still loading. The refused
    // call returns -1 and has to drop the bag it was handed.
    EXPECT_EQ(UIExtension::OpenUIForm(ui, UIViews::SettingDialog, bag), -1);
    EXPECT_FALSE(pool->HasVariable(bagId, "Title"));
    // Same view twice in one frame: unlike the dialog, both get a valid id and both open.
    int coinA = UIExtension::ShowCoinUI(ui, {0, 0}, {10, 10}, 1, 0.8f);
    int coinB = UIExtension::ShowCoinUI(ui, {0, 0}, {10, 10}, 1, 0.8f);
    EXPECT_GE(coinA, 0);
    EXPECT_GE(coinB, 0);
    Step(3);
    EXPECT_EQ(TestCoin::opened.size(), 2u);
}

TEST_F(UIExtensionTest, TheBagOfAnOpeningThatFailsLaterGoesBackToThePool) {
    log.ExpectError("Can not load asset");
    UIParams* failing = UIParams::Create();
    failing->Set("Title", "x");
    const int failingId = failing->Id();
    UIExtension::OpenUIForm(ui, UIViews::RatingDialog, failing); // no such asset here
    UIParams* cancelled = UIParams::Create();
    cancelled->Set("Title", "y");
    const int cancelledId = cancelled->Id();
    // Closed in the same frame it was opened in, so this takes the path of a cancelled load and
    // not that of an open form.
    UIExtension::Close(ui, UIExtension::OpenUIForm(ui, UIViews::SettingDialog, cancelled));
    // The opening hasn't failed yet, so the bag must still be held; it goes back once the failure
    // arrives in a later frame.
    EXPECT_TRUE(framework::ReferencePool::IsInUse(failing));
    Step(3);
    EXPECT_FALSE(framework::ReferencePool::IsInUse(failing));
    EXPECT_FALSE(framework::ReferencePool::IsInUse(cancelled));
    EXPECT_FALSE(pool->HasVariable(failingId, "Title"));
    EXPECT_FALSE(pool->HasVariable(cancelledId, "Title"));
}

TEST_F(UIExtensionTest, CloseCancelsALoadingFormAndAnimatesAnOpenOne) {
    int loading = UIExtension::OpenUIForm(ui, UIViews::SettingDialog);
    UIExtension::Close(ui, loading);
    EXPECT_FALSE(ui->IsLoadingUIForm(loading));
    // Gives the cancelled load time to finish, to show that it doesn't bring the form up after
    // all.
    Step(3);
    EXPECT_FALSE(ui->HasUIForm(loading));
    int open = Open(UIViews::CommonDialog);
    UIExtension::CloseUIForms(ui, UIViews::CommonDialog, "Tips"); // not in that group: stays
    EXPECT_TRUE(ui->HasUIForm(open));
    UIExtension::CloseUIForms(ui, UIViews::CommonDialog);
    // No frame is stepped in between: the form is gone as soon as the call returns.
    EXPECT_FALSE(ui->HasUIForm(open));
}

// --- messages ---------------------------------------------------------------------------------
TEST_F(UIExtensionTest, AToastCarriesItsKeysAndLiesAboveTheToastBeforeIt) {
    UIExtension::ShowToast(ui, "金币不足！");
    Step(2);
    framework::UIForm* current = ui->GetUIGroup("Tips")->CurrentUIForm();
    ASSERT_NE(current, nullptr);
    UIParams* bag = static_cast<UIFormBase*>(current->Logic())->Params();
    EXPECT_EQ(bag->Get<std::string>("Text"), "金币不足！");
    // Get() is asked for the type the value was stored as: floats come wrapped in VarFloat, the
    // style as a plain uint32_t.
    EXPECT_FLOAT_EQ(bag->Get<VarFloat>("Duration").Value, 2.f);
    EXPECT_EQ(bag->Get<uint32_t>("Style"), static_cast<uint32_t>(UIExtension::ToastStyle::White));
    EXPECT_FLOAT_EQ(bag->Get<VarFloat>("FontSize").Value, 50.f);
    EXPECT_EQ(*bag->SortOrder, 310);

    // A font size of 0 means none given, so the key is left out of the bag. The sort order rises
    // from 310 to 311, which puts this toast above the first.
    UIExtension::ShowToast(ui, "+120", UIExtension::ToastStyle::Null, 1.f, 0.f);
    Step(2);
    UIFormBase* second = static_cast<UIFormBase*>(ui->GetUIGroup("Tips")->CurrentUIForm()->Logic());
    EXPECT_EQ(*second->Params()->SortOrder, 311);
    EXPECT_FALSE(second->Params()->Has("FontSize"));
    EXPECT_EQ(second->Params()->Get<uint32_t>("Style"), 5u);

    // An empty text shows nothing, so the group still holds the two toasts from before.
    UIExtension::ShowToast(ui, "");
    Step(2);
    EXPECT_EQ(ui->GetUIGroup("Tips")->UIFormCount(), 2);
}

TEST_F(UIExtensionTest, ADialogCarriesItsTextsAndOnlyTheActionsGiven) {
    std::vector<int> heard;
    // The empty braces are the negative action; it is left out of the bag instead of being stored
    // empty. The 42 is user data for the action.
    UIExtension::ShowDialog(
        ui, "提示", "要开启自动模式吗？", [&](const std::any& u) { heard.push_back(std::any_cast<int>(u)); }, {},
        "确定", "取消", std::any(42));
    Step(2);
    framework::UIForm* dialog = ui->GetUIGroup("Dialog")->CurrentUIForm();
    ASSERT_NE(dialog, nullptr);
    UIParams* bag = static_cast<UIFormBase*>(dialog->Logic())->Params();
    EXPECT_EQ(bag->Get<std::string>("Title"), "提示");
    EXPECT_EQ(bag->Get<std::string>("Content"), "要开启自动模式吗？");
    EXPECT_EQ(bag->Get<std::string>("PositiveText"), "确定");
    EXPECT_EQ(bag->Get<std::string>("NegativeText"), "取消");
    EXPECT_FALSE(bag->Has("NegativeAction"));
    // The bag holds a function without arguments, while the caller's takes a std::any. Running it
    // must therefore pass on the 42 given to ShowDialog.
    VarObject action = bag->Get("PositiveAction");
    auto* run = std::any_cast<std::function<void()>>(&action);
    ASSERT_NE(run, nullptr);
    (*run)();
    EXPECT_EQ(heard, (std::vector<int>{42}));
}

// --- coins ------------------------------------------------------------------------------------
TEST_F(UIExtensionTest, WithoutTheTopBarCoinsAreCreditedAtOnceAndNoneFly) {
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 120, -1, [&](int n) { credited.push_back(n); });
    // Checked before any frame is stepped: with no target to fly to, the credit comes within the
    // call itself, and in one sum.
    EXPECT_EQ(credited, (std::vector<int>{120}));
    Step(30);
    EXPECT_TRUE(TestCoin::opened.empty());
    EXPECT_EQ(Count(MusicNames::Coin), 1);
}

// One row of the split table: the reward, the coin count asked for, and the amounts expected on
// the coins in order of opening.
struct SplitCase {
    int amount;
    // With -1 ShowCoinEntities picks the count itself.
    int count;
    std::vector<int> shares;
};

class CoinSplitTest : public UIExtensionTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(CoinSplitTest, TheAmountIsSplitOverTheCoinsWithTheRemainderOnTheLast) {
    const SplitCase& c = GetParam();
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {1, -1, 0}, c.amount, c.count, [&](int n) { credited.push_back(n); });
    // One second, enough for the staggered coins to have opened; TestCoin doesn't land by itself,
    // so they are still there to inspect.
    Step(60);
    EXPECT_EQ(Amounts(), c.shares);
    const int coins = static_cast<int>(c.shares.size());
    const engine::Vector2 start = UIExtension::WorldToUILocalPosition({1, -1, 0});
    for (int i = 0; i < coins; ++i) {
        TestCoin* coin = TestCoin::opened[static_cast<size_t>(i)];
        // Coins start scattered around the reward's position, by up to 100 units on each axis.
        EXPECT_LE(std::abs(coin->start.x - start.x), 100.f);
        EXPECT_LE(std::abs(coin->start.y - start.y), 100.f);
        EXPECT_EQ(coin->target, UIExtension::GetCoinImageLocalPosition());
        EXPECT_FLOAT_EQ(coin->move, 0.8f);
        // Later coins wait less. With 7 coins the first has a base of 0.07 + 0.1 = 0.17 s and the
        // last 0.17 - 0.06 = 0.11 s; up to 0.2 s of scatter comes on top.
        const float base = coins * 0.01f + 0.1f - i * 0.01f;
        EXPECT_GE(coin->delay, base - 1e-4f);
        EXPECT_LE(coin->delay, base + 0.2f + 1e-4f);
    }
    EXPECT_TRUE(credited.empty()); // nothing landed yet
}

// Builds n - 1 equal shares and a last one. n must be at least 1, because n - 1 becomes an
// unsigned size. Shares(50, 2, 22) adds up to 49 * 2 + 22 = 120.
std::vector<int> Shares(int n, int each, int last) {
    std::vector<int> v(static_cast<size_t>(n - 1), each);
    v.push_back(last);
    return v;
}

// With the count left open, 7 gives 7 coins and 120 gives 50. There 120 / 50 is 2 with 20 over, so
// the last coin carries 22. With 3 over 5 coins the division gives 0 and the last coin carries the
// whole amount.
INSTANTIATE_TEST_SUITE_P(Table, CoinSplitTest,
                         ::testing::Values(SplitCase{7, -1, Shares(7, 1, 1)}, SplitCase{120, -1, Shares(50, 2, 22)},
                                           SplitCase{10, 3, Shares(3, 3, 4)}, SplitCase{3, 5, Shares(5, 0, 3)}));

TEST_F(UIExtensionTest, TheWholeAmountIsCreditedOnceWhenTheFirstCoinsLand) {
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 120, -1, [&](int n) { credited.push_back(n); });
    Step(60);
    ASSERT_EQ(TestCoin::opened.size(), 50u);
    // Out of order and together: the first landing credits the full 120, not that coin's share of
    // 2, and the other two add nothing.
    for (int i : {3, 0, 17}) TestCoin::opened[static_cast<size_t>(i)]->Land(); // three in one frame
    EXPECT_EQ(credited, (std::vector<int>{120}));
    // The three from above land a second time here, and the frames after that run past the
    // time-out; neither may credit again.
    for (TestCoin* c : TestCoin::opened) c->Land();
    Step(200);
    EXPECT_EQ(credited, (std::vector<int>{120}));
}

TEST_F(UIExtensionTest, NoCoinsAndNoCreditForNothing) {
    Open(UIViews::Topbar);
    int calls = 0;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 0, -1, [&](int) { ++calls; });
    Step(200);
    EXPECT_TRUE(TestCoin::opened.empty());
    // The callback isn't run at all, not even with 0.
    EXPECT_EQ(calls, 0);
}

TEST_F(UIExtensionTest, CoinsThatNeverOpenStillCreditTheRewardOnce) {
    // A coin asset that can't be read (the game ships a good one, found behind this).
    log.ExpectError("CoinUIForm.prefab");
    assets.Write("Prefabs/UI/CoinUIForm.prefab", "not a prefab");
    // The cache is cleared after the write, so the broken file is what gets read.
    engine::PrefabLoader::ClearCache();
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 30, 5, [&](int n) { credited.push_back(n); });
    Step(30); // every coin failed to load: the last failure credits
    EXPECT_EQ(credited, (std::vector<int>{30}));
    // Runs past the time-out, which must not pay a reward that the failures have already paid.
    Step(200);
    EXPECT_EQ(credited, (std::vector<int>{30}));
}

TEST_F(UIExtensionTest, CoinsClosedMidFlightStillCreditTheRewardOnce) {
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 40, 4, [&](int n) { credited.push_back(n); });
    // A third of a second: the four coins are open and none has landed.
    Step(20);
    ASSERT_EQ(TestCoin::opened.size(), 4u);
    ui->CloseAllLoadedUIForms(); // the way home closes everything
    Step(2);
    EXPECT_EQ(credited, (std::vector<int>{40}));
}

TEST_F(UIExtensionTest, AQuitMidFlightCreditsTheRewardOnceBeforeTheModelsSave) {
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 40, 4, [&](int n) { credited.push_back(n); });
    // A second reward in flight beside the first, to show that each is tracked by itself. Its
    // single coin carries 7 while the others carry 10, which is how the loop below finds it.
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 7, 1, [&](int n) { credited.push_back(n); });
    Step(20);
    ASSERT_EQ(TestCoin::opened.size(), 5u);
    for (TestCoin* c : TestCoin::opened)
        if (c->amount == 7) c->Land(); // the second reward is in already
    EXPECT_EQ(credited, (std::vector<int>{7}));
    UIExtension::CreditCoinsInFlight(); // what the exit sequence does first
    // Just the 40 is added, since the 7 was settled by its landing.
    EXPECT_EQ(credited, (std::vector<int>{7, 40}));
    for (TestCoin* c : TestCoin::opened) c->Land();
    Step(200);
    // A repeated call finds nothing left to credit, even after the late landings above.
    UIExtension::CreditCoinsInFlight();
    EXPECT_EQ(credited, (std::vector<int>{7, 40}));
}

TEST_F(UIExtensionTest, CoinsThatNeitherLandNorCloseCreditAtTheTimeOut) {
    Open(UIViews::Topbar);
    std::vector<int> credited;
    UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 40, 4, [&](int n) { credited.push_back(n); });
    Step(60); // 1 s: the last coin could still be on its way
    EXPECT_TRUE(credited.empty());
    Step(60); // at most 0.04 + 0.1 + 0.2 + 0.2 + 0.8 + 0.2 s after the start
    // The sum above is 1.54 s, so the credit falls between the checks at 1 s and at 2 s.
    EXPECT_EQ(credited, (std::vector<int>{40}));
}

// --- sprites and textures ---------------------------------------------------------------------
constexpr const char* kCoinSprite = "Assets/ZIVAvav/Sprites/Icons/coin.png";

TEST_F(UIExtensionTest, TwoRequestsForOneSpriteShareOneLoadAndBothAreAnswered) {
    std::vector<std::shared_ptr<engine::Sprite>> got;
    UIExtension::LoadSprite(ui, kCoinSprite, [&](auto s) { got.push_back(s); });
    UIExtension::LoadSprite(ui, kCoinSprite, [&](auto s) { got.push_back(s); });
    // The second request joins the load in progress instead of starting another.
    EXPECT_EQ(resource->LoadingAssetCount(), 1);
    EXPECT_TRUE(got.empty());
    Step(2);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    // Both callers hold the same sprite object, not two equal ones.
    EXPECT_EQ(got[0], got[1]);
    UIExtension::LoadSprite(ui, kCoinSprite, [&](auto s) { got.push_back(s); });
    ASSERT_EQ(got.size(), 3u); // cached: at once
    EXPECT_EQ(got[2], got[0]);
    EXPECT_EQ(UIExtension::PendingSpriteLoadCount(), 0u);
}

TEST_F(UIExtensionTest, AMissingSpriteAnswersEveryWaiterWithNone) {
    int answers = 0;
    auto none = [&](std::shared_ptr<engine::Sprite> s) {
        EXPECT_EQ(s, nullptr);
        ++answers;
    };
    UIExtension::LoadSprite(ui, "Assets/ZIVAvav/Sprites/gone.png", none);
    UIExtension::LoadSprite(ui, "Assets/ZIVAvav/Sprites/gone.png", none);
    // No Step() comes before this: a path that doesn't exist is answered within the call, and a
    // warning is logged for each request.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(
        log.Count("UIExtension.SetSprite()失败, 资源不存在:Assets/ZIVAvav/Sprites/gone.png", engine::LogLevel::Warning),
        2);
    UIExtension::LoadSprite(ui, "", none);
    EXPECT_EQ(answers, 3);
}

TEST_F(UIExtensionTest, AFailedSpriteLoadAnswersItsWaitersAndMayBeAskedAgain) {
    log.ExpectError("couldn't be decoded");
    // The file exists, so the request gets past the check for missing files and fails later, in
    // decoding. That is why the answers need a Step() here.
    assets.Write("Sprites/broken.png", "not a picture");
    int answers = 0;
    auto none = [&](std::shared_ptr<engine::Sprite> s) {
        EXPECT_EQ(s, nullptr);
        ++answers;
    };
    UIExtension::LoadSprite(ui, "Assets/ZIVAvav/Sprites/broken.png", none);
    UIExtension::LoadSprite(ui, "Assets/ZIVAvav/Sprites/broken.png", none);
    Step(2);
    EXPECT_EQ(answers, 2);
    // The failed load must leave no entry behind, or the next request would wait on a load that
    // has already ended.
    EXPECT_EQ(UIExtension::PendingSpriteLoadCount(), 0u);
    UIExtension::LoadSprite(ui, "Assets/ZIVAvav/Sprites/broken.png", none);
    EXPECT_EQ(resource->LoadingAssetCount(), 1); // a new load, not a waiter left behind
    Step(2);
    EXPECT_EQ(answers, 3);
}

TEST_F(UIExtensionTest, SetSpritePutsTheSpriteIntoTheImageAtItsOwnSize) {
    // Made with a rect transform, since the test reads the size from it afterwards.
    engine::GameObject* g =
        engine::GameObject::Create("Icon", canvas->GetTransform(), engine::GameObject::TransformKind::Rect);
    auto* image = g->AddComponent<engine::Image>();
    // The path is shorter than the ones given to LoadSprite, and the last argument asks for the
    // sprite's own size.
    UIExtension::SetSprite(image, "Icons/coin.png", true);
    Step(2);
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(g->GetRectTransform()->SizeDelta().x, image->GetSprite()->rect.width);
}

TEST_F(UIExtensionTest, AMissingTextureStillAnswersWithNone) {
    int answers = 0;
    UIExtension::LoadTexture(ui, "Assets/ZIVAvav/Textures/dirt.png", [&](std::shared_ptr<engine::Texture2D> t) {
        EXPECT_EQ(t, nullptr);
        ++answers;
    });
    // Answered within the call, as for a missing sprite.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(log.Count("UIExtension.LoadTexture()失败, 资源不存在:Assets/ZIVAvav/Textures/dirt.png",
                        engine::LogLevel::Warning),
              1);
    std::shared_ptr<engine::Texture2D> loaded;
    // The sprite's picture can also be loaded as a plain texture; `loaded` is filled in during the
    // frames that follow.
    UIExtension::LoadTexture(ui, kCoinSprite, [&](std::shared_ptr<engine::Texture2D> t) { loaded = t; });
    Step(2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(loaded->Width(), 0);
}

} // namespace
