/*
 * Runs state machines through their whole life and compares the hook calls, which the states write
 * into the owner's trace, with the exact order expected. The first tests use an Fsm directly: it
 * takes its states at construction, must be started before it can change state, and cannot be
 * started again after Shutdown. The later ones create machines through an FsmComponent in a
 * stepped engine, where frames drive the updates. They cover game and real time, a state that
 * destroys its own machine, and an exception in one machine that must not stop another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/fsm/FsmComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::FrameworkError;
using framework::Fsm;
using framework::FsmState;

namespace {

// The object the machines work for. States reach it through fsm.Owner(), so one trace collects the
// calls of several states in the order they really happened.
struct Owner {
    std::vector<std::string> trace;
};

// Records every hook; on its first update A changes to B, and B to nothing.
template <char Name> class Recording : public FsmState<Owner> {
protected:
    // The letter is a template argument, so each letter gives a separate type, which matters
    // because the machine looks states up by type. Recording<'B'> turns the hook "enter" into
    // "B.enter".
    void Log(Fsm<Owner>& fsm, const std::string& what) {
        fsm.Owner()->trace.push_back(std::string(1, Name) + "." + what);
    }
    void OnInit(Fsm<Owner>& fsm) override { Log(fsm, "init"); }
    void OnEnter(Fsm<Owner>& fsm) override { Log(fsm, "enter"); }
    void OnUpdate(Fsm<Owner>& fsm, float elapse, float real) override {
        Log(fsm, "update");
        // The condition is settled at compile time, so the change exists in A alone. With the call
        // in every letter, B would ask for a change to itself on each update.
        if constexpr (Name == 'A') ChangeState<Recording<'B'>>(fsm);
    }
    void OnLeave(Fsm<Owner>& fsm, bool isShutdown) override { Log(fsm, isShutdown ? "leave(shutdown)" : "leave"); }
    void OnDestroy(Fsm<Owner>& fsm) override { Log(fsm, "destroy"); }
};
using A = Recording<'A'>;
using B = Recording<'B'>;

// The trace shows the rules of order: all states are initialised before the first is entered, the
// old state leaves before the new one enters, and at shutdown the current state leaves before any
// state is destroyed. Init and destroy both follow the order in which the states were passed.
TEST(FsmTest, HooksRunInOrderThroughStartChangeAndShutdown) {
    Owner owner;
    Fsm<Owner> fsm("Door", &owner, framework::States<Owner>(std::make_unique<A>(), std::make_unique<B>()));
    fsm.Start<A>();
    // A asks for the change inside this update, so A.leave and B.enter follow A.update at once and
    // B gets its own first update at the next call.
    fsm.Update(0.5f, 0.5f);
    EXPECT_EQ(fsm.CurrentStateTime(), 0.f); // restarted by the change
    fsm.Update(0.25f, 0.25f);
    // Comparing floats exactly works here because the time restarted at 0 and 0.25 has an exact
    // binary form.
    EXPECT_EQ(fsm.CurrentStateTime(), 0.25f);
    // B is current, so B alone leaves, with the shutdown flag. A left earlier but is still
    // destroyed, since destruction covers every state the machine owns.
    fsm.Shutdown();
    fsm.Shutdown();   // harmless
    fsm.Update(1, 1); // no state runs any more
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"A.init", "B.init", "A.enter", "A.update", "A.leave", "B.enter",
                                                     "B.update", "B.leave(shutdown)", "A.destroy", "B.destroy"}));
    EXPECT_TRUE(fsm.IsDestroyed());
    EXPECT_FALSE(fsm.IsRunning());
}

TEST(FsmTest, MisuseThrows) {
    Owner owner;
    // A machine without states is refused by the constructor itself, so no half-made object is
    // left behind.
    EXPECT_THROW(Fsm<Owner>("Empty", &owner, {}), FrameworkError);
    // Both states have the type A, and a look-up by type such as Start<A>() could not tell them
    // apart.
    EXPECT_THROW(Fsm<Owner>("Twice", &owner, framework::States<Owner>(std::make_unique<A>(), std::make_unique<A>())),
                 FrameworkError);

    Fsm<Owner> onlyA("OnlyA", &owner, framework::States<Owner>(std::make_unique<A>()));
    EXPECT_THROW(onlyA.ChangeState<A>(), FrameworkError); // not running yet
    EXPECT_THROW(onlyA.Start<B>(), FrameworkError);       // no such state
    onlyA.Start<A>();
    EXPECT_THROW(onlyA.Start<A>(), FrameworkError); // running already
    EXPECT_THROW(onlyA.ChangeState<B>(), FrameworkError);
    // The look-up by name fails in the same way as the one by type: it throws and leaves the
    // current state alone, which the next check confirms after both failed changes.
    EXPECT_THROW(onlyA.ChangeState(std::string_view("Nope")), FrameworkError);
    EXPECT_EQ(onlyA.CurrentState(), onlyA.GetState<A>()); // still in A
    onlyA.Shutdown();
    // Shutdown is final. The states have been destroyed by then, so a stopped machine cannot be
    // brought back and a new one has to be made.
    EXPECT_THROW(onlyA.Start<A>(), FrameworkError);
}

// Has no hooks and no name, so it shows the defaults: the class name without its namespace stands
// in for the missing name.
class Named : public FsmState<Owner> {};
class Next : public FsmState<Owner> {
protected:
    // The single hook that writes to the trace in the naming test, so exactly one entry proves
    // that the change by name entered this state once.
    void OnEnter(Fsm<Owner>& fsm) override { fsm.Owner()->trace.push_back("next.enter"); }
};

TEST(FsmTest, StatesCanBeFoundAndChangedToByName) {
    Owner owner;
    auto next = std::make_unique<Next>();
    // The name is set while the test still owns the state; after the move below, the local pointer
    // is empty.
    next->SetName("NextState");
    Fsm<Owner> fsm("Named", &owner, framework::States<Owner>(std::make_unique<Named>(), std::move(next)));
    fsm.Start<Named>();
    EXPECT_EQ(fsm.CurrentStateName(), "Named"); // no name given: the class name
    EXPECT_TRUE(fsm.HasState(std::string_view("NextState")));
    fsm.ChangeState(std::string_view("NextState"));
    EXPECT_EQ(fsm.CurrentStateName(), "NextState");
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"next.enter"}));
}

TEST(FsmTest, DataHoldsValuesOfAnyTypeByName) {
    Owner owner;
    Fsm<Owner> fsm("Data", &owner, framework::States<Owner>(std::make_unique<Named>()));
    // The literal is stored as a std::string and not as a character pointer, which is why the
    // look-ups below ask for std::string.
    fsm.SetData("SceneName", "Game");
    fsm.SetData("IsWin", true);
    auto level = std::make_shared<int>(3);
    fsm.SetData("Level", level);
    ASSERT_NE(fsm.GetData<std::string>("SceneName"), nullptr);
    EXPECT_EQ(*fsm.GetData<std::string>("SceneName"), "Game");
    EXPECT_EQ(*fsm.GetData<bool>("IsWin"), true);
    // Comparing shared pointers compares addresses, so this proves that the same int is reached
    // and not an equal copy.
    EXPECT_EQ(*fsm.GetData<std::shared_ptr<int>>("Level"), level);
    EXPECT_EQ(fsm.GetData<int>("SceneName"), nullptr); // another type
    EXPECT_EQ(fsm.GetData<bool>("Missing"), nullptr);
    EXPECT_TRUE(fsm.RemoveData("IsWin"));
    // The second removal finds nothing and reports false instead of throwing, so callers may
    // remove without asking first.
    EXPECT_FALSE(fsm.RemoveData("IsWin"));
    EXPECT_FALSE(fsm.HasData("IsWin"));
    EXPECT_TRUE(fsm.HasData("SceneName"));
}

// Destroys its own machine from inside its update, as the game's entry does with the boot
// procedures.
class SelfDestroying : public FsmState<Owner> {
public:
    framework::FsmComponent* fsms = nullptr;
    // A string member read after the destroy call. If the state were freed at once, that read
    // would touch dead memory.
    std::string marker = "alive";

protected:
    void OnUpdate(Fsm<Owner>& fsm, float, float) override {
        fsm.Owner()->trace.push_back("update");
        // Leaving and destroying happen inside this call, so both hooks are traced before the
        // "after destroy" line. Freeing the memory alone waits.
        fsms->DestroyFsm<Owner>("Boot");
        // Still safe to touch this state: it is freed after the step.
        fsm.Owner()->trace.push_back("after destroy: " + marker);
    }
    void OnLeave(Fsm<Owner>& fsm, bool isShutdown) override {
        fsm.Owner()->trace.push_back(isShutdown ? "leave(shutdown)" : "leave");
    }
    void OnDestroy(Fsm<Owner>& fsm) override { fsm.Owner()->trace.push_back("destroy"); }
};

class FsmComponentTest : public testing_support::EngineTest {};

TEST_F(FsmComponentTest, StateMayDestroyItsOwnMachineWhileItSteps) {
    auto* fsms = framework_test::AddOnChild<framework::FsmComponent>(framework_test::MakeRoot(), "Fsm");
    Owner owner;
    auto state = std::make_unique<SelfDestroying>();
    // The state keeps a plain pointer to the component, set before ownership of the state moves
    // into the machine.
    state->fsms = fsms;
    auto* fsm = fsms->CreateFsm<Owner>("Boot", &owner, framework::States<Owner>(std::move(state)));
    fsm->Start<SelfDestroying>();
    Step(); // starts the component
    Step(3);
    // One "update" despite several frames shows that the destroyed machine is not stepped again.
    EXPECT_EQ(owner.trace, (std::vector<std::string>{"update", "leave(shutdown)", "destroy", "after destroy: alive"}));
    EXPECT_FALSE(fsms->HasFsm<Owner>("Boot"));
    EXPECT_EQ(fsms->Count(), 0);
}

TEST_F(FsmComponentTest, MachinesAreSteppedWithGameAndRealSeconds) {
    auto* fsms = framework_test::AddOnChild<framework::FsmComponent>(framework_test::MakeRoot(), "Fsm");
    // Adds up both time arguments separately, so the test can tell which of them follows the time
    // scale.
    struct Timer : FsmState<Owner> {
        float game = 0, real = 0;
        void OnUpdate(Fsm<Owner>&, float e, float r) override {
            game += e;
            real += r;
        }
    };
    Owner owner;
    auto* fsm = fsms->CreateFsm<Owner>("Clock", &owner, framework::States<Owner>(std::make_unique<Timer>()));
    fsm->Start<Timer>();
    // A name may be used once for an owner type. The refused call must leave the first "Clock"
    // running, as the sums below show.
    EXPECT_THROW(fsms->CreateFsm<Owner>("Clock", &owner, framework::States<Owner>(std::make_unique<Timer>())),
                 FrameworkError);
    Step(); // the component starts; its first update runs in this frame
    E().Time().timeScale = 0.5f;
    Step(4, 0.25);
    Timer* t = fsm->GetState<Timer>();
    // Real time ignores the scale: 4 steps of 0.25 give 1.0, plus one default frame of 1/60 before
    // the scale was changed.
    EXPECT_NEAR(t->real, 1.0f + 1.0f / 60.0f, 1e-4);
    // Game time is halved after the first frame: 4 x 0.25 x 0.5 = 0.5, plus the same 1/60 at full
    // scale.
    EXPECT_NEAR(t->game, 0.5f + 1.0f / 60.0f, 1e-4);
    // The time in a state is counted in game seconds, so it slows down with the scale.
    EXPECT_NEAR(fsm->CurrentStateTime(), t->game, 1e-6);
}

TEST_F(FsmComponentTest, FailingStateIsLoggedAndOtherMachinesStillRun) {
    log.ExpectError("failed: bad state");
    auto* fsms = framework_test::AddOnChild<framework::FsmComponent>(framework_test::MakeRoot(), "Fsm");
    struct Throwing : FsmState<Owner> {
        void OnUpdate(Fsm<Owner>&, float, float) override { throw std::runtime_error("bad state"); }
    };
    struct Counting : FsmState<Owner> {
        int updates = 0;
        void OnUpdate(Fsm<Owner>&, float, float) override { ++updates; }
    };
    Owner owner;
    // The failing machine is created before the counting one, and both live in the same component.
    fsms->CreateFsm<Owner>("A", &owner, framework::States<Owner>(std::make_unique<Throwing>()))->Start<Throwing>();
    auto* b = fsms->CreateFsm<Owner>("B", &owner, framework::States<Owner>(std::make_unique<Counting>()));
    b->Start<Counting>();
    Step(3);
    EXPECT_EQ(b->GetState<Counting>()->updates, 3);
    // One error for each of the 3 frames: a machine whose state throws is not stopped or removed
    // but is stepped again in the next frame.
    EXPECT_EQ(log.Count("bad state", engine::LogLevel::Error), 3);
}

} // namespace
