#pragma once
// The desktop platform on SDL2: window (or a headless software target), renderer, audio
// device, the event pump and the main loop.
//
// Window and headless: with a display the game opens a resizable window of the 1920x1080
// design size, shrunk to fit the desktop, with an accelerated renderer and vsync; the
// engine's screen is the window's drawable size and the canvas scaler fits the UI to it.
// Where the machine has no accelerated renderer, the engine's software rasteriser draws into
// the window's surface. Headless, SDL runs on its dummy drivers and the software rasteriser
// holds a 1920x1080 frame.
//
// What a frame costs: the update and the draw list are made every frame, so their errors show
// whatever is drawn. A frame whose draw list and textures are the same as the last one's is
// neither drawn nor presented (unless the window was exposed or resized); in software only the
// rectangles that changed are redrawn and sent to the window. Headless, nothing is drawn until
// someone asks for the picture (CaptureFrame, a screenshot at the end of Run), which is then
// drawn from the last frame's list exactly as it would have been drawn then.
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
#include "engine/platform/sdl/SdlAtlasBackend.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListSnapshot.h"
#include "engine/render/SoftRasteriser.h"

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
    // then sends application quit and writes the screenshot. After Run the platform's
    // destructor silences the audio device but leaves it open for the process's exit, which
    // would otherwise wait for the device to drain. Never sleeps with a fixed step;
    // otherwise waits for vsync or caps the rate at 60 frames a second, and waits for events
    // while the window is minimised. Returns the exit code: 0, or 1 when the screenshot
    // couldn't be written.
    int Run(Engine& engine, const MainLoopOptions& options);

    // Saves the last frame as a PNG. False with an error line when there is no frame
    // or the file can't be written.
    bool SaveScreenshot(const std::string& file);
    // The last frame's picture; nullptr before the first frame.
    std::unique_ptr<Texture2D> CaptureFrame();
    // Software: brings the frame's pixels up to the last frame (headless frames are drawn only
    // when asked for). Nothing to do for an accelerated renderer.
    void DrawPending();

    // Size of what the renderer draws on, in pixels.
    int OutputWidth() const { return m_OutputWidth; }
    int OutputHeight() const { return m_OutputHeight; }
    // The accelerated renderer's backend; nullptr when the software rasteriser draws.
    SdlAtlasBackend* Backend() const { return m_Backend.get(); }
    // The software rasteriser; nullptr when an accelerated renderer draws.
    SoftRasteriser* Rasteriser() const { return m_Raster.get(); }
    const DrawList& LastDrawList() const { return m_Frame; }
    // Frames whose picture was drawn (not skipped as unchanged, nor left undrawn headless) since Init.
    int64_t PresentedFrames() const { return m_Presented; }

private:
    void UpdateOutputSize();
    // Software window: sends the rectangles the rasteriser redrew to the window.
    void PresentSoftware();
    // Window coordinates of the mouse in engine screen pixels.
    Vector2 ToScreen(float windowX, float windowY) const;

    bool m_SdlStarted = false;
    bool m_Headless = false;
    bool m_Audio = false;
    bool m_Minimised = false;
    bool m_QuitEvent = false;
    bool m_GameOver = false; // Run ended: the audio device is left to the process's exit
    bool m_HasFrame = false;
    bool m_CaptureEachFrame = false;
    bool m_Redraw = true; // the window lost its picture (exposed, resized)
    int64_t m_Presented = 0;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr; // accelerated only
    std::unique_ptr<SdlAtlasBackend> m_Backend;
    std::unique_ptr<SoftRasteriser> m_Raster;
    DrawListSnapshot m_Drawn; // what the accelerated renderer drew last
    Engine* m_Engine = nullptr;
    int m_OutputWidth = 0;
    int m_OutputHeight = 0;
    DrawList m_Frame;
    std::unique_ptr<Texture2D> m_LastFrame; // kept only when the window's back buffer can't be read later
};

} // namespace engine
