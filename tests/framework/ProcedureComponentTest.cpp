/*
 * Builds a small framework scene from JSON and follows procedures, which are states of a machine
 * run by ProcedureComponent, through a global trace. Names in the scene are turned into objects by
 * ProcedureRegistry, so types must be registered before Build is called. The first Step starts the
 * components and enters the entrance procedure; the next one lets it pass data on and change to
 * the second by name. Other tests cover unknown names, a missing entrance, replacing the machine
 * and the registry's own rules.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "framework/FrameworkTypes.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/procedure/ProcedureRegistry.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::ProcedureBase;
using framework::ProcedureOwner;

namespace {

// Global because the registry creates the procedures from names, which leaves a test no chance to
// hand them an object to write to. The fixture clears it before each test.
std::vector<std::string> g_Trace;

// Starts like any other component of the scene; the entrance must find it started.
class StartProbe : public engine::Behaviour {
public:
    // Static for the same reason: the probe is made from the scene data, and FirstProcedure has to
    // read the flag without a pointer to it.
    static inline bool s_Started = false;
    void Start() override { s_Started = true; }
};

class FirstProcedure : public ProcedureBase {
protected:
    void OnInit(ProcedureOwner&) override { g_Trace.push_back("first.init"); }
    void OnEnter(ProcedureOwner&) override {
        // Writes the order of starting into the trace itself, so a too early entrance shows up as
        // a different string.
        g_Trace.push_back(StartProbe::s_Started ? "first.enter after starts" : "first.enter before starts");
    }
    void OnUpdate(ProcedureOwner& owner, float, float) override {
        g_Trace.push_back("first.update");
        // The value is stored on the machine and not in the procedure, so it outlives the change
        // and SecondProcedure can read it when it is entered.
        owner.SetData("SceneName", "Game");
        ChangeState(owner, std::string_view("TestSecondProcedure"));
    }
    void OnLeave(ProcedureOwner&, bool isShutdown) override {
        g_Trace.push_back(isShutdown ? "first.leave(shutdown)" : "first.leave");
    }
};

class SecondProcedure : public ProcedureBase {
protected:
    void OnEnter(ProcedureOwner& owner) override {
        const std::string* scene = owner.GetData<std::string>("SceneName");
        // A missing value is traced as "?" instead of following a null pointer, so a lost value
        // fails the comparison and does not crash the test.
        g_Trace.push_back("second.enter " + (scene ? *scene : std::string("?")));
    }
    void OnLeave(ProcedureOwner&, bool isShutdown) override {
        g_Trace.push_back(isShutdown ? "second.leave(shutdown)" : "second.leave");
    }
    void OnDestroy(ProcedureOwner&) override { g_Trace.push_back("second.destroy"); }
};

class ProcedureComponentTest : public testing_support::EngineTest {
protected:
    // Runs anew for each test, so the same names are registered repeatedly. That works because the
    // type behind each name stays the same; another type under a used name throws.
    ProcedureComponentTest() {
        framework::RegisterFrameworkTypes();
        engine::ComponentRegistry::Register<StartProbe>("StartProbe");
        framework::ProcedureRegistry::Register<FirstProcedure>("TestFirstProcedure");
        framework::ProcedureRegistry::Register<SecondProcedure>("TestSecondProcedure");
        g_Trace.clear();
        StartProbe::s_Started = false;
    }

    // A framework root as a scene file lays it out; the probe starts after the procedure component.
    framework::ProcedureComponent* Build(nlohmann::json procedures, std::string entrance) {
        // In nlohmann/json a brace list becomes an object when each item is a pair that begins
        // with a string, and an array otherwise. The extra braces around each component therefore
        // make a list with one object in it, and removing them would change the shape of the
        // scene.
        nlohmann::json doc = {{"name", "Framework"},
                              {"children",
                               {{{"name", "Fsm"}, {"components", {{{"type", "FsmComponent"}}}}},
                                {{"name", "Procedure"},
                                 {"components",
                                  {{{"type", "ProcedureComponent"},
                                    {"availableProcedures", procedures},
                                    {"entranceProcedure", entrance}}}}},
                                {{"name", "Probe"}, {"components", {{{"type", "StartProbe"}}}}}}}};
        engine::GameObject* root = engine::PrefabLoader::Instantiate(doc, nullptr);
        // The component is found through the child's name, so "Procedure" here must match the name
        // in the document above.
        return root->GetTransform()->Find("Procedure")->GetGameObject()->GetComponent<framework::ProcedureComponent>();
    }
};

TEST_F(ProcedureComponentTest, EntranceStartsAfterEveryComponentHasStartedAndProceduresChangeByName) {
    auto* procedures = Build({"TestFirstProcedure", "TestSecondProcedure"}, "TestFirstProcedure");
    EXPECT_EQ(g_Trace, std::vector<std::string>{}); // nothing before the first frame
    Step();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"first.init", "first.enter after starts"}));
    Step();
    // One frame holds the whole change: update, leave and the next enter. "Game" at the end proves
    // that the data arrived.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"first.init", "first.enter after starts", "first.update",
                                                 "first.leave", "second.enter Game"}));
    EXPECT_TRUE(procedures->HasProcedure<SecondProcedure>());
    EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<SecondProcedure>());
    // The procedure carries its registered name and not its class name SecondProcedure, which is
    // what lets ChangeState find it by that name.
    EXPECT_EQ(procedures->CurrentProcedure()->GetName(), "TestSecondProcedure");
    EXPECT_EQ(log.Count("Procedure enter: TestSecondProcedure", engine::LogLevel::Info), 1);
}

// One bad name in the list costs that entry alone: of two names one state remains, and the machine
// is still built.
TEST_F(ProcedureComponentTest, UnregisteredNameIsLeftOutWithAnError) {
    log.ExpectError("'NoSuchProcedure' is not registered");
    auto* procedures = Build({"NoSuchProcedure", "TestFirstProcedure"}, "TestFirstProcedure");
    Step();
    ASSERT_NE(procedures->ProcedureFsm(), nullptr);
    EXPECT_EQ(procedures->ProcedureFsm()->StateCount(), 1);
    EXPECT_NE(procedures->GetProcedure<FirstProcedure>(), nullptr);
}

// The entrance is a registered type here but is absent from the available list, and being
// registered is not enough.
TEST_F(ProcedureComponentTest, MissingEntranceIsFatalAndNoProcedureRuns) {
    log.ExpectError("Entrance procedure 'TestSecondProcedure'");
    auto* procedures = Build({"TestFirstProcedure"}, "TestSecondProcedure");
    Step(3);
    EXPECT_EQ(procedures->CurrentProcedure(), nullptr);
    // Logged once over three frames, so the start is not tried again in each frame.
    EXPECT_EQ(log.Count("Entrance procedure 'TestSecondProcedure'", engine::LogLevel::Fatal), 1);
    // Not even "first.init" is present, so the available procedure was not initialised either.
    EXPECT_TRUE(g_Trace.empty());
}

TEST_F(ProcedureComponentTest, InitializeReplacesTheRunningMachine) {
    auto* procedures = Build({"TestFirstProcedure", "TestSecondProcedure"}, "TestFirstProcedure");
    // The first frame enters the first procedure and the second frame changes to the second, so
    // there is a running machine to replace.
    Step(2); // in the second procedure now
    g_Trace.clear();
    std::vector<std::unique_ptr<ProcedureBase>> next;
    next.push_back(framework::ProcedureRegistry::Create("TestFirstProcedure"));
    procedures->Initialize(std::move(next));
    // The old machine is shut down completely before the new one is initialised. The old first
    // procedure adds no line because it has no destroy hook that writes.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"second.leave(shutdown)", "second.destroy", "first.init"}));
    // Initialize prepares the procedures but enters none; that takes the explicit start below.
    EXPECT_EQ(procedures->CurrentProcedure(), nullptr); // not started yet
    procedures->StartProcedure<FirstProcedure>();
    EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<FirstProcedure>());
}

TEST_F(ProcedureComponentTest, RegistryCreatesOnlyRegisteredNames) {
    // Creating by an unknown name throws, while asking for its type gives an empty optional, so a
    // caller can test a name without handling an exception.
    EXPECT_THROW(framework::ProcedureRegistry::Create("SomethingFromAFile"), framework::FrameworkError);
    EXPECT_FALSE(framework::ProcedureRegistry::TypeOf("SomethingFromAFile").has_value());
    EXPECT_EQ(*framework::ProcedureRegistry::TypeOf("TestFirstProcedure"), std::type_index(typeid(FirstProcedure)));
    // The same name for another type is a wiring fault.
    EXPECT_THROW(framework::ProcedureRegistry::Register<SecondProcedure>("TestFirstProcedure"),
                 framework::FrameworkError);
}

} // namespace
