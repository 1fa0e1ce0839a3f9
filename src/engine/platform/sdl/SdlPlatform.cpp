/*
 * Connects the engine to SDL: it opens the window and audio, turns SDL events into engine input
 * and shows the frames. Init picks one of two drawing paths, SdlAtlasBackend on an accelerated
 * renderer or SoftRasteriser, and later code tells them apart by which of m_Backend and m_Raster
 * is set. Run attaches the engine, then pumps events and runs frames until something asks to stop;
 * it doesn't call Render itself, since Attach hands this object to the engine as its renderer.
 * m_Redraw is shared by the event and drawing code and forces a frame out even when its content
 * hasn't changed.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlKeys.h"
#include "engine/render/RenderPipeline.h"

namespace engine {

// Tears down in the reverse order of Init. Each step tests its own pointer or flag, so this also
// works after an Init that stopped halfway. The engine is detached first so that it keeps no
// pointer to a dead renderer.
SdlPlatform::~SdlPlatform() {
    Detach();
    m_Backend.reset(); // its textures belong to the renderer
    m_Raster.reset();
    if (m_Renderer) SDL_DestroyRenderer(m_Renderer);
    if (m_Window) SDL_DestroyWindow(m_Window);
    if (m_Audio) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // Closing the device waits for SDL to play out its buffers (about 70 ms). Once the game
        // has quit, the process is ending: the device goes with it, silent.
        if (!m_GameOver) {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (m_SdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// False only when SDL video or the window can't be had; a missing accelerated renderer or audio
// device leads to a fallback. What was made before a failure is left to the destructor.
bool SdlPlatform::Init(const PlatformConfig& config) {
    m_Headless = config.headless;
    if (m_Headless) {
        // Headless means the dummy drivers whatever the environment asks for.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Errorf("SDL video couldn't start: {}", SDL_GetError());
        return false;
    }
    m_SdlStarted = true;

    const char* rendererName = "software";
    // Headless makes no window or renderer, so UpdateOutputSize finds nothing to ask and the size
    // set here stays. The lower bound of 1 keeps the output from being empty.
    if (m_Headless) {
        m_Raster = std::make_unique<SoftRasteriser>();
        m_OutputWidth = std::max(1, config.width);
        m_OutputHeight = std::max(1, config.height);
    } else {
        // The design size, shrunk to fit the desktop with room for its panels and the title bar.
        int w = config.width, h = config.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // One factor for both sides keeps the shape. A 1920 x 1080 design on 1366 x 728 usable
            // gives 0.64 by width and 0.573 by height; the smaller wins and the window is 1100 x
            // 618. The minimum sizes below are applied to each side by itself.
            double scale = std::min({1.0, 0.9 * usable.w / w, 0.85 * usable.h / h});
            w = std::max(320, static_cast<int>(w * scale));
            h = std::max(180, static_cast<int>(h * scale));
        }
        m_Window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_Window) {
            Log::Errorf("The window couldn't be opened: {}", SDL_GetError());
            return false;
        }
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        if (m_Renderer && SDL_GetRendererInfo(m_Renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
            // SDL's own software renderer (asked for by SDL_RENDER_DRIVER): ours draws faster.
            SDL_DestroyRenderer(m_Renderer);
            // Must be null from here on: the tests of m_Renderer choose the software path, which
            // draws to the window's surface, and SDL doesn't allow that alongside a renderer on
            // the same window.
            m_Renderer = nullptr;
        } else if (!m_Renderer) {
            Log::Warningf("No accelerated renderer ({}); drawing in software", SDL_GetError());
        }
        if (m_Renderer) {
            m_Backend = std::make_unique<SdlAtlasBackend>(m_Renderer);
            rendererName = info.name ? info.name : "?";
        } else {
            m_Raster = std::make_unique<SoftRasteriser>();
        }
    }
    UpdateOutputSize();
    Log::Infof("Video: {} driver, {} renderer, {}x{}", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
               rendererName, m_OutputWidth, m_OutputHeight);

    // Neither audio failure changes the result of Init. m_Audio is set only when both steps
    // worked, so the destructor won't close a device that never opened.
    if (config.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // 1024 sample frames at 44100 Hz make each buffer about 23 ms long.
            Log::Warningf("Audio couldn't start ({}); the game runs silent", SDL_GetError());
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Log::Warningf("The audio device couldn't be opened ({}); the game runs silent", Mix_GetError());
            // Undone here because the destructor leaves the audio subsystem alone while m_Audio is
            // false.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        } else {
            m_Audio = true;
            Log::Infof("Audio: {} driver", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
        }
    }
    return true;
}

// Runs in Init, before there is an engine, then again from Attach to pass the size on, and after
// each size change. A query that fails or gives zero leaves the last good size in place, and
// likewise the engine's dpi.
void SdlPlatform::UpdateOutputSize() {
    int w = 0, h = 0;
    if (m_Renderer && SDL_GetRendererOutputSize(m_Renderer, &w, &h) == 0 && w > 0 && h > 0) {
        m_OutputWidth = w;
        m_OutputHeight = h;
    } else if (!m_Renderer && m_Window) {
        // A window surface has the window's size in pixels.
        SDL_GetWindowSizeInPixels(m_Window, &w, &h);
        if (w > 0 && h > 0) {
            m_OutputWidth = w;
            m_OutputHeight = h;
        }
    }
    if (m_Engine) {
        m_Engine->Screen().width = m_OutputWidth;
        m_Engine->Screen().height = m_OutputHeight;
        float ddpi = 0;
        if (m_Window && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_Window), &ddpi, nullptr, nullptr) == 0 &&
            ddpi > 0)
            m_Engine->Screen().dpi = ddpi;
    }
}

void SdlPlatform::Attach(Engine& engine) {
    m_Engine = &engine;
    engine.SetRenderer(this);
    UpdateOutputSize();
}

// Can be called twice, as happens when Run is followed by the destructor: the second call finds no
// engine and does nothing.
void SdlPlatform::Detach() {
    if (m_Engine) m_Engine->SetRenderer(nullptr);
    m_Engine = nullptr;
}

// Goes from SDL's window coordinates, y down, to output pixels, y up. With a window of 1280 x 720
// and an output of 2560 x 1440 both scales are 2, so (100, 50) becomes (200, 1439 - 100 = 1339).
// Without a window the scales are 1.
Vector2 SdlPlatform::ToScreen(float x, float y) const {
    // Window coordinates can differ from drawable pixels on high-density displays.
    int ww = m_OutputWidth, wh = m_OutputHeight;
    if (m_Window) SDL_GetWindowSize(m_Window, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(m_OutputWidth) / ww : 1.f;
    float sy = wh > 0 ? static_cast<float>(m_OutputHeight) / wh : 1.f;
    return {x * sx, static_cast<float>(m_OutputHeight - 1) - y * sy};
}

// Quit is noted even with no engine attached; other events are dropped then. Input is pushed to
// the engine's InputState in the order it arrives.
void SdlPlatform::HandleEvent(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) {
        m_QuitEvent = true;
        return;
    }
    if (!m_Engine) return;
    InputState& input = m_Engine->Input();
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        input.Push(InputEvent::Pointer(InputEvent::Type::PointerMove,
                                       ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = MouseButtonFromSdl(ev.button.button);
        // Buttons the engine doesn't know come back as -1 and must not reach it as a button
        // number.
        if (button < 0) break;
        auto type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
        const Vector2 at = ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        if (ev.type == SDL_MOUSEBUTTONDOWN) Log::Debug(fmt::format("Pointer {} down at ({}, {})", button, at.x, at.y));
        input.Push(InputEvent::Pointer(type, at, button));
        break;
    }
    case SDL_MOUSEWHEEL: {
        InputEvent e;
        e.type = InputEvent::Type::Scroll;
        e.scroll = ev.wheel.preciseY;
        input.Push(e);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Normalised to the window, y down.
        Vector2 p{ev.tfinger.x * static_cast<float>(m_OutputWidth),
                  (1.f - ev.tfinger.y) * static_cast<float>(m_OutputHeight)};
        auto type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                    : ev.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                              : InputEvent::Type::TouchMove;
        input.Push(InputEvent::TouchEvent(type, static_cast<int64_t>(ev.tfinger.fingerId), p));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (ev.key.repeat) break; // held keys repeat; the game wants the press once
        KeyCode k = KeyFromSdl(ev.key.keysym.sym);
        if (k == KeyCode::Escape && ev.type == SDL_KEYDOWN) Log::Debug("Back key (Escape) pressed");
        if (k != KeyCode::None) input.Push(InputEvent::Key(k, ev.type == SDL_KEYDOWN));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag pairs the calls: one pause for a minimise, one resume for the return. SDL
            // also sends RESTORED when a maximised window goes back to its normal size, and
            // without the flag the engine would get a resume with no pause before it.
            if (!m_Minimised) {
                m_Minimised = true;
                Log::Debug("Window minimised: the game pauses");
                m_Engine->SendApplicationPause(true);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (m_Minimised) {
                m_Minimised = false;
                Log::Debug("Window restored: the game resumes");
                m_Engine->SendApplicationPause(false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_Engine->SendApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_Engine->SendApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateOutputSize();
            // Needed because an unchanged frame isn't presented again, and after a resize the
            // window would otherwise keep a stale picture.
            m_Redraw = true;
            Log::Debug(fmt::format("Window resized to {}x{}", m_OutputWidth, m_OutputHeight));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m_Redraw = true; // the window lost its picture: present the frame again
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        m_Engine->SendApplicationPause(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        m_Engine->SendApplicationPause(false);
        break;
    default:
        break;
    }
}

// Empties the whole queue before the frame, so the engine sees all input that has arrived. Once a
// quit event came, each later call gives false as well.
bool SdlPlatform::PumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) HandleEvent(ev);
    return !m_QuitEvent;
}

// Builds the frame each time, but does the costly part only if needed. With a rasteriser and no
// window the frame is just submitted; pixels are made when CaptureFrame asks for them through
// DrawPending.
void SdlPlatform::Render() {
    if (!m_Engine || (!m_Renderer && !m_Raster)) return;
    m_Frame.Clear();
    RenderPipeline::BuildFrame(*m_Engine, m_Frame, m_OutputWidth, m_OutputHeight);
    m_HasFrame = true;
    if (m_Raster) {
        m_Raster->Submit(m_Frame, m_OutputWidth, m_OutputHeight);
        if (m_Window) PresentSoftware();
        return;
    }
    // Skipping the present also skips its wait for vsync; the sleep in Run then holds the frame
    // rate. m_LastFrame stays right too, since the picture is the same.
    if (!m_Redraw && m_Drawn.Matches(m_Frame)) return; // the window still shows this frame
    SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_Renderer);
    m_Backend->Draw(m_Frame, m_OutputWidth, m_OutputHeight);
    // A window's back buffer is undefined after present, so a wanted screenshot is read now.
    if (m_CaptureEachFrame) m_LastFrame = m_Backend->ReadPixels(m_OutputWidth, m_OutputHeight);
    SDL_RenderPresent(m_Renderer);
    // Kept for the comparison in the next Render, now that the window shows this frame.
    m_Drawn.Take(m_Frame);
    m_Redraw = false;
    if (m_Presented++ == 0)
        Log::Debug(fmt::format("First frame: {} commands drawn in {} calls on {} atlas pages",
                               m_Frame.Commands().size(), m_Backend->LastCallCount(), m_Backend->PageCount()));
}

// Copies the areas the rasteriser redrew to the window's surface. With nothing redrawn and no
// redraw asked for, the window is already up to date.
void SdlPlatform::PresentSoftware() {
    const std::vector<RectInt>& drawn = m_Raster->Rasterise();
    if (drawn.empty() && !m_Redraw) return;
    ++m_Presented;
    SDL_Surface* surface = SDL_GetWindowSurface(m_Window);
    if (!surface) {
        Log::Errorf("The window's surface couldn't be had: {}", SDL_GetError());
        return;
    }
    const raster::Image frame = m_Raster->Frame();
    // A copy, because the list may be replaced by one rectangle for the whole frame. That is
    // needed when the window lost its picture or the surface has another size, as the redrawn
    // areas alone would then leave gaps.
    std::vector<RectInt> rects = drawn;
    if (m_Redraw || surface->w != frame.width || surface->h != frame.height)
        rects.assign(1, {0, 0, frame.width, frame.height});
    // Surface and frame can differ in size, so the areas are cut to what both have; the row copy
    // below would otherwise run past the smaller one.
    const RectInt bounds{0, 0, std::min(surface->w, frame.width), std::min(surface->h, frame.height)};
    std::vector<SDL_Rect> sdlRects;
    const Uint32 fmt = surface->format->format;
    // Both formats hold red, green and blue in the same bits of a 32-bit pixel and differ in
    // whether the top byte is alpha or unused, so rows can be copied as they are. Other formats go
    // through a blit, which converts.
    const bool direct = fmt == SDL_PIXELFORMAT_ARGB8888 || fmt == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* wrap = nullptr;
    // The wrapper points at the rasteriser's pixels without copying them, so freeing it later
    // leaves them alone. frame.pitch counts pixels while SDL wants bytes, hence the 4.
    if (!direct)
        wrap = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.pixels), frame.width, frame.height, 32,
                                                  frame.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
    if (direct && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (RectInt r : rects) {
        r = r.Intersect(bounds);
        if (r.Empty()) continue;
        SDL_Rect sr{r.x, r.y, r.width, r.height};
        if (direct) {
            // Goes row by row because the surface's pitch, in bytes, can be larger than its
            // visible width.
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch +
                                static_cast<size_t>(r.x) * 4,
                            frame.Row(y) + r.x, static_cast<size_t>(r.width) * 4);
        } else if (wrap) {
            SDL_Rect dst = sr;
            SDL_BlitSurface(wrap, &sr, surface, &dst);
        }
        sdlRects.push_back(sr);
    }
    if (direct && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (wrap) SDL_FreeSurface(wrap);
    if (!sdlRects.empty()) SDL_UpdateWindowSurfaceRects(m_Window, sdlRects.data(), static_cast<int>(sdlRects.size()));
    m_Redraw = false;
}

// Catches up on a frame that was submitted but not yet rasterised, the usual case without a
// window. It counts as drawn, so the total Run logs covers it.
void SdlPlatform::DrawPending() {
    if (!m_Raster || !m_Raster->Pending()) return;
    m_Raster->Rasterise();
    ++m_Presented;
}

// The caller owns the result. Null before the first Render, and on the accelerated path also when
// frames weren't being kept, since m_LastFrame is filled only while m_CaptureEachFrame is set.
std::unique_ptr<Texture2D> SdlPlatform::CaptureFrame() {
    if (!m_HasFrame) return nullptr;
    if (m_Raster) {
        DrawPending();
        return m_Raster->ReadPixels();
    }
    if (!m_LastFrame) return nullptr;
    // A copy, so the caller can change or keep it while m_LastFrame remains for another capture.
    auto copy = std::make_unique<Texture2D>(m_LastFrame->Width(), m_LastFrame->Height(), "frame");
    copy->Pixels() = m_LastFrame->Pixels();
    return copy;
}

bool SdlPlatform::SaveScreenshot(const std::string& file) {
    auto frame = CaptureFrame();
    if (!frame) {
        Log::Errorf("Screenshot '{}' not written: no frame was drawn", file);
        return false;
    }
    if (!frame->SavePng(file)) return false;
    Log::Infof("Screenshot saved to {} ({}x{})", file, frame->Width(), frame->Height());
    return true;
}

// Gives 0, or 1 when a requested screenshot couldn't be saved. The limits are tested after a frame
// has run, so a limit of 0 frames still runs one, unless a quit event was already waiting.
int SdlPlatform::Run(Engine& engine, const MainLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    Attach(engine);
    // Stays null without a fixed step, and also when the engine has no ManualClock. Below, null
    // means real time: sleeping between frames and idling while minimised. With a manual clock the
    // loop runs as fast as it can.
    ManualClock* manual = options.fixedStep ? engine.Manual() : nullptr;
    const double step = options.fixedStep.value_or(0.0);
    if (options.fixedStep && !manual)
        Log::Error("A fixed step needs an engine made with a ManualClock; running on real time");
    // Reading pixels back each frame is slow, so it is done only if a screenshot is wanted. The
    // rasteriser keeps its own frame and doesn't need it.
    m_CaptureEachFrame = m_Backend && !options.screenshot.empty();

    const auto frameTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto next = Clock::now();
    int64_t frames = 0;
    while (PumpEvents()) {
        // A null event pointer leaves the event in the queue for PumpEvents to handle. Resetting
        // the deadline keeps the time spent minimised from counting as lateness.
        if (m_Minimised && !manual) {
            // Nothing to show: wait for the window to come back instead of spinning.
            SDL_WaitEventTimeout(nullptr, 250);
            next = Clock::now();
            continue;
        }
        if (manual) manual->Advance(step);
        engine.RunFrame();
        ++frames;
        if (engine.QuitRequested()) break;
        if (options.frames && frames >= *options.frames) break;
        // The small margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999 in a
        // double, and a limit of 1 second would otherwise cost an extra frame.
        if (options.seconds && engine.Time().unscaledTime + 1e-9 >= *options.seconds) break;
        if (!manual) {
            // Vsync usually did the waiting already; this caps the rate where it didn't.
            next += frameTime;
            auto now = Clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else if (now - next > frameTime)
                next = now; // fell behind: don't rush to catch up
        }
    }
    Log::Infof("Quitting after {} frames, {:.2f} s of game time; {} frames drawn", frames, engine.Time().unscaledTime,
               m_Presented);
    // From here on the destructor leaves the audio device open.
    m_GameOver = true;
    engine.SendApplicationQuit();
    int rc = 0;
    // Taken before Detach and after the quit call, from the last frame that was drawn.
    if (!options.screenshot.empty() && !SaveScreenshot(options.screenshot)) rc = 1;
    Detach();
    return rc;
}

} // namespace engine
