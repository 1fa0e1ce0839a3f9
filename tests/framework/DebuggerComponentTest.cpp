/*
 * Tests the debugger component through what it collects and what it shows: a short history of log
 * lines, a measured frame rate, and a window that displays both. Log lines are picked up as they
 * are written, while the frame rate and the window change as the engine steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/debugger/DebuggerComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using framework::DebuggerComponent;

namespace {

class DebuggerComponentTest : public testing_support::EngineTest {
protected:
    DebuggerComponent* debugger = framework_test::AddOnChild<DebuggerComponent>(framework_test::MakeRoot(), "Debugger");
};

TEST_F(DebuggerComponentTest, KeepsTheLatestLogLinesOldestFirst) {
    for (int i = 0; i < 20; ++i) engine::Log::Infof("line {}", i);
    auto lines = debugger->RecentLogLines();
    ASSERT_EQ(lines.size(), DebuggerComponent::kKeptLogLines);
    EXPECT_EQ(lines.front(), "[info] line 8");
    EXPECT_EQ(lines.back(), "[info] line 19");
}

TEST_F(DebuggerComponentTest, FrameRateIsCountedOverHalfSecondsOfRealTime) {
    EXPECT_EQ(debugger->FrameRate(), 0.f);
    // 40 frames of 1/60 s make about 0.67 s, enough to complete one half-second count; until then
    // the rate reads 0.
    Step(40, 1.0 / 60.0);
    EXPECT_NEAR(debugger->FrameRate(), 60.f, 2.f);
    // About 1.33 s at the slower rate. The first count may still mix in fast frames, so the run is
    // long enough to finish another one made up of slow frames alone.
    Step(40, 1.0 / 30.0);
    EXPECT_NEAR(debugger->FrameRate(), 30.f, 2.f);
}

TEST_F(DebuggerComponentTest, WindowShowsWhileActiveWithTheFrameRateAndTheLog) {
    Step();
    EXPECT_EQ(debugger->GetTransform()->Find("DebuggerWindow"), nullptr); // made only when first shown
    debugger->SetActiveWindow(true);
    debugger->SetWindowScale(1.4f);
    engine::Log::Info("hello from the log");
    Step();
    engine::Transform* window = debugger->GetTransform()->Find("DebuggerWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetGameObject()->ActiveInHierarchy());
    auto* text = window->Find("Panel/Text")->GetGameObject()->GetComponent<engine::Text>();
    // rfind with position 0 matches at the very start or not at all, so this checks that the text
    // begins with the frame rate.
    EXPECT_EQ(text->GetText().rfind("FPS: ", 0), 0u);
    EXPECT_NE(text->GetText().find("hello from the log"), std::string::npos);
    debugger->SetActiveWindow(false);
    Step();
    // The window is hidden rather than destroyed, which is why the pointer found earlier can still
    // be used.
    EXPECT_FALSE(window->GetGameObject()->ActiveInHierarchy());
}

} // namespace
