// The plate's dirt layer (2048 × 2048) in three frames the player sees: a frame of hand
// scraping (a stroke of 20 stamps of radius 120, half a radius apart, then the frame's one
// upload), a frame of the auto sweep (one stamp, then its upload) and a frame of the finish
// fade (over a fully dirty plate, and over one washed by hand down to 1 % of its dirt, which is
// when the game fades). Each is timed three ways in the same run:
//   Mask      the game's byte mask: row spans, a dirty rectangle, a sub-rectangle upload
//   Floats    the straightforward way: four floats per pixel, a square scan with a distance
//             test per offset, the whole array converted into the texture and sent whole
//   Memcpy    memcpy of the bytes the Mask frame touches (every stamped span and the sent
//             rectangle): the floor for a frame that must read and write those bytes
// "Sent" is the copy the renderer makes of the uploaded part (into its own picture of the
// texture), the same for all three. Dirt is put back outside the timed part of each iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/math/Math.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"
#include "scratch/mask/MaskFade.h"

using engine::Color32;
using engine::RectInt;
using scratch::DiscShape;
using scratch::MaskBuffer;

namespace {

constexpr int kSize = 2048;
constexpr int kRadius = 120;
constexpr int kStrokeStamps = 20;
constexpr Color32 kDirt{225, 166, 97, 255};

struct ColorF {
    float r, g, b, a;
};
constexpr ColorF kDirtF{225 / 255.f, 166 / 255.f, 97 / 255.f, 1.f};

// The renderer's copy of a texture, which an upload brings up to date.
struct Mirror {
    std::vector<Color32> pixels = std::vector<Color32>(static_cast<size_t>(kSize) * kSize);
    void Send(const Color32* src, RectInt r) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            size_t o = static_cast<size_t>(y) * kSize + r.x;
            std::memcpy(pixels.data() + o, src + o, static_cast<size_t>(r.width) * sizeof(Color32));
        }
    }
};

struct Point {
    int x, y;
};

std::vector<Point> Stroke() {
    std::vector<Point> p;
    for (int i = 0; i < kStrokeStamps; ++i) p.push_back({300 + i * kRadius / 2, 1024 + i * 10});
    return p;
}

// The box of one sweep stamp at (x, 1500), inside the plate.
RectInt SweepBox(int x) {
    return RectInt{x - kRadius, 1500 - kRadius, 2 * kRadius + 1, 2 * kRadius + 1}.Intersect({0, 0, kSize, kSize});
}

RectInt StrokeBox() {
    auto s = Stroke();
    return {s.front().x - kRadius, s.front().y - kRadius, s.back().x - s.front().x + 2 * kRadius + 1,
            s.back().y - s.front().y + 2 * kRadius + 1};
}

// --- The straightforward float mask ---
class FloatMask {
public:
    FloatMask() : m_Pixels(static_cast<size_t>(kSize) * kSize), m_Texture(static_cast<size_t>(kSize) * kSize) {}
    void Fill(RectInt r, ColorF c) {
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(m_Pixels.data() + static_cast<size_t>(y) * kSize + r.x, r.width, c);
    }
    int Erase(int cx, int cy, int r) {
        int n = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > r * r) continue;
                int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
                ColorF& p = m_Pixels[static_cast<size_t>(y) * kSize + x];
                if (p.a > 0.1f) {
                    p = {0, 0, 0, 0};
                    ++n;
                }
            }
        return n;
    }
    void Fade(float f) {
        for (ColorF& p : m_Pixels)
            if (p.a > 0.01f) p.a *= f;
    }
    // The whole array into the texture, then the whole texture sent.
    void UploadWhole(Mirror& m) {
        for (size_t i = 0; i < m_Pixels.size(); ++i) {
            const ColorF& p = m_Pixels[i];
            m_Texture[i] = Color32::FromColor({p.r, p.g, p.b, p.a});
        }
        m.Send(m_Texture.data(), {0, 0, kSize, kSize});
    }

private:
    std::vector<ColorF> m_Pixels;
    std::vector<Color32> m_Texture;
};

// Sends what the mask's upload marked, as the renderer does.
void SendPending(MaskBuffer& mask, Mirror& m) {
    mask.Upload();
    RectInt r = mask.Texture()->TakePendingUpload();
    if (!r.Empty()) m.Send(mask.Pixels(), r);
}

// The spans of one stamp, copied from a source buffer onto the mask's bytes.
void CopySpans(Color32* dst, const Color32* src, const DiscShape& d, int cx, int cy) {
    for (int y = std::max(cy - kRadius, 0); y <= std::min(cy + kRadius, kSize - 1); ++y) {
        int hw = d.HalfWidth(y - cy);
        int x0 = std::max(cx - hw, 0), x1 = std::min(cx + hw, kSize - 1);
        size_t o = static_cast<size_t>(y) * kSize + x0;
        std::memcpy(dst + o, src + o, static_cast<size_t>(x1 - x0 + 1) * sizeof(Color32));
    }
}

// --- Hand scraping: 20 stamps, one upload ---

