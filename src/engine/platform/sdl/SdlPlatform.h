#pragma once
// The desktop platform on SDL2: window (or a headless software target), renderer, audio
// device, the event pump and the main loop.
//
// Window and headless: with a display the game opens a resizable window of the 1920x1080
// design size, shrunk to fit the desktop, with an accelerated renderer and vsync; the
// engine's screen is the window's drawable size and the canvas scaler fits the UI to it.
// Headless, SDL runs on its dummy drivers and the frame is drawn by the software renderer
// into a 1920x1080 surface that always holds the last frame.
//
// Events: the mouse is the primary pointer (button 0 = left), touches arrive as touches with
// their finger ids (SDL also turns them into primary-pointer events), positions are turned
// into engine screen pixels (origin lower left, y up). Keys map through KeyFromSdl. Window
// minimise and restore reach the game as application pause; focus changes as application
// focus; closing the window as application quit.
//
// Audio: the SDL_mixer device is opened so sound code has one; when it can't be, a warning
// is logged and the game goes on silent.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/DrawList.h"

namespace engine {

struct PlatformConfig {
    bool headless = false;
    int width = 1920; // design size: the headless target, and the window before fitting
    int height = 1080;
    std::string title = "catgame";
    bool audio = true;
};

struct MainLoopOptions {
    std::optional<int64_t> frames;   // stop after this many frames
    std::optional<double> seconds;   // stop once the game's unscaled clock reaches this
    std::optional<double> fixedStep; // advance the engine's ManualClock by this per frame, no waiting
    std::string screenshot;          // PNG of the last frame, written when the loop ends
};

class SdlPlatform final : public IRenderer {
public:
    SdlPlatform() = default;
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Starts SDL (video and events; audio when asked), the window or headless target and the
    // renderer. False, with an error line, when video or the renderer can't start.
    bool Init(const PlatformConfig& config);
    bool IsHeadless() const { return m_Headless; }
    // True while the mixer device is open.
    bool HasAudio() const { return m_Audio; }

    // Makes this the engine's renderer and sets its screen size. Detach undoes it.
    void Attach(Engine& engine);
    void Detach();

    // Reads every pending SDL event into the attached engine. False once the user closed
    // the game (window closed, SIGINT), true otherwise.
    bool PumpEvents();
    // Translates one event into engine input or application state (used by PumpEvents).
    void HandleEvent(const SDL_Event& event);
    bool IsMinimised() const { return m_Minimised; }

    // IRenderer: builds the frame with the render pipeline and draws it.
    void Render() override;

    // Runs frames until the game quits, the window closes or a limit of the options is met,
    // then sends application quit and writes the screenshot. Never sleeps with a fixed step;
    // otherwise waits for vsync or caps the rate at 60 frames a second, and waits for events
    // while the window is minimised. Returns the exit code: 0, or 1 when the screenshot
    // couldn't be written.
    int Run(Engine& engine, const MainLoopOptions& options);

    // Saves the last drawn frame as a PNG. False with an error line when there is no frame
    // or the file can't be written.
    bool SaveScreenshot(const std::string& file);
    // The last drawn frame, read back from the renderer; nullptr before the first frame.
    std::unique_ptr<Texture2D> CaptureFrame();

    // Size of what the renderer draws on, in pixels.
    int OutputWidth() const { return m_OutputWidth; }
    int OutputHeight() const { return m_OutputHeight; }
    SdlRenderBackend* Backend() const { return m_Backend.get(); }
    const DrawList& LastDrawList() const { return m_Frame; }

private:
    void UpdateOutputSize();
    // Window coordinates of the mouse in engine screen pixels.
    Vector2 ToScreen(float windowX, float windowY) const;

    bool m_SdlStarted = false;
    bool m_Headless = false;
    bool m_Audio = false;
    bool m_Minimised = false;
    bool m_QuitEvent = false;
    bool m_HasFrame = false;
    bool m_CaptureEachFrame = false;
    SDL_Window* m_Window = nullptr;
    SDL_Surface* m_Target = nullptr; // headless render target
    SDL_Renderer* m_Renderer = nullptr;
    std::unique_ptr<SdlRenderBackend> m_Backend;
    Engine* m_Engine = nullptr;
    int m_OutputWidth = 0;
    int m_OutputHeight = 0;
    DrawList m_Frame;
    std::unique_ptr<Texture2D> m_LastFrame; // kept only when the window's back buffer can't be read later
};

} // namespace engine
