/*
 * Provides per-test output folders, a log capture that turns undeclared error lines into test
 * failures, and a fixture whose engine moves only when stepped. The pointer and key helpers queue
 * events that the next step picks up.
 */
#include "support/TestSupport.h"

namespace testing_support {

std::filesystem::path TestOutputDir(const std::string& name) {
    std::filesystem::path dir = CATGAME_TEST_OUTPUT_DIR;
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        // Parameterised names hold '/', which is fine as nested folders.
        dir /= test->test_suite_name();
        dir /= test->name();
    } else {
        dir /= "outside-tests";
    }
    if (!name.empty()) dir /= name;
    // A second call with the same name in one test also starts from nothing, and a call without a
    // name deletes the named folders the test made before it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

LogCapture::LogCapture() {
    engine::Log::SetConsoleEnabled(false);
    m_Sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        // Log calls may come from other threads than the test's, so the lock guards each access to
        // the lines.
        std::lock_guard lock(m_Mutex);
        m_Lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Verify();
    engine::Log::RemoveSink(m_Sink);
}

// Fragments are compared only in Verify(), so this may be called after the error was logged.
void LogCapture::ExpectError(std::string fragment) {
    std::lock_guard lock(m_Mutex);
    m_Expected.push_back(std::move(fragment));
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
}

int LogCapture::Count(const std::string& fragment, engine::LogLevel atLeast) const {
    std::lock_guard lock(m_Mutex);
    int n = 0;
    for (auto& l : m_Lines)
        if (l.level >= atLeast && l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

// Errors dropped here are no longer seen by Verify(), expected or not.
void LogCapture::Clear() {
    std::lock_guard lock(m_Mutex);
    m_Lines.clear();
}

void LogCapture::Verify() {
    if (m_Verified) return;
    // EngineTest's destructor calls this before LogCapture's own does; the flag keeps each failure
    // from being reported twice.
    m_Verified = true;
    std::lock_guard lock(m_Mutex);
    for (auto& l : m_Lines) {
        if (l.level < engine::LogLevel::Error) continue;
        bool expected = false;
        for (auto& f : m_Expected)
            if (l.text.find(f) != std::string::npos) expected = true;
        if (!expected) ADD_FAILURE() << "unexpected " << engine::LogLevelName(l.level) << " log line: " << l.text;
    }
}

EngineTest::EngineTest() : m_Engine(std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>())) {}

EngineTest::~EngineTest() {
    // The engine goes first, so that errors logged while it shuts down are checked too.
    m_Engine.reset();
    log.Verify();
}

using engine::InputEvent;
void EngineTest::PointerDown(engine::Vector2 p, int button) {
    E().Input().Push(InputEvent::Pointer(InputEvent::Type::PointerDown, p, button));
}
void EngineTest::PointerUp(engine::Vector2 p, int button) {
    E().Input().Push(InputEvent::Pointer(InputEvent::Type::PointerUp, p, button));
}
void EngineTest::PointerMove(engine::Vector2 p) {
    E().Input().Push(InputEvent::Pointer(InputEvent::Type::PointerMove, p));
}
// Press and release land in separate frames, so the game sees the button held for one frame.
void EngineTest::Click(engine::Vector2 p) {
    PointerMove(p);
    PointerDown(p);
    Step();
    PointerUp(p);
    Step();
}
void EngineTest::KeyDown(engine::KeyCode k) {
    E().Input().Push(InputEvent::Key(k, true));
}
void EngineTest::KeyUp(engine::KeyCode k) {
    E().Input().Push(InputEvent::Key(k, false));
}

} // namespace testing_support
