/*
 * Tests the event component's two ways of delivery: Fire queues a record for the next update,
 * FireNow calls the handlers at once. Records come from the ReferencePool and go back to it after
 * delivery or when the component is destroyed, so several tests compare pool counts before and
 * after. The others pin down what counts as the same handler, and what happens when handlers
 * unsubscribe, throw or lose their target, or when events are fired from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/event/EventComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::EventComponent;
using framework::EventHandler;
using framework::GameEventArgs;
using framework::ReferencePool;

namespace {

class PingEventArgs : public framework::GameEventArgsOf<PingEventArgs> {
public:
    int Value = 0;
    std::string Note;
    // Every field has to be reset here: the pool hands the same object out again, and anything
    // left over would turn up in a later event.
    void Clear() override {
        Value = 0;
        Note.clear();
    }
};

// Exists to have a second event id; no test fires it.
class OtherEventArgs : public framework::GameEventArgsOf<OtherEventArgs> {
public:
    void Clear() override {}
};

// The caller gives the record away by firing it and must not release it, since the event component
// does so after delivery.
PingEventArgs* Ping(int value) {
    auto* e = ReferencePool::Acquire<PingEventArgs>();
    e->Value = value;
    return e;
}

class EventComponentTest : public testing_support::EngineTest {
protected:
    EventComponentTest() { events = framework_test::AddOnChild<EventComponent>(framework_test::MakeRoot(), "Event"); }

    // Records the values it receives.
    EventHandler Recorder(std::vector<int>& into) {
        // Holds the vector by reference, so it must live as long as events can arrive. The cast is
        // valid just for subscriptions to the PingEventArgs id.
        return EventHandler([&into](const void*, const GameEventArgs& e) {
            into.push_back(static_cast<const PingEventArgs&>(e).Value);
        });
    }

    EventComponent* events = nullptr;
};

TEST_F(EventComponentTest, EveryRecordTypeHasItsOwnFixedId) {
    EXPECT_NE(PingEventArgs::EventId(), OtherEventArgs::EventId());
    EXPECT_EQ(PingEventArgs::EventId(), PingEventArgs::EventId());
    PingEventArgs e;
    EXPECT_EQ(e.Id(), PingEventArgs::EventId());
}

TEST_F(EventComponentTest, QueuedEventsArriveAtTheNextUpdateAndImmediateOnesAtOnce) {
    std::vector<int> got;
    ASSERT_TRUE(events->Subscribe(PingEventArgs::EventId(), Recorder(got)));

    events->Fire(this, Ping(1));
    events->Fire(this, Ping(2));
    EXPECT_TRUE(got.empty());
    events->FireNow(this, Ping(3));
    // The immediate event overtakes the two that were queued before it.
    EXPECT_EQ(got, (std::vector<int>{3}));

    Step();
    EXPECT_EQ(got, (std::vector<int>{3, 1, 2})); // queued ones in firing order
    Step();
    EXPECT_EQ(got.size(), 3u); // delivered once
}

TEST_F(EventComponentTest, EventFiredWhileDeliveringWaitsForTheNextUpdate) {
    std::vector<int> got;
    events->Subscribe(PingEventArgs::EventId(), EventHandler([&](const void*, const GameEventArgs& e) {
                          int v = static_cast<const PingEventArgs&>(e).Value;
                          got.push_back(v);
                          // Each delivery queues a follow-up until the value reaches 3. If the
                          // update also drained events added while it runs, all three would arrive
                          // in the first Step.
                          if (v < 3) events->Fire(nullptr, Ping(v + 1));
                      }));
    events->Fire(nullptr, Ping(1));
    Step();
    EXPECT_EQ(got, (std::vector<int>{1}));
    Step();
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    Step();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(EventComponentTest, UnsubscribingAnUnknownHandlerIsHarmlessAndReturnsFalse) {
    std::vector<int> got;
    EventHandler kept = Recorder(got);
    // Built the same way and writing to the same vector, yet a different handler: handlers made
    // from lambdas match by the object they were copied from, not by what they do.
    EventHandler stranger = Recorder(got);
    events->Subscribe(PingEventArgs::EventId(), kept);

    EXPECT_FALSE(events->Unsubscribe(PingEventArgs::EventId(), stranger));
    EXPECT_FALSE(events->Unsubscribe(OtherEventArgs::EventId(), kept)); // another event id
    EXPECT_FALSE(events->Unsubscribe(12345, kept));                     // an id nobody uses
    EXPECT_EQ(events->Count(PingEventArgs::EventId()), 1);

    events->FireNow(nullptr, Ping(7));
    EXPECT_EQ(got, (std::vector<int>{7}));
    EXPECT_TRUE(events->Unsubscribe(PingEventArgs::EventId(), kept));
    EXPECT_FALSE(events->Unsubscribe(PingEventArgs::EventId(), kept)); // twice
}

struct Listener {
    std::vector<int> got;
    void OnPing(const void*, const GameEventArgs& e) { got.push_back(static_cast<const PingEventArgs&>(e).Value); }
};

TEST_F(EventComponentTest, BoundMethodsAreTheSameHandlerEachTimeTheyAreBound) {
    // Plain objects, not components. The same method bound to a and to b gives two different
    // handlers, while binding it to a again gives an equal one, so no handler has to be stored for
    // unsubscribing.
    Listener a, b;
    int id = PingEventArgs::EventId();
    ASSERT_TRUE(events->Subscribe(id, EventHandler::Bind<&Listener::OnPing>(&a)));
    EXPECT_FALSE(events->Subscribe(id, EventHandler::Bind<&Listener::OnPing>(&a))); // not twice
    log.ExpectError("already has this handler");
    ASSERT_TRUE(events->Subscribe(id, EventHandler::Bind<&Listener::OnPing>(&b)));
    EXPECT_TRUE(events->Check(id, EventHandler::Bind<&Listener::OnPing>(&a)));

    EXPECT_TRUE(events->Unsubscribe(id, EventHandler::Bind<&Listener::OnPing>(&a)));
    events->FireNow(nullptr, Ping(5));
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, (std::vector<int>{5}));
}

TEST_F(EventComponentTest, HandlerUnsubscribedDuringDeliveryIsNotCalled) {
    std::vector<int> second;
    EventHandler secondHandler = Recorder(second);
    int id = PingEventArgs::EventId();
    // Subscribed first so that it runs first. It removes the second handler while the same event
    // is being delivered, so the removal must take effect at once and not from the next event on.
    events->Subscribe(id,
                      EventHandler([&](const void*, const GameEventArgs&) { events->Unsubscribe(id, secondHandler); }));
    events->Subscribe(id, secondHandler);
    events->FireNow(nullptr, Ping(1));
    EXPECT_TRUE(second.empty());
}

TEST_F(EventComponentTest, RecordsGoBackToThePoolClearedAfterDelivery) {
    auto before = ReferencePool::GetInfo<PingEventArgs>();
    std::string seenNote;
    events->Subscribe(PingEventArgs::EventId(), EventHandler([&](const void*, const GameEventArgs& e) {
                          seenNote = static_cast<const PingEventArgs&>(e).Note;
                      }));
    PingEventArgs* e = Ping(1);
    e->Note = "hello";
    events->Fire(nullptr, e);
    // The record stays in use while it waits in the queue; it is released after the handlers have
    // run.
    EXPECT_EQ(ReferencePool::GetInfo<PingEventArgs>().UsingCount, before.UsingCount + 1);
    Step();
    EXPECT_EQ(seenNote, "hello");
    auto after = ReferencePool::GetInfo<PingEventArgs>();
    EXPECT_EQ(after.UsingCount, before.UsingCount);
    EXPECT_EQ(after.ReleaseCount, before.ReleaseCount + 1);
    // The next record is the same object, reset.
    PingEventArgs* again = ReferencePool::Acquire<PingEventArgs>();
    // e is compared as an address only; its contents belonged to the pool from the moment it was
    // released.
    EXPECT_EQ(again, e);
    EXPECT_TRUE(again->Note.empty());
    EXPECT_EQ(again->Value, 0);
    ReferencePool::Release(again);
}

TEST_F(EventComponentTest, RecordNotFromThePoolIsRefused) {
    // Not acquired from the pool, so the component could not give it back afterwards. Both this
    // and a null record must throw before anything is queued.
    PingEventArgs onStack;
    EXPECT_THROW(events->Fire(nullptr, &onStack), framework::FrameworkError);
    EXPECT_THROW(events->FireNow(nullptr, nullptr), framework::FrameworkError);
    EXPECT_EQ(events->QueuedCount(), 0u);
}

// The counter is static so that it can still be read after the component has been destroyed.
class Receiver : public engine::Behaviour {
public:
    static inline int s_Calls = 0;
    void OnPing(const void*, const GameEventArgs&) { ++s_Calls; }
};

TEST_F(EventComponentTest, HandlerOfADestroyedComponentIsDroppedNotCalled) {
    Receiver::s_Calls = 0;
    auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<Receiver>();
    int id = PingEventArgs::EventId();
    events->Subscribe(id, EventHandler::Bind<&Receiver::OnPing>(receiver));
    events->Fire(nullptr, Ping(1));
    // Destroy takes effect at the end of the frame, so the receiver still gets the event queued
    // above. That accounts for the single call expected below.
    engine::GameObject::Destroy(receiver->GetGameObject());
    Step(); // the event component delivers before the end of the frame, while the receiver is pending
    Step();
    EXPECT_EQ(Receiver::s_Calls, 1);
    events->FireNow(nullptr, Ping(2)); // the receiver is gone now
    EXPECT_EQ(Receiver::s_Calls, 1);
    // The dead handler is also removed from the list, not just skipped.
    EXPECT_EQ(events->Count(id), 0);
}

TEST_F(EventComponentTest, FailingHandlerIsLoggedAndTheOthersStillRun) {
    log.ExpectError("Event handler of");
    std::vector<int> got;
    int id = PingEventArgs::EventId();
    // Subscribed before the recorder, so the exception is thrown while another handler is still
    // waiting for its turn.
    events->Subscribe(id, EventHandler([](const void*, const GameEventArgs&) { throw std::runtime_error("boom"); }));
    events->Subscribe(id, Recorder(got));
    events->FireNow(nullptr, Ping(4));
    EXPECT_EQ(got, (std::vector<int>{4}));
    EXPECT_EQ(log.Count("boom", engine::LogLevel::Error), 1);
}

TEST_F(EventComponentTest, EventsFiredFromAnotherThreadAllArrive) {
    std::vector<int> got;
    events->Subscribe(PingEventArgs::EventId(), Recorder(got));
    constexpr int kCount = 2000;
    std::atomic<bool> done{false};
    // Only Fire is called on the worker. The handlers run inside Step on the main thread, so the
    // vector needs no lock of its own.
    std::thread worker([&] {
        for (int i = 0; i < kCount; ++i) events->Fire(nullptr, Ping(i));
        done = true;
    });
    while (!done) Step();
    worker.join();
    // The loop can end with events queued after its last Step; this one delivers them.
    Step();
    ASSERT_EQ(got.size(), static_cast<size_t>(kCount));
    // With a single thread firing, the values must also arrive in the order they were sent,
    // without gaps or repeats.
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[i], i);
}

TEST_F(EventComponentTest, UndeliveredEventsAreReleasedWhenTheComponentGoes) {
    int using0 = ReferencePool::GetInfo<PingEventArgs>().UsingCount;
    std::vector<int> got;
    events->Subscribe(PingEventArgs::EventId(), Recorder(got));
    events->Fire(nullptr, Ping(1));
    // The queued event is dropped without calling its handler, but its record must still go back
    // to the pool.
    engine::GameObject::DestroyImmediate(events->GetGameObject());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(ReferencePool::GetInfo<PingEventArgs>().UsingCount, using0);
}

} // namespace
