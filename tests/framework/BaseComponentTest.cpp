/*
 * Covers how the base component controls game speed and how the framework shuts down in its three
 * ways: restart, quit and none. Shutdown tests load a real Boot scene from a temporary asset root,
 * because a restart has to read that scene again. A shutdown is a request that is carried out
 * during a later Step, so these tests step the engine before they look at the outcome. A static
 * counter in the entrance procedure shows how often the framework has started.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "framework/FrameworkTypes.h"
#include "framework/base/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/procedure/ProcedureRegistry.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::BaseComponent;
using framework::GameEntry;
using framework::ShutdownType;

namespace {

// The count is static because a restart replaces the components and their procedures, while the
// number of entries must carry over from one run to the next.
class CountingEntrance : public framework::ProcedureBase {
public:
    static inline int s_Entered = 0;

protected:
    void OnEnter(framework::ProcedureOwner&) override { ++s_Entered; }
};

// Carries no data; it is there so that the pool's count of records in use can be watched without
// other events disturbing it.
class Pending : public framework::GameEventArgsOf<Pending> {
public:
    void Clear() override {}
};

class BaseComponentTest : public testing_support::EngineTest {
protected:
    // Types and the procedure are registered before any scene is loaded, since the scene file
    // refers to them by name. The static counter is reset here because it outlives each test's
    // fixture.
    BaseComponentTest() {
        framework::RegisterFrameworkTypes();
        framework::ProcedureRegistry::Register<CountingEntrance>("CountingEntrance");
        CountingEntrance::s_Entered = 0;
        assets.Write("Scene/Boot.scene", nlohmann::json{{"objects", {RootDocument()}}}.dump());
    }

    // editorResourceMode is set to true so that a test can see that values from the file reach the
    // component.
    static nlohmann::json RootDocument() {
        return {{"name", "Framework"},
                {"children",
                 {{{"name", "Base"}, {"components", {{{"type", "BaseComponent"}, {"editorResourceMode", true}}}}},
                  {{"name", "Event"}, {"components", {{{"type", "EventComponent"}}}}},
                  {{"name", "Fsm"}, {"components", {{{"type", "FsmComponent"}}}}},
                  {{"name", "Procedure"},
                   {"components",
                    {{{"type", "ProcedureComponent"},
                      {"availableProcedures", {"CountingEntrance"}},
                      {"entranceProcedure", "CountingEntrance"}}}}}}}};
    }

    void LoadBootScene() {
        E().Scenes().LoadSceneAsync("Boot");
        Step(); // loaded at the end of this frame
        Step(); // components start, the entrance enters
    }

    framework_test::TempAssetRoot assets;
};

TEST_F(BaseComponentTest, PauseAndResumeDriveTheEngineTimeScale) {
    auto* base = framework_test::AddOnChild<BaseComponent>(framework_test::MakeRoot(), "Base");
    base->SetGameSpeed(2.f);
    EXPECT_EQ(engine::Time::TimeScale(), 2.f);
    base->PauseGame();
    EXPECT_TRUE(base->IsGamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    base->PauseGame(); // paused already: the speed to come back to stays 2
    // Had the second pause stored the current speed, this would bring back 0 instead of 2.
    base->ResumeGame();
    EXPECT_EQ(engine::Time::TimeScale(), 2.f);
    base->ResetNormalGameSpeed();
    EXPECT_TRUE(base->IsNormalGameSpeed());
    // A negative speed is clamped to 0, not refused: the earlier speed of 1 doesn't stay.
    base->SetGameSpeed(-3.f);
    EXPECT_EQ(base->GameSpeed(), 0.f);
}

TEST_F(BaseComponentTest, RestartReloadsTheSceneAndStartsOverWithFreshComponents) {
    LoadBootScene();
    ASSERT_EQ(CountingEntrance::s_Entered, 1);
    // Held through a Ref because it turns false once the component is destroyed, which a raw
    // pointer couldn't show.
    engine::Ref<BaseComponent> oldBase = GameEntry::GetComponent<BaseComponent>();
    auto* oldEvents = GameEntry::GetComponent<framework::EventComponent>();
    ASSERT_TRUE(oldBase);
    EXPECT_TRUE(oldBase->EditorResourceMode());
    oldBase->SetGameSpeed(0.f);
    // A record still queued in the old event component must not leak.
    int using0 = framework::ReferencePool::GetInfo<Pending>().UsingCount;
    // The baseline was read before Acquire, so the count is one higher while this record waits. It
    // comes back to using0 only if taking down the old component releases what is still in its
    // queue.
    oldEvents->Fire(nullptr, framework::ReferencePool::Acquire<Pending>());

    GameEntry::Shutdown(ShutdownType::Restart);
    EXPECT_TRUE(GameEntry::IsShuttingDown());
    GameEntry::Shutdown(ShutdownType::Quit); // ignored: one shutdown at a time
    Step();                                  // the old root goes and the scene loads again at the end of this frame
    EXPECT_FALSE(oldBase);
    // Shows that the quit request was really dropped and not saved for after the restart.
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_EQ(framework::ReferencePool::GetInfo<Pending>().UsingCount, using0);

    BaseComponent* newBase = GameEntry::GetComponent<BaseComponent>();
    ASSERT_NE(newBase, nullptr);
    EXPECT_FALSE(GameEntry::IsShuttingDown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f); // the paused game does not carry over
    // The scene is back but its procedure has not entered yet; that takes one more step, as in
    // LoadBootScene.
    Step();
    EXPECT_EQ(CountingEntrance::s_Entered, 2);
    int boots = 0;
    // Each comparison adds 0 or 1, so this counts the loaded scenes named Boot.
    for (engine::Scene* s : E().Scenes().LoadedScenes()) boots += s->Name() == "Boot";
    EXPECT_EQ(boots, 1); // replaced, not loaded beside the old one
}

TEST_F(BaseComponentTest, QuitTakesTheFrameworkDownAndAsksTheAppToQuit) {
    LoadBootScene();
    // Goes through the component this time, which must lead to the same result as asking GameEntry
    // directly.
    GameEntry::GetComponent<BaseComponent>()->Shutdown(ShutdownType::Quit);
    Step();
    EXPECT_TRUE(E().QuitRequested());
    EXPECT_EQ(GameEntry::GetComponent<BaseComponent>(), nullptr);
    EXPECT_TRUE(GameEntry::Components().empty());
}

TEST_F(BaseComponentTest, NoneOnlyTakesTheFrameworkDown) {
    LoadBootScene();
    GameEntry::Shutdown(ShutdownType::None);
    // Several frames, so that a reload started by mistake would have time to enter the procedure
    // again and raise the count.
    Step(3);
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_TRUE(GameEntry::Components().empty());
    EXPECT_EQ(CountingEntrance::s_Entered, 1);
}

TEST_F(BaseComponentTest, SecondComponentOfATypeIsRefused) {
    log.ExpectError("is already registered");
    auto* root = framework_test::MakeRoot();
    auto* first = framework_test::AddOnChild<BaseComponent>(root, "Base");
    auto* second = framework_test::AddOnChild<BaseComponent>(root, "Base2");
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_FALSE(second->IsRegistered());
    EXPECT_EQ(GameEntry::GetComponent<BaseComponent>(), first);
    // Destroying the refused component must not remove the entry of its type, because that entry
    // belongs to the first one.
    engine::GameObject::DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(GameEntry::GetComponent<BaseComponent>(), first); // the refused one took nothing with it
}

} // namespace
