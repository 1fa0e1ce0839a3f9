#pragma once
// Shared test helpers: a headless engine on a manual clock, input injection, and a log capture
// that fails the test on any error line the test did not declare as expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace testing_support {

// A fresh, empty folder for what the running test writes, below the build folder's
// "test-output" (never in the source tree): "<suite>/<test>", then "/<name>" when given. What an
// earlier run left there is removed first; what this run leaves stays there to look at.
std::filesystem::path TestOutputDir(const std::string& name = {});

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    // Error lines containing this text don't fail the test (each call allows any number).
    void ExpectError(std::string fragment);
    std::vector<LogLine> Lines() const;
    // Lines that contain the fragment, at or above the level.
    int Count(const std::string& fragment, engine::LogLevel atLeast = engine::LogLevel::Debug) const;
    bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }
    void Clear();
    // Fails the current test for error lines not expected; called by the destructor.
    void Verify();

private:
    mutable std::mutex m_Mutex;
    std::vector<LogLine> m_Lines;
    std::vector<std::string> m_Expected;
    int m_Sink = 0;
    bool m_Verified = false;
};

// A test fixture with a fresh engine on a manual clock.
class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    engine::Engine& E() { return *m_Engine; }
    void Step(int frames = 1, double dt = 1.0 / 60.0) { m_Engine->Step(frames, dt); }

    // Pointer input in screen pixels (bottom-left origin), applied at the next frame.
    void PointerDown(engine::Vector2 p, int button = 0);
    void PointerUp(engine::Vector2 p, int button = 0);
    void PointerMove(engine::Vector2 p);
    void Click(engine::Vector2 p); // down, one frame, up, one frame
    void KeyDown(engine::KeyCode k);
    void KeyUp(engine::KeyCode k);

    LogCapture log;

private:
    std::unique_ptr<engine::Engine> m_Engine;
};

} // namespace testing_support
