#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "engine/text/Format.h"
#include "startup/entry/EntryPoints.h"
#include "startup/procedures/LaunchProcedure.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"

using framework::ProcedureBase;
using framework::ProcedureOwner;
using framework::ResourceMode;
using startup::EntryPoints;
using startup::LaunchProcedure;
using startup::LoadHotfixDllProcedure;

namespace {

constexpr const char* kMissingEntry = "游戏启动失败, 未找到HotfixEntry.StartHotfixLogic入口函数";

// Stands in for the resource update, which the launch reaches by name.
class UpdateResourcesStandIn : public ProcedureBase {
public:
    // The launch finds its target by this name, so it comes from the launch's own constant; under
    // another name the launch would stop with a fatal line.
    UpdateResourcesStandIn() { SetName(std::string(LaunchProcedure::kUpdateResourcesProcedure)); }
};

class BootProceduresTest : public boot_test::BootTest {
protected:
    // Runs after the test body, whose locals the registered lambdas capture by reference. It also
    // runs for tests that register no entry.
    ~BootProceduresTest() override { EntryPoints::Unregister("HotfixEntry", "StartHotfixLogic"); }

    // The framework root has started; the boot procedures are made and the launch entered.
    void Launch(bool editorResources) {
        BuildRoot();
        // Needs base from BuildRoot and must come before StartProcedure, because the launch has
        // already chosen its route when that call returns.
        base->SetEditorResourceMode(editorResources);
        // The host's accessors stay null until this first frame has run.
        Step();
        std::vector<std::unique_ptr<ProcedureBase>> list;
        list.push_back(std::make_unique<LaunchProcedure>());
        list.push_back(std::make_unique<UpdateResourcesStandIn>());
        list.push_back(std::make_unique<LoadHotfixDllProcedure>());
        procedure->Initialize(std::move(list));
        procedure->StartProcedure<LaunchProcedure>();
    }
};

TEST_F(BootProceduresTest, LaunchRoutesByTheEditorResourceFlagWhateverTheResourceMode) {
    for (ResourceMode mode : {ResourceMode::Unspecified, ResourceMode::Package, ResourceMode::Updatable,
                              ResourceMode::UpdatableWhilePlaying}) {
        for (bool editor : {false, true}) {
            SCOPED_TRACE(engine::text::Format("{0}, editor resources {1}", mode, editor));
            // Settings come first because the host reads the mode as soon as BuildRoot adds it.
            UseSettings(mode, false);
            Launch(editor);
            if (editor)
                EXPECT_NE(dynamic_cast<LoadHotfixDllProcedure*>(procedure->CurrentProcedure()), nullptr);
            else
                EXPECT_NE(dynamic_cast<UpdateResourcesStandIn*>(procedure->CurrentProcedure()), nullptr);
            // A living host keeps the instance, so the old root has to go at once, before the next
            // pass builds another.
            engine::GameObject::DestroyImmediate(root);
        }
    }
}

TEST_F(BootProceduresTest, LaunchSetsTheCultureAndTheDebuggerWindow) {
    for (bool debugMode : {true, false}) {
        // Without this reset the second pass would find en-GB left over from the first and prove
        // nothing.
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
        UseSettings(ResourceMode::Package, debugMode);
        Launch(false);
        EXPECT_EQ(engine::text::Culture::Current().Name, "en-GB");
        EXPECT_EQ(debugger->ActiveWindow(), debugMode);
        EXPECT_FLOAT_EQ(debugger->WindowScale(), 1.4f);
        engine::GameObject::DestroyImmediate(root);
    }
}

TEST_F(BootProceduresTest, LaunchWithoutTheResourceUpdateInTheListStopsWithAFatalLine) {
    log.ExpectError("UpdateResourcesProcedure");
    BuildRoot();
    Step();
    std::vector<std::unique_ptr<ProcedureBase>> list;
    list.push_back(std::make_unique<LaunchProcedure>());
    list.push_back(std::make_unique<LoadHotfixDllProcedure>());
    procedure->Initialize(std::move(list));
    // The editor flag is left off, so the launch asks for the absent update and stays current.
    procedure->StartProcedure<LaunchProcedure>();
    EXPECT_NE(dynamic_cast<LaunchProcedure*>(procedure->CurrentProcedure()), nullptr);
    EXPECT_EQ(log.Count("'UpdateResourcesProcedure' is not in the procedure list", engine::LogLevel::Fatal), 1);
}

TEST_F(BootProceduresTest, HandOverCallsTheEntryOnceWithFalseAtItsFirstUpdate) {
    std::vector<bool> calls;
    ASSERT_TRUE(
        EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [&](bool enable) { calls.push_back(enable); }));
    // With editor resources on, the launch goes straight to the hand-over.
    Launch(true);
    EXPECT_TRUE(calls.empty()); // not at enter
    Step();
    EXPECT_EQ(calls, std::vector<bool>{false});
    Step(5);
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(BootProceduresTest, MissingEntryIsOneFatalLineAndTheBootStaysWithoutRetrying) {
    log.ExpectError(kMissingEntry);
    Launch(true);
    Step(5);
    EXPECT_EQ(log.Count(kMissingEntry, engine::LogLevel::Fatal), 1);
    EXPECT_NE(dynamic_cast<LoadHotfixDllProcedure*>(procedure->CurrentProcedure()), nullptr);
    // Registering it late changes nothing: the lookup ran once.
    int calls = 0;
    EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [&](bool) { ++calls; });
    Step(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(BootProceduresTest, EntryMayDestroyTheBootMachineWhileItIsCalled) {
    std::vector<std::string> trace;
    EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [&](bool) {
        trace.push_back("entry");
        // Destroys the machine whose update is calling this lambda; the two frames after it show
        // that nothing goes on using it.
        startup::GFBuiltin::Fsm()->DestroyFsm<framework::ProcedureComponent>();
        trace.push_back(procedure->ProcedureFsm() ? "machine still there" : "machine gone");
    });
    Launch(true);
    Step(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"entry", "machine gone"}));
    EXPECT_EQ(procedure->CurrentProcedure(), nullptr);
}

TEST_F(BootProceduresTest, EntryRegistryFindsOnlyWhatWasRegistered) {
    EXPECT_EQ(EntryPoints::Find("HotfixEntry", "StartHotfixLogic"), nullptr);
    EXPECT_TRUE(EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [](bool) {}));
    EXPECT_FALSE(EntryPoints::Register("HotfixEntry", "StartHotfixLogic", [](bool) {})); // not replaced
    // A mere prefix of the name does not match, and neither does other letter case below.
    EXPECT_EQ(EntryPoints::Find("HotfixEntry", "StartHotfix"), nullptr);
    EXPECT_EQ(EntryPoints::Find("hotfixentry", "StartHotfixLogic"), nullptr);
    EXPECT_NE(EntryPoints::Find("HotfixEntry", "StartHotfixLogic"), nullptr);
}

} // namespace
