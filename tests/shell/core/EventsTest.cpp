/*
 * Checks how the shell's event records travel through the event component and what happens to them
 * and their parameter bags afterwards. A record owns the bag it is created with, so releasing the
 * record releases the bag too. Fire queues a record until the next update, while FireNow delivers
 * it before returning. The remaining tests build records directly, without firing them, to check
 * command parsing, the state after a release, and the names of event types.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/event/EventHandler.h"
#include "framework/reference/ReferencePool.h"
#include "shell/events/GFEventArgs.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/events/PlayerDataChangedEventArgs.h"
#include "shell/params/RefParams.h"
#include "support/ShellTestSupport.h"

using framework::ReferencePool;
using shell::GameplayCommands;
using shell::GameplayEventArgs;
using shell::GameplayEventType;
using shell::GameplayKeys;
using shell::RefParams;

namespace {

class EventsTest : public shell_test::ShellTest {
protected:
    EventsTest() { BuildRoot(); }
};

TEST_F(EventsTest, AQueuedCustomEventsBagIsReadableInTheHandlerAndGoneAfterwards) {
    // These variables outlive the handler because the bag does not: its contents are gone once the
    // event has been delivered, so the handler copies out what the test checks later.
    std::string lottery;
    int32_t bagId = 0;
    int calls = 0;
    framework::EventHandler handler([&](const void*, const framework::GameEventArgs& e) {
        ++calls;
        std::string cmd;
        // A failed ASSERT inside a lambda leaves only the lambda, so the test body carries on and
        // the later checks on the copied values fail as well.
        ASSERT_TRUE(GameplayEventArgs::TryGetCommand(e, cmd));
        EXPECT_EQ(cmd, GameplayCommands::SpawnLottery);
        const RefParams* bag = GameplayEventArgs::CustomParams(e);
        lottery = bag->Get<std::string>(GameplayKeys::P_LotteryType);
        bagId = bag->Id();
    });
    events->Subscribe(GameplayEventArgs::EventId(), handler);

    // Both counts are taken before the bag and the record exist. Finding the same numbers at the
    // end shows that both went back to their pools.
    const int bagsInUse = ReferencePool::GetInfo<RefParams>().UsingCount;
    const int recordsInUse = ReferencePool::GetInfo<GameplayEventArgs>().UsingCount;
    RefParams* bag = RefParams::Create();
    bag->Set(GameplayKeys::P_Cmd, GameplayCommands::SpawnLottery);
    bag->Set(GameplayKeys::P_LotteryType, "RedLottery");
    events->Fire(this, GameplayEventArgs::Create(GameplayEventType::Custom, bag));
    EXPECT_EQ(calls, 0); // queued until the next update

    // The update delivers the queued record and then gives it back along with its bag.
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lottery, "RedLottery");
    // The lookup goes through the id saved in the handler, which shows that the bag's values were
    // removed from the variable pool and not merely detached from the record.
    EXPECT_FALSE(pool->HasVariable(bagId, GameplayKeys::P_Cmd));
    EXPECT_FALSE(pool->HasVariable(bagId, GameplayKeys::P_LotteryType));
    EXPECT_EQ(ReferencePool::GetInfo<RefParams>().UsingCount, bagsInUse);
    EXPECT_EQ(ReferencePool::GetInfo<GameplayEventArgs>().UsingCount, recordsInUse);
}

TEST_F(EventsTest, FireNowDeliversTheQuitEventBeforeItReturns) {
    int quits = 0;
    framework::EventHandler handler([&](const void*, const framework::GameEventArgs& e) {
        // The handler gets the base type. The pointer form of dynamic_cast gives null for a
        // different record type, where the reference form would throw.
        auto* q = dynamic_cast<const shell::GFEventArgs*>(&e);
        if (q && q->EventType() == shell::GFEventType::ApplicationQuit) ++quits;
    });
    events->Subscribe(shell::GFEventArgs::EventId(), handler);
    events->FireNow(this, shell::GFEventArgs::Create(shell::GFEventType::ApplicationQuit));
    EXPECT_EQ(quits, 1);
}

// What a Custom handler sees for each shape of event.
TEST_F(EventsTest, CommandsAreReadOnlyFromCustomEventsWithATextCmd) {
    struct Case {
        const char* name;
        GameplayEventType type;
        bool withBag;
        // A plain function pointer is enough because the lambdas in the table capture nothing. It
        // is null for the case without a bag.
        void (*fill)(RefParams&);
        bool isCommand;
        const char* lotteryType; // what a SpawnLottery handler would spawn
    };
    const Case cases[] = {
        {"no bag", GameplayEventType::Custom, false, nullptr, false, nullptr},
        {"no Cmd", GameplayEventType::Custom, true, [](RefParams& b) { b.Set("AuctionItemUnlocked", 3); }, false,
         nullptr},
        {"Cmd of another kind", GameplayEventType::Custom, true, [](RefParams& b) { b.Set("Cmd", 1); }, false, nullptr},
        {"another type", GameplayEventType::GameOver, true, [](RefParams& b) { b.Set("Cmd", "SpawnLottery"); }, false,
         nullptr},
        {"lottery without a type", GameplayEventType::Custom, true, [](RefParams& b) { b.Set("Cmd", "SpawnLottery"); },
         true, "GreenLottery"},
        {"yellow lottery", GameplayEventType::Custom, true,
         [](RefParams& b) {
             b.Set("Cmd", "SpawnLottery");
             b.Set("LotteryType", "YellowLottery");
         },
         true, "YellowLottery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefParams* bag = nullptr;
        if (c.withBag) {
            bag = RefParams::Create();
            if (c.fill) c.fill(*bag);
        }
        GameplayEventArgs* e = GameplayEventArgs::Create(c.type, bag);
        // Starts out non-empty so that the check for an empty text proves TryGetCommand clears its
        // output when it finds no command, instead of leaving the caller's old value.
        std::string cmd = "stale";
        EXPECT_EQ(GameplayEventArgs::TryGetCommand(*e, cmd), c.isCommand);
        if (c.isCommand) {
            EXPECT_EQ(cmd, "SpawnLottery");
            // Reads the lottery type the way a handler would, with the default as fallback: a bag
            // holding only Cmd yields "GreenLottery", one that names "YellowLottery" yields that.
            const RefParams* p = GameplayEventArgs::CustomParams(*e);
            EXPECT_EQ(p->Get<std::string>(GameplayKeys::P_LotteryType, std::string(GameplayKeys::kDefaultLotteryType)),
                      c.lotteryType);
        } else {
            EXPECT_TRUE(cmd.empty());
        }
        // These records are not handed to the event component, so the test has to release each one
        // itself, which also gives back the bag made for that case.
        ReferencePool::Release(e);
    }
}

TEST_F(EventsTest, RecordsClearBackToTheirFreshStateAndHaveDistinctIds) {
    auto* change = shell::PlayerDataChangedEventArgs::Create(shell::PlayerDataType::FishFood, 3, 8);
    EXPECT_EQ(change->DataType(), shell::PlayerDataType::FishFood);
    EXPECT_EQ(change->OldValue(), 3);
    EXPECT_EQ(change->Value(), 8);
    ReferencePool::Release(change);
    // Reading after the release works because the pool keeps the object. Coins, 0 and 0 are the
    // cleared values, so the next user of the record does not see FishFood, 3 and 8.
    EXPECT_EQ(change->DataType(), shell::PlayerDataType::Coins);
    EXPECT_EQ(change->OldValue(), 0);
    EXPECT_EQ(change->Value(), 0);

    RefParams* bag = RefParams::Create();
    auto* gameplay = GameplayEventArgs::Create(GameplayEventType::Custom, bag);
    // The count already includes the bag created above, so a release that also frees the bag
    // lowers it by exactly one.
    const int bagsInUse = ReferencePool::GetInfo<RefParams>().UsingCount;
    ReferencePool::Release(gameplay);
    EXPECT_EQ(gameplay->Params(), nullptr);
    EXPECT_EQ(ReferencePool::GetInfo<RefParams>().UsingCount, bagsInUse - 1); // the record released its bag

    // The payload is an arbitrary value; what matters is that the record holds something before
    // the release and nothing after it.
    auto* quit = shell::GFEventArgs::Create(shell::GFEventType::ApplicationQuit, std::any(5));
    EXPECT_TRUE(quit->UserData().has_value());
    ReferencePool::Release(quit);
    EXPECT_FALSE(quit->UserData().has_value());

    // A set drops duplicates, so it has three entries only if the three event ids all differ.
    // Equal ids would send one record type to another type's subscribers.
    const std::set<int> ids = {GameplayEventArgs::EventId(), shell::PlayerDataChangedEventArgs::EventId(),
                               shell::GFEventArgs::EventId()};
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(EventsTest, TheGuideMatchesEventTypesByTheirMemberNames) {
    EXPECT_EQ(EnumMemberName(GameplayEventType::PlateSpawned), "PlateSpawned");
    EXPECT_EQ(EnumMemberName(GameplayEventType::PlateCleaned), "PlateCleaned");
    EXPECT_EQ(EnumMemberName(GameplayEventType::Custom), "Custom");
    EXPECT_EQ(EnumMemberName(GameplayEventType::WorkerCatSpawned), "WorkerCatSpawned");
    // A number without a named member gives an empty text, so a match by name cannot succeed on it
    // by accident.
    EXPECT_EQ(EnumMemberName(static_cast<GameplayEventType>(7)), "");
}

} // namespace
