// One busy frame at 1920x1080: 2,000 UI images on an overlay canvas (half nine-sliced panels,
// half plain quads, in groups of 100) and 1,000 world sprites in front of an orthographic
// camera. Timed through the SDL software renderer (the headless game's whole frame) and as
// the headless update alone (the frame's update and draw-list build, nothing drawn).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kUiElements = 2000;
constexpr int kSprites = 1000;

std::shared_ptr<Sprite> MakeSprite(int size, Color32 fill, Color32 edge, float border) {
    auto tex = std::make_shared<Texture2D>(size, size, "bench");
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool rim = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
            tex->SetPixel(x, y, rim ? edge : fill);
        }
    auto sprite = Sprite::FromTexture(tex);
    sprite->border = {border, border, border, border};
    return sprite;
}

class BusyFrame {
public:
    BusyFrame() : m_Engine(std::make_unique<Engine>(std::make_unique<ManualClock>())) {
        auto panel = MakeSprite(64, {255, 246, 229, 255}, {237, 184, 119, 255}, 16);
        std::vector<std::shared_ptr<Sprite>> art = {
            MakeSprite(64, {255, 200, 80, 255}, {200, 120, 40, 255}, 0),
            MakeSprite(48, {120, 200, 255, 255}, {40, 90, 160, 255}, 0),
            MakeSprite(32, {150, 230, 110, 200}, {60, 150, 40, 255}, 0),
        };

        GameObject* cam = GameObject::Create("Main Camera");
        cam->GetTransform()->SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.4f);

        GameObject* world = GameObject::Create("Table");
        for (int i = 0; i < kSprites; ++i) {
            GameObject* g = GameObject::Create("Item", world->GetTransform());
            float x = -9.f + 18.f * static_cast<float>(i % 40) / 39.f;
            float y = -5.f + 10.f * static_cast<float>(i / 40) / 24.f;
            g->GetTransform()->SetLocalPosition({x, y, 0});
            auto* r = g->AddComponent<SpriteRenderer>();
            r->SetSprite(art[static_cast<size_t>(i) % art.size()]);
            r->SetSortingOrder(i % 7);
        }

        GameObject* canvasObject = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        canvasObject->AddComponent<Canvas>();
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({kWidth, kHeight});
        for (int group = 0; group < kUiElements / 100; ++group) {
            GameObject* g = GameObject::Create("Group", canvasObject->GetTransform(), GameObject::TransformKind::Rect);
            auto* grt = static_cast<RectTransform*>(g->GetTransform());
            grt->SetSizeDelta({380, 210});
            grt->SetAnchoredPosition({-760.f + 380.f * static_cast<float>(group % 5), -420.f + 210.f * (group / 5)});
            for (int i = 0; i < 100; ++i) {
                GameObject* e = GameObject::Create("Element", g->GetTransform(), GameObject::TransformKind::Rect);
                auto* rt = static_cast<RectTransform*>(e->GetTransform());
                rt->SetSizeDelta({36, 20});
                rt->SetAnchoredPosition({-171.f + 38.f * static_cast<float>(i % 10), -95.f + 21.f * (i / 10)});
                auto* img = e->AddComponent<Image>();
                if (i % 2 == 0) {
                    img->SetSprite(panel);
                    img->SetType(Image::Type::Sliced);
                } else {
                    img->SetColor({0.9f, 0.55f, 0.2f, 0.8f});
                }
            }
        }
        // First frame: starts, layout, texture uploads.
        m_Engine->Step();
    }

    Engine& E() { return *m_Engine; }

private:
    std::unique_ptr<Engine> m_Engine;
};

void BM_FrameSoftwareRenderer(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetMinLevel(LogLevel::Warning);
    SdlPlatform platform;
    PlatformConfig config;
    config.headless = true;
    config.audio = false;
    if (!platform.Init(config)) {
        state.SkipWithError("the software renderer didn't start");
        return;
    }
    BusyFrame frame;
    platform.Attach(frame.E());
    frame.E().Step();
    for (auto _ : state) frame.E().Step();
    state.counters["quads"] = static_cast<double>(platform.LastDrawList().QuadCount());
    state.counters["commands"] = static_cast<double>(platform.LastDrawList().Commands().size());
    platform.Detach();
}
BENCHMARK(BM_FrameSoftwareRenderer)->Unit(benchmark::kMillisecond);

void BM_FrameHeadlessUpdate(benchmark::State& state) {
    Log::SetMinLevel(LogLevel::Warning);
    BusyFrame frame;
    DrawList list;
    for (auto _ : state) {
        frame.E().Step();
        RenderPipeline::BuildFrame(frame.E(), list, kWidth, kHeight);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.QuadCount());
}
BENCHMARK(BM_FrameHeadlessUpdate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
