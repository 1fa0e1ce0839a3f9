/*
 * Brings the SDL platform up in headless mode with audio off and attaches it to the fixture's
 * engine. Every frame pumps SDL events before it steps the engine, so input put in SDL's queue
 * travels the platform's own path into the game. Clicks and scene loads both advance through that
 * same frame loop.
 */
#include "support/HeadlessScreen.h"

#include <SDL.h>

namespace testing_support {

HeadlessScreenTest::HeadlessScreenTest(int width, int height) {
    engine::PlatformConfig config;
    config.headless = true;
    config.width = width;
    config.height = height;
    config.audio = false;
    started = platform.Init(config);
    if (!started) return;
    platform.Attach(E());
    // Events left over from an earlier test on the same SDL instance must not leak in.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

HeadlessScreenTest::~HeadlessScreenTest() {
    platform.Detach();
}

void HeadlessScreenTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        platform.PumpEvents();
        Step();
    }
}

void HeadlessScreenTest::ClickThroughSdl(engine::Vector2 screen) {
    SDL_Event ev{};
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = static_cast<int>(screen.x);
    // SDL counts y from the top row: on an output 1080 high, engine y 0 becomes 1079 and y 1079
    // becomes 0.
    ev.button.y = static_cast<int>(static_cast<float>(platform.OutputHeight() - 1) - screen.y);
    ev.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    Frames(2);
    ev.type = SDL_MOUSEBUTTONUP;
    EXPECT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    Frames(2);
}

bool HeadlessScreenTest::LoadScene(const std::string& name, int frames) {
    if (!started) return false;
    auto op = E().Scenes().LoadSceneAsync(name);
    Frames(frames);
    // A load still running after the given number of frames also counts as false.
    return op->IsDone() && !op->Failed();
}

int HeadlessScreenTest::CountPixels(const engine::Texture2D& frame, engine::Rect r, bool (*pass)(engine::Color32)) {
    int n = 0;
    // The upper bounds are left out: a rectangle from 10 to 12 covers pixels 10 and 11.
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
            if (pass(frame.GetPixel(x, y))) ++n;
    return n;
}

} // namespace testing_support
