/*
 * Feeds SDL events to a headless SdlPlatform and checks what reaches the engine: mouse, touch and
 * key state, application callbacks, the end of the main loop and the frames that get drawn. Events
 * go onto SDL's queue, Pump has the platform take them off, and the tests read input state after
 * the Step that follows. Application callbacks are noted by AppEventRecorder in a list owned by
 * the fixture, in the order they arrive.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Texture2D.h"
#include "engine/world/Camera.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {

// AddComponent creates the recorder without arguments, so it finds the running test's list through
// this pointer.
std::vector<std::string>* g_AppEvents = nullptr;

class AppEventRecorder : public Behaviour {
public:
    void OnApplicationPause(bool paused) override { Rec(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { Rec(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { Rec("quit"); }
    void Rec(const char* e) {
        if (g_AppEvents) g_AppEvents->push_back(e);
    }
};

constexpr int kW = 320;
constexpr int kH = 180;

// A headless platform (dummy drivers, software renderer) on a small target.
class SdlPlatformTest : public testing_support::HeadlessScreenTest {
protected:
    SdlPlatformTest() : HeadlessScreenTest(kW, kH) { g_AppEvents = &events; }
    // The events list is destroyed before the base fixture is. With the pointer cleared, a
    // callback that comes during the rest of the teardown is dropped instead of written to a dead
    // list.
    ~SdlPlatformTest() override { g_AppEvents = nullptr; }

    // SDL_PushEvent copies the event, so callers can change and reuse theirs. Only 1 means it was
    // queued: 0 says a filter dropped it, and a negative result is an error.
    void Send(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    void MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = button;
        ev.button.x = x;
        ev.button.y = y;
        Send(ev);
    }
    void Window(SDL_WindowEventID id) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = static_cast<Uint8>(id);
        Send(ev);
    }
    void Pump() { EXPECT_TRUE(platform.PumpEvents()); }

    std::vector<std::string> events;
};

} // namespace

TEST_F(SdlPlatformTest, HeadlessTargetIsTheScreen) {
    ASSERT_TRUE(started);
    EXPECT_TRUE(platform.IsHeadless());
    EXPECT_EQ(E().Screen().width, kW);
    EXPECT_EQ(E().Screen().height, kH);
}

TEST_F(SdlPlatformTest, MouseIsThePrimaryPointerInEngineCoordinates) {
    ASSERT_TRUE(started);
    MouseButton(SDL_MOUSEBUTTONDOWN, 40, 30); // 30 rows below the top
    Pump();
    Step();
    EXPECT_TRUE(E().Input().GetMouseButtonDown(0));
    // SDL counts rows down from the top and the engine up from the bottom: row 30 of 180 becomes
    // 180 - 1 - 30 = 149.
    EXPECT_EQ(E().Input().MousePosition(), (Vector2{40, kH - 1 - 30}));

    MouseButton(SDL_MOUSEBUTTONUP, 41, kH - 1); // the bottom row
    MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);
    Pump();
    Step();
    EXPECT_TRUE(E().Input().GetMouseButtonUp(0));
    EXPECT_TRUE(E().Input().GetMouseButtonDown(1));
    // Both mouse events arrived in one pump, and the position is that of the later one, the right
    // press.
    EXPECT_EQ(E().Input().MousePosition(), (Vector2{5, kH - 1 - 5}));
}

TEST_F(SdlPlatformTest, TouchesKeepTheirFingersAndBecomePixels) {
    ASSERT_TRUE(started);
    SDL_Event ev{};
    ev.type = SDL_FINGERDOWN;
    ev.tfinger.fingerId = 7;
    ev.tfinger.x = 0.25f;
    ev.tfinger.y = 0.25f; // a quarter from the top
    Send(ev);
    ev.tfinger.fingerId = 9;
    ev.tfinger.x = 0.5f;
    ev.tfinger.y = 1.f;
    Send(ev);
    Pump();
    Step();
    ASSERT_EQ(E().Input().TouchCount(), 2);
    // Fingers come as fractions of the screen: 0.25 of 320 is 80, and a quarter from the top is
    // 0.75 of 180, or 135, from the bottom. Unlike mouse rows, fractions have no 1 taken off, so y
    // = 1 lands on exactly 0.
    EXPECT_EQ(E().Input().GetTouch(0).position, (Vector2{kW * 0.25f, kH * 0.75f}));
    EXPECT_EQ(E().Input().GetTouch(1).position, (Vector2{kW * 0.5f, 0.f}));

    ev.type = SDL_FINGERMOTION;
    ev.tfinger.fingerId = 7;
    ev.tfinger.x = 0.5f;
    ev.tfinger.y = 0.5f;
    Send(ev);
    ev.type = SDL_FINGERUP;
    ev.tfinger.fingerId = 9;
    Send(ev);
    Pump();
    Step();
    // A lifted finger still counts in the frame that reports its end, so there are two touches
    // here and not one.
    ASSERT_EQ(E().Input().TouchCount(), 2);
    EXPECT_EQ(E().Input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(E().Input().GetTouch(0).position, (Vector2{kW * 0.5f, kH * 0.5f}));
    EXPECT_EQ(E().Input().GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(SdlPlatformTest, BackKeyIsEscapeAndRepeatsAreDropped) {
    ASSERT_TRUE(started);
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_AC_BACK;
    Send(ev);
    Pump();
    Step();
    EXPECT_TRUE(E().Input().GetKeyDown(KeyCode::Escape));

    ev.type = SDL_KEYUP;
    Send(ev);
    ev.type = SDL_KEYDOWN;
    ev.key.repeat = 1; // a held key's repeat must not read as a new press
    Send(ev);
    Pump();
    Step();
    EXPECT_TRUE(E().Input().GetKeyUp(KeyCode::Escape));
    // The release and the repeat arrive in the same pump. If the repeat were taken as a press, the
    // key would read as held here.
    EXPECT_FALSE(E().Input().GetKey(KeyCode::Escape));
}

TEST_F(SdlPlatformTest, WindowEventsBecomeApplicationPauseAndFocus) {
    ASSERT_TRUE(started);
    GameObject::Create("listener")->AddComponent<AppEventRecorder>();
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED); // a second minimise is not a second pause
    Pump();
    EXPECT_TRUE(platform.IsMinimised());
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_RESTORED); // restoring a window that is not minimised changes nothing
    Pump();
    EXPECT_FALSE(platform.IsMinimised());
    EXPECT_EQ(events, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(SdlPlatformTest, QuitEventEndsTheLoopWithApplicationQuit) {
    ASSERT_TRUE(started);
    GameObject::Create("listener")->AddComponent<AppEventRecorder>();
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    Send(ev);
    MainLoopOptions loop;
    loop.fixedStep = 0.016;
    // Only a backstop: should the quit event be missed, the loop still ends and the frame count
    // below shows the failure.
    loop.frames = 1000;
    EXPECT_EQ(platform.Run(E(), loop), 0);
    EXPECT_EQ(E().Time().frameCount, 0) << "the quit came before the first frame";
    EXPECT_EQ(events, (std::vector<std::string>{"quit"}));
}

TEST_F(SdlPlatformTest, RunStopsAtTheFrameOrTimeLimitAndSavesTheLastFrame) {
    ASSERT_TRUE(started);
    GameObject::Create("listener")->AddComponent<AppEventRecorder>();
    MainLoopOptions loop;
    loop.fixedStep = 0.016;
    loop.frames = 12;
    auto file = testing_support::TestOutputDir() / "last-frame.png";
    loop.screenshot = file.string();
    EXPECT_EQ(platform.Run(E(), loop), 0);
    EXPECT_EQ(E().Time().frameCount, 12);
    EXPECT_NEAR(E().Time().unscaledTime, 12 * 0.016, 1e-6);
    EXPECT_EQ(events, (std::vector<std::string>{"quit"}));

    auto shot = Texture2D::LoadFromFile(file.string());
    // Reading the file back shows that it holds a real picture, not just that something was
    // written.
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), kW);
    EXPECT_EQ(shot->Height(), kH);

    // Seconds count the game's clock since start: 0.3 s at 0.016 a frame is 19 frames in all,
    // however fast they run.
    MainLoopOptions timed;
    timed.fixedStep = 0.016;
    timed.seconds = 0.3;
    EXPECT_EQ(platform.Run(E(), timed), 0);
    // The clock carries on from the first run, which ended at frame 12 with 0.192 s. Frame 18
    // reaches 0.288 s and frame 19 reaches 0.304 s, the first to pass 0.3, so this run adds seven
    // frames.
    EXPECT_EQ(E().Time().frameCount, 19);
}

TEST_F(SdlPlatformTest, ScreenshotToAFolderThatIsNotThereFails) {
    ASSERT_TRUE(started);
    MainLoopOptions loop;
    loop.fixedStep = 0.016;
    loop.frames = 1;
    loop.screenshot = "/nonexistent-folder-for-catgame/shot.png";
    log.ExpectError("/nonexistent-folder-for-catgame/shot.png");
    // The frame itself ran, so the exit code alone tells a caller that the picture is missing.
    EXPECT_EQ(platform.Run(E(), loop), 1) << "a screenshot that wasn't written is not a success";
}

TEST_F(SdlPlatformTest, HeadlessFramesAreDrawnOnlyWhenTheirPictureIsWanted) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(platform.Rasteriser());
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1.f});
    Frames(3);
    EXPECT_EQ(platform.PresentedFrames(), 0) << "nobody looked at these frames";
    EXPECT_TRUE(platform.Rasteriser()->Pending());

    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    // The background's 0.2, 0.4 and 0.6 times 255.
    const Color32 blue{51, 102, 153, 255};
    EXPECT_EQ(frame->GetPixel(10, 10), blue) << "drawn from the last frame's list when asked for";
    EXPECT_EQ(platform.PresentedFrames(), 1);

    // The same picture again costs nothing; a changed one is drawn when asked for.
    Frames(2);
    EXPECT_FALSE(platform.Rasteriser()->Pending());
    cam->SetBackgroundColor({1, 0, 0, 1});
    Frames(1);
    EXPECT_TRUE(platform.Rasteriser()->Pending());
    frame = platform.CaptureFrame();
    const Color32 red{255, 0, 0, 255};
    EXPECT_EQ(frame->GetPixel(10, 10), red);
    // Six frames were stepped but only two were presented, one for each capture.
    EXPECT_EQ(platform.PresentedFrames(), 2);
}
