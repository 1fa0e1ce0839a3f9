/*
 * Checks the path of a gameplay command from the Fire helpers through the event queue to a
 * subscriber. The fixture subscribes once in its constructor and copies what the readers return
 * into its fields, since the argument bag goes back to its pool after delivery. Each test fires,
 * calls Step to run an update, then reads those fields and the inherited record of heard events.
 * Pool usage counts show that bags and event objects are returned, including when no event
 * component exists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/reference/ReferencePool.h"
#include "playfield/events/GameplayCommands.h"
#include "shell/params/RefParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "support/PlayfieldTestSupport.h"

using playfield::GameplayCommands;
using shell::GameplayEventType;
using shell::GameplayKeys;

namespace {

class GameplayCommandsTest : public playfield_test::PlayfieldTest {
protected:
    GameplayCommandsTest() {
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          framework::EventHandler([this](const void*, const framework::GameEventArgs& e) {
                              // Null for an event that carries no bag; the fields below then keep
                              // the values of the previous event.
                              const shell::RefParams* bag = shell::GameplayEventArgs::CustomParams(e);
                              if (bag) {
                                  // Kept because the bag is released after delivery, while the
                                  // pool can still be asked by id whether any values remain.
                                  lastBagId = bag->Id();
                                  lotteryType = GameplayCommands::LotteryTypeOf(*bag);
                                  useAd = GameplayCommands::UseAdOf(*bag);
                                  isFree = GameplayCommands::IsFreeOf(*bag);
                                  isConfirmed = GameplayCommands::IsConfirmedOf(*bag);
                              }
                              // Assigned on each event, so an event without this key resets the
                              // field to empty.
                              unlockIndex = GameplayCommands::KeyNamedValue(e, "UnlockIndex");
                          }));
    }
    int lastBagId = 0;
    std::string lotteryType;
    // These start as true, the opposite of the defaults read from an empty bag, so a false later
    // on proves that the handler wrote it.
    bool useAd = true, isFree = true, isConfirmed = true;
    std::optional<int32_t> unlockIndex;
};

TEST_F(GameplayCommandsTest, ACommandArrivesAtTheNextUpdateAndItsBagGoesBackEmpty) {
    ASSERT_TRUE(GameplayCommands::FireCommand(
        this, "SpawnLottery", [](shell::RefParams& bag) { bag.Set(GameplayKeys::P_LotteryType, "RedLottery"); }));
    EXPECT_TRUE(heard.empty()) << "queued, not delivered inside the call";
    // Taken before Step, while the queued event still holds its bag.
    const int bagsInUse = framework::ReferencePool::GetInfo<shell::RefParams>().UsingCount;
    EXPECT_EQ(bagsInUse, 1);
    Step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (playfield_test::HeardEvent{GameplayEventType::Custom, "SpawnLottery"}));
    EXPECT_EQ(lotteryType, "RedLottery");
    EXPECT_EQ(framework::ReferencePool::GetInfo<shell::RefParams>().UsingCount, 0);
    EXPECT_EQ(framework::ReferencePool::GetInfo<shell::GameplayEventArgs>().UsingCount, 0);
    EXPECT_EQ(pool->VariableCount(lastBagId), 0u) << "the bag's values left the variable pool";
}

TEST_F(GameplayCommandsTest, ArgumentsThatAreAbsentReadAsTheirDefaults) {
    GameplayCommands::FireCommand(this, "SpawnLottery");
    Step();
    EXPECT_EQ(lotteryType, "GreenLottery");
    EXPECT_FALSE(useAd);
    EXPECT_FALSE(isFree);
    EXPECT_FALSE(isConfirmed);

    // A key of another kind is not the argument either.
    GameplayCommands::FireCommand(this, "FeedWorkerCat", [](shell::RefParams& bag) { bag.Set<int32_t>("UseAd", 1); });
    // The int32 value 1 is not converted to a bool: the reader finds no bool under the key and
    // gives false.
    Step();
    EXPECT_FALSE(useAd);
    GameplayCommands::FireCommand(this, "FeedWorkerCat", [](shell::RefParams& bag) { bag.Set("UseAd", true); });
    Step();
    EXPECT_TRUE(useAd);
}

TEST_F(GameplayCommandsTest, AKeyNamedEventCarriesOneIntAndNoCommand) {
    GameplayCommands::FireKeyNamed(GameplayCommands::EventIdSender(), "UnlockIndex", 3);
    Step();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].cmd, "") << "no Cmd";
    ASSERT_TRUE(unlockIndex);
    EXPECT_EQ(*unlockIndex, 3);

    // A Custom event with neither Cmd nor a known key means nothing to anyone.
    auto* bag = shell::RefParams::Create();
    bag->Set<int32_t>("SomethingElse", 9);
    // Built by hand so that the bag holds just an unrelated key.
    events->Fire(this, shell::GameplayEventArgs::Create(GameplayEventType::Custom, bag));
    Step();
    // It held 3 from the event before, so being empty shows that the handler ran and found
    // nothing.
    EXPECT_FALSE(unlockIndex);
    EXPECT_EQ(heard.back().cmd, "");
}

TEST_F(GameplayCommandsTest, TypedEventsHaveNoBagAndKeepTheirNames) {
    GameplayCommands::FireTyped(this, GameplayEventType::PlateSpawned);
    Step();
    EXPECT_EQ(heard.back(), (playfield_test::HeardEvent{GameplayEventType::PlateSpawned, ""}));
    EXPECT_EQ(shell::EnumMemberName(GameplayEventType::WorkerCatSpawned), "WorkerCatSpawned");
    EXPECT_EQ(shell::EnumMemberName(GameplayEventType::GameOver), "GameOver");
}

TEST_F(GameplayCommandsTest, WithoutAnEventComponentTheEventIsDroppedAndNothingLeaks) {
    // The component goes with its object, so events must not be used in the rest of this test.
    engine::GameObject::DestroyImmediate(events->GetGameObject());
    log.ExpectError("No event component");
    EXPECT_FALSE(GameplayCommands::FireCommand(this, "SpawnPlate"));
    EXPECT_EQ(log.Count("No event component: the gameplay event 'SpawnPlate' is dropped.", engine::LogLevel::Error), 1);
    // Holds whether the dropped command never took a bag or gave it back.
    EXPECT_EQ(framework::ReferencePool::GetInfo<shell::RefParams>().UsingCount, 0);
    EXPECT_FALSE(GameplayCommands::FireTyped(this, GameplayEventType::PlateCleaned));
}

} // namespace
