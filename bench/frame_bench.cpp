// A busy frame at 1920x1080 (tests/support/BusyFrame.h: 2,000 UI images, half of them nine-sliced
// panels, and 1,000 world sprites, about 8,000 quads in 3,000 commands), timed on the headless
// path and against a reference drawn in the same run by SDL's own software renderer from the
// same draw list (each quad one SDL copy or fill, as the game drew before it had a rasteriser).
//
//   Reference/SdlSoftware    update, draw list, SDL's software renderer
//   Frame/Busy               update, draw list, the rasteriser drawing everything afresh
//   Frame/ProgressBar        update, draw list, only the moving progress bar redrawn
//   Frame/Unchanged          update, draw list, nothing to draw
//   Draw/*                   the drawing alone, from a ready draw list
//   Update                   update and draw list, nothing drawn
//
// At the end the ratios the README quotes are printed from this run's medians.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftRasteriser.h"
#include "support/BusyFrame.h"

using namespace engine;
using testing_support::BusyFrame;

namespace {

constexpr int kW = BusyFrame::kWidth;
constexpr int kH = BusyFrame::kHeight;

// The busy scene on its own engine, after its first frame.
struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(std::make_unique<ManualClock>());
    BusyFrame busy;
    Scene() {
        Log::SetMinLevel(LogLevel::Warning);
        busy.Build();
        engine->Step();
    }
};

// SDL's software renderer on a surface of the frame's size.
struct SdlSoftware {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::unique_ptr<SdlRenderBackend> backend = renderer ? std::make_unique<SdlRenderBackend>(renderer) : nullptr;
    ~SdlSoftware() {
        backend.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    void Draw(const DrawList& list) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        backend->Draw(list, kW, kH);
        SDL_RenderFlush(renderer);
    }
};

void BM_Reference_SdlSoftware(benchmark::State& state) {
    Scene scene;
    SdlSoftware sdl;
    if (!sdl.backend) {
        state.SkipWithError("SDL's software renderer didn't start");
        return;
    }
    DrawList list;
    for (auto _ : state) {
        scene.engine->Step();
        RenderPipeline::BuildFrame(*scene.engine, list, kW, kH);
        sdl.Draw(list);
    }
    state.counters["quads"] = static_cast<double>(list.QuadCount());
    state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_Reference_SdlSoftware)->Name("Reference/SdlSoftware")->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own headless platform attached to the busy scene.
struct Headless {
    SdlPlatform platform;
    bool ok = false;
    Headless(Engine& e) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PlatformConfig config;
        config.headless = true;
        config.audio = false;
        ok = platform.Init(config);
        if (ok) platform.Attach(e);
    }
    ~Headless() { platform.Detach(); }
};

enum class Kind { Busy, ProgressBar, Unchanged, SubmitOnly };

void Frame(benchmark::State& state, Kind kind) {
    Scene scene;
    Headless h(*scene.engine);
    if (!h.ok) {
        state.SkipWithError("the headless platform didn't start");
        return;
    }
    scene.engine->Step();
    h.platform.DrawPending();
    for (auto _ : state) {
        if (kind == Kind::Busy) h.platform.Rasteriser()->Invalidate();
        if (kind == Kind::ProgressBar) scene.busy.Advance();
        scene.engine->Step();
        h.platform.DrawPending();
    }
    state.counters["threads"] = h.platform.Rasteriser()->Threads();
    state.counters["redrawn_px"] = static_cast<double>(h.platform.Rasteriser()->LastRedrawnPixels());
}
BENCHMARK_CAPTURE(Frame, Busy, Kind::Busy)->Name("Frame/Busy")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Frame, ProgressBar, Kind::ProgressBar)
    ->Name("Frame/ProgressBar")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(Frame, Unchanged, Kind::Unchanged)
    ->Name("Frame/Unchanged")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Update(benchmark::State& state) {
    Scene scene;
    DrawList list;
    for (auto _ : state) {
        scene.engine->Step();
        RenderPipeline::BuildFrame(*scene.engine, list, kW, kH);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.QuadCount());
}
BENCHMARK(BM_Update)->Name("Update")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawSdl(benchmark::State& state) {
    Scene scene;
    SdlSoftware sdl;
    DrawList list;
    RenderPipeline::BuildFrame(*scene.engine, list, kW, kH);
    for (auto _ : state) sdl.Draw(list);
}
BENCHMARK(BM_DrawSdl)->Name("Draw/SdlSoftware")->Unit(benchmark::kMillisecond)->UseRealTime();

void DrawRasteriser(benchmark::State& state, Kind kind) {
    Scene scene;
    DrawList list;
    RenderPipeline::BuildFrame(*scene.engine, list, kW, kH);
    SoftRasteriser r;
    r.Submit(list, kW, kH);
    r.Rasterise();
    for (auto _ : state) {
        if (kind != Kind::Unchanged) r.Invalidate();
        r.Submit(list, kW, kH);
        if (kind != Kind::SubmitOnly) r.Rasterise();
    }
    state.counters["ops"] = static_cast<double>(r.OperationCount());
}
BENCHMARK_CAPTURE(DrawRasteriser, Busy, Kind::Busy)
    ->Name("Draw/Rasteriser")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DrawRasteriser, SubmitOnly, Kind::SubmitOnly)
    ->Name("Draw/OperationsOnly")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DrawRasteriser, Unchanged, Kind::Unchanged)
    ->Name("Draw/Unchanged")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps each benchmark's time per iteration (the median when repeated) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median") continue;
            std::string name = r.run_name.function_name;
            if (!aggregate && m_Median.count(name)) continue;
            m_Time[name] = r.GetAdjustedRealTime();
            if (aggregate) m_Median[name] = true;
        }
    }
    void Ratios() const {
        auto ratio = [&](const char* what, const char* a, const char* b) {
            auto ia = m_Time.find(a), ib = m_Time.find(b);
            if (ia == m_Time.end() || ib == m_Time.end() || ib->second <= 0) return;
            std::printf("%-58s %.3f  (%s / %s)\n", what, ia->second / ib->second, a, b);
        };
        std::printf("\nRatios of this run:\n");
        ratio("busy frame, rasteriser against SDL's software renderer", "Frame/Busy", "Reference/SdlSoftware");
        ratio("drawing alone, rasteriser against SDL", "Draw/Rasteriser", "Draw/SdlSoftware");
        ratio("unchanged frame against the busy frame", "Frame/Unchanged", "Frame/Busy");
        ratio("unchanged frame against the busy frame through SDL", "Frame/Unchanged", "Reference/SdlSoftware");
        ratio("unchanged drawing against busy drawing", "Draw/Unchanged", "Draw/Rasteriser");
        ratio("progress-bar frame against the busy frame", "Frame/ProgressBar", "Frame/Busy");
    }

private:
    std::map<std::string, double> m_Time;
    std::map<std::string, bool> m_Median;
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratios();
    benchmark::Shutdown();
    return 0;
}