void BM_HandFrame_Mask(benchmark::State& state) {
    MaskBuffer mask(kSize, kSize);
    Mirror mirror;
    DiscShape disc(kRadius);
    const auto stroke = Stroke();
    const RectInt box = StrokeBox();
    int64_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mask.FillRect(box, kDirt);
        SendPending(mask, mirror);
        state.ResumeTiming();
        int erased = 0;
        for (const Point& p : stroke) erased += mask.EraseDisc(p.x, p.y, disc, scratch::kCoveredAlpha);
        benchmark::DoNotOptimize(erased);
        sent += mask.Dirty().width * static_cast<int64_t>(mask.Dirty().height);
        SendPending(mask, mirror);
    }
    state.counters["sent_px"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

void BM_HandFrame_Floats(benchmark::State& state) {
    FloatMask mask;
    Mirror mirror;
    const auto stroke = Stroke();
    const RectInt box = StrokeBox();
    for (auto _ : state) {
        state.PauseTiming();
        mask.Fill(box, kDirtF);
        state.ResumeTiming();
        int erased = 0;
        for (const Point& p : stroke) erased += mask.Erase(p.x, p.y, kRadius);
        benchmark::DoNotOptimize(erased);
        mask.UploadWhole(mirror);
    }
    state.counters["sent_px"] = static_cast<double>(kSize) * kSize;
}

void BM_HandFrame_Memcpy(benchmark::State& state) {
    std::vector<Color32> src(static_cast<size_t>(kSize) * kSize, kDirt);
    std::vector<Color32> dst(static_cast<size_t>(kSize) * kSize);
    Mirror mirror;
    DiscShape disc(kRadius);
    const auto stroke = Stroke();
    // The rectangle the Mask frame sends: the union of the stamps' boxes.
    const RectInt sentBox = RectInt{0, 0, kSize, kSize}.Intersect(StrokeBox());
    for (auto _ : state) {
        for (const Point& p : stroke) CopySpans(dst.data(), src.data(), disc, p.x, p.y);
        benchmark::ClobberMemory();
        mirror.Send(dst.data(), sentBox);
    }
}

// --- Auto sweep: one stamp, then the progress check's upload ---

void BM_SweepFrame_Mask(benchmark::State& state) {
    MaskBuffer mask(kSize, kSize);
    Mirror mirror;
    DiscShape disc(kRadius);
    int x = 0;
    for (auto _ : state) {
        state.PauseTiming();
        x = (x + kRadius / 2) % kSize;
        mask.FillSquare(x, 1500, kRadius, kDirt);
        SendPending(mask, mirror);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mask.EraseDisc(x, 1500, disc, scratch::kCoveredAlpha));
        SendPending(mask, mirror);
    }
}

void BM_SweepFrame_Floats(benchmark::State& state) {
    FloatMask mask;
    Mirror mirror;
    int x = 0;
    for (auto _ : state) {
        state.PauseTiming();
        x = (x + kRadius / 2) % kSize;
        mask.Fill(SweepBox(x), kDirtF);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mask.Erase(x, 1500, kRadius));
        mask.UploadWhole(mirror);
    }
}

void BM_SweepFrame_Memcpy(benchmark::State& state) {
    std::vector<Color32> src(static_cast<size_t>(kSize) * kSize, kDirt);
    std::vector<Color32> dst(static_cast<size_t>(kSize) * kSize);
    Mirror mirror;
    DiscShape disc(kRadius);
    int x = 0;
    for (auto _ : state) {
        x = (x + kRadius / 2) % kSize;
        CopySpans(dst.data(), src.data(), disc, x, 1500);
        benchmark::ClobberMemory();
        mirror.Send(dst.data(), SweepBox(x));
    }
}

// --- One frame of the finish fade over a fully dirty plate ---

void FadeFrames(benchmark::State& state, MaskBuffer& mask) {
    Mirror mirror;
    scratch::MaskFade fade(mask);
    for (auto _ : state) {
        fade.Apply(0.97f);
        SendPending(mask, mirror);
    }
}

void FadeFrames(benchmark::State& state, FloatMask& mask) {
    Mirror mirror;
    for (auto _ : state) {
        mask.Fade(0.97f);
        mask.UploadWhole(mirror);
    }
}

void BM_FadeFrame_Mask(benchmark::State& state) {
    MaskBuffer mask(kSize, kSize);
    mask.FillAll(kDirt);
    FadeFrames(state, mask);
}

void BM_FadeFrame_Floats(benchmark::State& state) {
    FloatMask mask;
    mask.Fill({0, 0, kSize, kSize}, kDirtF);
    FadeFrames(state, mask);
}

void BM_FadeFrame_Memcpy(benchmark::State& state) {
    std::vector<Color32> src(static_cast<size_t>(kSize) * kSize, kDirt);
    std::vector<Color32> dst(static_cast<size_t>(kSize) * kSize);
    Mirror mirror;
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), dst.size() * sizeof(Color32));
        benchmark::ClobberMemory();
        mirror.Send(dst.data(), {0, 0, kSize, kSize});
    }
}

// --- The same after a wash by hand: 1 % of the dirt left, in specks all over the plate ---

template <class F> void ForEachSpeck(F&& f) {
    for (int y = 15; y < kSize; y += 30)
        for (int x = 15; x < kSize; x += 30) f(RectInt{x - 1, y - 1, 3, 3});
}

void BM_FadeWashedFrame_Mask(benchmark::State& state) {
    MaskBuffer mask(kSize, kSize);
    ForEachSpeck([&](RectInt r) { mask.FillSquare(r.x + 1, r.y + 1, 1, kDirt); });
    FadeFrames(state, mask);
}

void BM_FadeWashedFrame_Floats(benchmark::State& state) {
    FloatMask mask;
    ForEachSpeck([&](RectInt r) { mask.Fill(r, kDirtF); });
    FadeFrames(state, mask);
}

} // namespace

BENCHMARK(BM_HandFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFrame_Floats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFrame_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepFrame_Floats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepFrame_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrame_Floats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeFrame_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeWashedFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadeWashedFrame_Floats)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
