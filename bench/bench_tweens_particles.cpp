// One frame of the busiest tween and particle loads a table scene is expected to carry.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/TweenManager.h"
#include "kit/tween/Tweens.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.f / 60.f;

// 10,000 endless value tweens (yoyo, so none ever completes), advanced one frame.
void BM_TweenFrame_10kValues(benchmark::State& state) {
    Engine e(std::make_unique<ManualClock>());
    // Sized once and never resized: the tweens below hold raw pointers to the elements, and a
    // reallocation would leave them dangling.
    std::vector<Vector3> values(10000);
    for (size_t i = 0; i < values.size(); ++i) {
        // The remainder spreads the durations from 0.5 to 1.1 seconds, so the tweens don't all
        // turn round on the same frame. For i = 9 it is 2, which gives 0.7 seconds, or 42 frames.
        Vector3* v = &values[i];
        auto t =
            kit::Tweens::To<Vector3>([v] { return *v; }, [v](Vector3 x) { *v = x; },
                                     Vector3{static_cast<float>(i), 1, 0}, 0.5f + static_cast<float>(i % 7) * 0.1f);
        t->SetLoops(-1, kit::LoopType::Yoyo).SetEase(kit::Ease::OutQuad);
    }
    e.Step(1, kFrame); // tweens count from the frame after they were made
    kit::TweenManager& m = kit::TweenManager::Current();
    for (auto _ : state) {
        // Calls the manager directly instead of stepping the engine, so the rest of an engine
        // frame is not in the figure.
        m.Update(kit::UpdateType::Normal, kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    // Read after the loop, so a count below 10,000 would show that tweens had ended and the load
    // had shrunk.
    state.counters["tweens"] = static_cast<double>(kit::Tweens::ActiveCount());
}
BENCHMARK(BM_TweenFrame_10kValues)->Unit(benchmark::kMicrosecond);

// 10,000 endless moves on transforms (each checks that its target still lives), one frame.
void BM_TweenFrame_10kTransforms(benchmark::State& state) {
    Engine e(std::make_unique<ManualClock>());
    for (int i = 0; i < 10000; ++i) {
        GameObject* g = GameObject::Create("item");
        kit::TweenLocalMove(g->GetTransform(), {static_cast<float>(i % 100), 5, 0}, 1.f)
            ->SetLoops(-1, kit::LoopType::Yoyo);
    }
    e.Step(1, kFrame);
    kit::TweenManager& m = kit::TweenManager::Current();
    for (auto _ : state) m.Update(kit::UpdateType::Normal, kFrame, kFrame);
    state.counters["tweens"] = static_cast<double>(kit::Tweens::ActiveCount());
}
BENCHMARK(BM_TweenFrame_10kTransforms)->Unit(benchmark::kMicrosecond);

// 1,000 endless three-step sequences (3,000 nested tweens), one frame.
void BM_TweenFrame_1kSequences(benchmark::State& state) {
    Engine e(std::make_unique<ManualClock>());
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("card");
        Transform* t = g->GetTransform();
        auto s = kit::Tweens::NewSequence();
        // The move is joined to the first scale instead of following it, so one pass lasts 0.2 +
        // 0.3 = 0.5 seconds, or 30 frames.
        s->Append(kit::TweenScale(t, 1.2f, 0.2f))
            .Join(kit::TweenLocalMoveX(t, 3.f, 0.2f))
            .Append(kit::TweenScale(t, 1.f, 0.3f));
        s->SetLoops(-1, kit::LoopType::Restart);
    }
    e.Step(1, kFrame);
    kit::TweenManager& m = kit::TweenManager::Current();
    for (auto _ : state) m.Update(kit::UpdateType::Normal, kFrame, kFrame);
}
BENCHMARK(BM_TweenFrame_1kSequences)->Unit(benchmark::kMicrosecond);

// The unnamed parameter makes a caller have an engine before any object is created. The component
// belongs to its game object, so callers don't delete the returned pointer.
ParticleSystem* BusySystem(Engine&) {
    GameObject* g = GameObject::Create("sparks");
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    // Matches the Emit below; a lower cap would leave fewer particles than the benchmark names
    // promise.
    ps->main.maxParticles = 5000;
    ps->main.startLifetime = 1e6f; // nobody dies: the count stays at 5,000
    ps->main.startSpeed = MinMaxCurve::Between(1, 4);
    ps->main.startSize = MinMaxCurve::Between(0.05f, 0.1f);
    ps->main.gravityModifier = 0.2f;
    ps->shape.randomDirectionAmount = 1.f;
    // With a lifetime of a million seconds, 600 frames are ten seconds, or 1/100,000 of a life, so
    // the over-lifetime curves are read close to their start.
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.speedModifier = MinMaxCurve::FromCurve(AnimationCurve{{0.f, 2.f}, {1.f, 1.4f}});
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve{{0.f, 2.f}, {1.f, 0.f}, {1.7f, 1.8f}});
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient({}, {{1.f, 0.f}, {1.f, 0.5f}, {0.f, 1.f}});
    ps->rotationOverLifetime.enabled = true;
    ps->rotationOverLifetime.angularVelocity = MinMaxCurve::Between(-180, 180);
    // Comes last because a particle takes its start lifetime, speed and size when it is emitted;
    // setting them afterwards would not reach these 5,000.
    ps->Emit(5000);
    return ps;
}

// 5,000 live particles with every module on, simulated one frame.
void BM_ParticleFrame_5kSimulate(benchmark::State& state) {
    Engine e(std::make_unique<ManualClock>());
    ParticleSystem* ps = BusySystem(e);
    // Each iteration carries on from the state the last one left, so the particles keep moving
    // while their number stays the same.
    for (auto _ : state) ps->Simulate(kFrame);
    state.counters["particles"] = ps->ParticleCount();
}
BENCHMARK(BM_ParticleFrame_5kSimulate)->Unit(benchmark::kMicrosecond);

// The same 5,000 particles turned into billboard quads for one camera.
void BM_ParticleFrame_5kDraw(benchmark::State& state) {
    Engine e(std::make_unique<ManualClock>());
    ParticleSystem* ps = BusySystem(e);
    auto* r = ps->GetGameObject()->AddComponent<ParticleSystemRenderer>();
    RenderView view;
    // 100 pixels to a world unit, with the world origin at the middle of the viewport: the point
    // (1, 2) lands on (960 + 100, 540 + 200) = (1060, 740).
    view.worldToScreen = Matrix4x4::TRS({960, 540, 0}, Quaternion::Identity(), {100, 100, 1});
    view.viewport = {0, 0, 1920, 1080};
    DrawList list;
    for (auto _ : state) {
        // Without this the quads of every iteration would pile up in the list; with it, the
        // counter after the loop holds the quads of the last draw alone.
        list.Clear();
        r->Draw(list, view);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.QuadCount());
}
BENCHMARK(BM_ParticleFrame_5kDraw)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
