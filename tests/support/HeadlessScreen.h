#pragma once
// A real headless screen for tests that look at frames: the game's software rasteriser on a frame
// of the given size, attached to the fixture's engine, with SDL events pumped before every frame.
#include <string>

#include "engine/platform/sdl/SdlPlatform.h"
#include "support/TestSupport.h"

namespace testing_support {

class HeadlessScreenTest : public EngineTest {
protected:
    explicit HeadlessScreenTest(int width = 1920, int height = 1080);
    ~HeadlessScreenTest() override;

    // Pumps SDL events and runs one frame, n times.
    void Frames(int n);
    // A left click at a point of the screen (engine pixels, y up), sent as SDL sends a real one
    // (window pixels, y down) through the platform's event pump, two frames for each edge.
    void ClickThroughSdl(engine::Vector2 screen);
    // Loads a scene and runs frames until it is in place; false when it failed to load.
    bool LoadScene(const std::string& name, int frames = 3);

    // Pixels of a frame inside a screen rectangle that pass a test.
    static int CountPixels(const engine::Texture2D& frame, engine::Rect r, bool (*pass)(engine::Color32));

    engine::SdlPlatform platform;
    bool started = false; // false when SDL couldn't make the target (SDL_GetError says why)
};

} // namespace testing_support
