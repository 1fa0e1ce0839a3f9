/*
 * Applies the developer keys, first by calling DeveloperKeys directly and then through the level's
 * input, and checks the models they change. A fixed clock stands behind the dates, so the expected
 * sign-in days can be worked out beforehand. The reset is tried on three small stored models, one
 * of which fails, because it has to carry on past a failure and still clear the scene items and
 * the charms. The painted-egg event of key 0 is queued and is heard after the next step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/LocalDateTime.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/ModelClock.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "engine/platform/Input.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/level/DeveloperKeys.h"

using data::LocalDateTime;
using playfield::DeveloperKeys;
using Key = playfield::DeveloperKeys::Key;

namespace {

// Three stored models for the reset walk; the second can't even be made.
class FakeModelA : public data::DataModelStorageBase {
public:
    // The two classes derived from this one pass the same storage name. The reset tells them apart
    // by the name and type in its list.
    FakeModelA() : DataModelStorageBase("FakeModelA") {}
    int32_t value = 0;

protected:
    // A reset brings value back to 1, so the test writes 5 and 6 first to see that this ran.
    void OnInitialDataModel() override { value = 1; }
    // One field list serves both writing and reading, so the two can't drift apart.
    static constexpr auto SaveFields() { return std::tuple{data::save::Member("value", &FakeModelA::value)}; }
    void WriteSave(data::save::Writer& w) const override { data::save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const data::save::Json& j) override { data::save::ReadObject(j, *this, SaveFields()); }
};
class FakeModelBroken : public FakeModelA {
protected:
    void OnInitialDataModel() override { throw std::runtime_error("the disk is on fire"); }
};
// Comes after the failing model in the list, to show that the walk gets this far.
class FakeModelC : public FakeModelA {};

class DeveloperKeysTest : public playfield_test::LevelTest {
protected:
    DeveloperKeysTest() {
        // 10 March 2025, 15:30 UTC.
        now =
            std::chrono::sys_days{std::chrono::year{2025} / 3 / 10} + std::chrono::hours{15} + std::chrono::minutes{30};
        // The source captures this, so the destructor has to take it out again before now is gone.
        data::ModelClock::SetSource([this] { return now; });
    }
    ~DeveloperKeysTest() override { data::ModelClock::SetSource(nullptr); }

    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }
    data::SignInRewardDataModel* SignIn() { return registry->GetOrCreate<data::SignInRewardDataModel>(); }
    // Today's local midnight less whole days of 86400 seconds. With a local date of 10 March,
    // Midnight(2) is 8 March 00:00. The expected texts are built from it because the local date
    // depends on the machine's time zone.
    static LocalDateTime Midnight(int daysBack) {
        return data::ModelClock::LocalNow().Date().AddSeconds(-86400.0 * daysBack);
    }

    std::chrono::system_clock::time_point now;
};

TEST_F(DeveloperKeysTest, EachKeyChangesItsCounter) {
    struct Case {
        Key key;
        int32_t coins, fishFood;
    };
    EXPECT_FALSE(registry->GetOrCreate<data::GameProgressDataModel>()->IsWorkIngCatUnlocked());
    for (Case c : {Case{Key::A, 100, 0}, Case{Key::B, 1, 0}, Case{Key::D, 10000, 0}, Case{Key::E, 0, 10}}) {
        // Both counters are set back for each case so that gains don't add up: D ends at 10007
        // coins, and E at 12 fish food with the coins still at 7.
        Player()->SetCoins(7);
        Player()->SetFishFood(2);
        DeveloperKeys::Apply(c.key);
        EXPECT_EQ(Player()->Coins(), 7 + c.coins);
        EXPECT_EQ(Player()->FishFood(), 2 + c.fishFood);
    }
    // Through the coin rules: the coins of D unlocked what they reached.
    EXPECT_TRUE(registry->GetOrCreate<data::GameProgressDataModel>()->IsWorkIngCatUnlocked());

    SignIn();
    DeveloperKeys::Apply(Key::Digit2);
    DeveloperKeys::Apply(Key::Digit2);
    // Each press adds 60 seconds, and the message with a total of 2 minutes belongs to the second
    // press.
    EXPECT_FLOAT_EQ(SignIn()->TotalOnlineTime(), 120.f);
    EXPECT_EQ(log.Count("测试：已增加1分钟在线时间，当前总在线时间：2分钟"), 1);
    DeveloperKeys::Apply(Key::Digit0);
    EXPECT_EQ(log.Count("测试：已手动触发金蛋池刷新（按键0）"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(),
                         playfield_test::HeardEvent{shell::GameplayEventType::Custom, "PaintedEggsCountChanged"}),
              0)
        << "queued";
    Step();
    EXPECT_EQ(std::count(heard.begin(), heard.end(),
                         playfield_test::HeardEvent{shell::GameplayEventType::Custom, "PaintedEggsCountChanged"}),
              1);
}

TEST_F(DeveloperKeysTest, KeyOneMovesTheSignInStartADayBackInTheSavedDateForm) {
    struct Case {
        std::string saved;
        std::string expected; // the stored text afterwards
        int dayAfter;
        const char* line;
    };
    // The start day counts as day 1, so with a local date of 10 March a start on the 8th makes
    // today day 3. Key 1 moves the start to the 7th, still at 09:00, and today becomes day 4.
    const std::string threeDaysAgo = Midnight(2).AddSeconds(9 * 3600).ToText(); // today is day 3
    const std::vector<Case> cases = {
        {"", Midnight(1).ToText(), 2, "测试：初始化开始日期为昨天，今天是第2天"},
        {threeDaysAgo, Midnight(3).AddSeconds(9 * 3600).ToText(), 4, "测试：时间推进一天，从第3天推进到第4天"},
        {"2025-03-08 09:00", Midnight(1).ToText(), 2, "测试：解析开始日期失败，重置为昨天"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // Cleared for each case because the count below expects one message. After the loop the
        // log therefore holds the last case alone.
        log.Clear();
        SignIn()->SetSignInStartDate(c.saved);
        DeveloperKeys::Apply(Key::Digit1);
        EXPECT_EQ(SignIn()->SignInStartDate(), c.expected);
        EXPECT_TRUE(LocalDateTime::Parse(SignIn()->SignInStartDate())) << "the models read it back";
        EXPECT_EQ(SignIn()->GetTodaySignInDay(), c.dayAfter);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_NE(settings->GetString("SignInRewardDataModel").find(c.expected), std::string::npos) << "saved";
    }
    EXPECT_EQ(log.Count("测试：解析开始日期失败，重置为昨天", engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count("测试：当前是第2天"), 1);
}

TEST_F(DeveloperKeysTest, KeyCResetsEveryModelItCanAndGoesOnPastOneThatFails) {
    log.ExpectError("清空数据模型 FakeModelBroken 时出错: the disk is on fire");
    auto* a = registry->GetOrCreate<FakeModelA>();
    auto* c = registry->GetOrCreate<FakeModelC>();
    a->value = 5;
    c->value = 6;
    // Scene items and charms aren't in the list passed below, so finding them empty afterwards
    // shows that the reset clears them in addition to it.
    Items()->AddPlate({1, 1, 0}, {}, 0, 0);
    registry->GetOrCreate<data::LuckyCharmsDataModel>()->ActivateCharm(1, "Green", 5, 60.f,
                                                                       data::LuckyCharmQuality::Green);
    const std::vector<data::StoredModelType> types = {{"FakeModelA", shell::DataModelType::Of<FakeModelA>()},
                                                      {"FakeModelBroken", shell::DataModelType::Of<FakeModelBroken>()},
                                                      {"FakeModelC", shell::DataModelType::Of<FakeModelC>()}};
    DeveloperKeys::ResetAllDataModels(types);
    // Both pointers were taken before the reset, so these checks also require that models are
    // reset in place and not replaced.
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(c->value, 1);
    EXPECT_EQ(log.Count("找到 3 个数据模型类型"), 1);
    EXPECT_EQ(log.Count("已清空数据模型: FakeModelA"), 1);
    EXPECT_EQ(log.Count("已清空数据模型: FakeModelC"), 1);
    EXPECT_EQ(log.Count("清空数据模型 FakeModelBroken 时出错: the disk is on fire", engine::LogLevel::Error), 1);
    EXPECT_TRUE(Items()->SceneItems().empty());
    EXPECT_TRUE(registry->GetOrCreate<data::LuckyCharmsDataModel>()->GetActiveCharms().empty());
    EXPECT_EQ(log.Count("所有数据模型已清空并重置"), 1);
}

TEST_F(DeveloperKeysTest, TheLevelReadsTheKeysEachFrameAndKeyCLetsTheTableRestoreAgain) {
    playfield::LevelEntity* level = ShowLevel();
    ASSERT_NE(level, nullptr);
    Player()->SetCoins(0);
    if (!playfield::LevelEntity::kDeveloperKeysBuiltIn) {
        // A build for players: the keys do nothing.
        KeyDown(engine::KeyCode::D);
        Step();
        KeyUp(engine::KeyCode::D);
        Step();
        EXPECT_EQ(Player()->Coins(), 0);
        return;
    }
    // Both keys go down in the same frame, giving 100 + 10000 coins. The step after the release
    // must add nothing.
    KeyDown(engine::KeyCode::A);
    KeyDown(engine::KeyCode::D);
    Step();
    KeyUp(engine::KeyCode::A);
    KeyUp(engine::KeyCode::D);
    Step();
    EXPECT_EQ(Player()->Coins(), 10100);
    KeyDown(engine::KeyCode::Keypad2);
    Step();
    KeyUp(engine::KeyCode::Keypad2);
    Step();
    EXPECT_FLOAT_EQ(SignIn()->TotalOnlineTime(), 60.f);

    // Gives the reset a scene record and a spawn count to clear, while the shown entity has to
    // stay.
    level->SpawnLottery("RedLottery");
    Settle();
    KeyDown(engine::KeyCode::C);
    Step();
    KeyUp(engine::KeyCode::C);
    Step();
    EXPECT_EQ(Player()->Coins(), 20) << "the starting coins again";
    EXPECT_TRUE(Items()->SceneItems().empty());
    EXPECT_EQ(level->TotalSpawnedLotteries(), 0);
    EXPECT_FALSE(level->SceneItemsLoaded());
    EXPECT_EQ(log.Count("已清空所有数据模型"), 1);
    EXPECT_EQ(Shown<playfield::LotteryEntity>().size(), 1u) << "what lies on the table stays";
}

} // namespace
