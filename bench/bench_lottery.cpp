// The red lottery card (25 cells of 256 × 256, centre-weighted progress) in the frames the
// player sees:
//   Hand   a fast stroke across the whole card: 120 stamps of radius 20 along the diagonal,
//          each on every cell the brush reaches (the 5 × 5 grid's rule), then the frame's
//          upload pass (at most 4 cells)
//   Auto   one stamp of the auto sweep, then an upload pass of that cell
// Each is timed three ways in the same run:
//   Mask      the game's: byte masks, exact disc spans, the weight table, batched passes that
//             send each cell's dirty rectangle
//   Floats    the straightforward way of the same rules: four floats per pixel, a square scan
//             with a distance test per offset, the weight formula evaluated per cleared pixel,
//             each uploaded cell converted whole into its texture and sent whole
//   Memcpy    memcpy of the bytes the Mask frame must read and write: every stamped span of
//             pixels and of weights, and the sent rectangles (the floor for the frame)
// "Sent" is the renderer's copy of the uploaded part, the same for all three. The coating is
// put back where the stamps went, outside the timed part of each iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "scratch/lottery/LotteryMask.h"
#include "scratch/lottery/MaskUploadSchedule.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"
#include "scratch/mask/WeightTable.h"

using engine::Color32;
using engine::RectInt;
using scratch::DiscShape;
using scratch::LotteryMask;
using scratch::MaskBuffer;
using scratch::MaskUploadSchedule;
using scratch::WeightFormula;

namespace {

constexpr int kCells = 25;
constexpr int kSide = 256;
constexpr int kRadius = 20;
constexpr int kStrokeStamps = 120;
constexpr Color32 kCoat{128, 128, 128, 255};
// Screen layout of the card: cells of 100 px, 110 apart; a cell pixel is 100 / 256 px.
constexpr float kCellPx = 100.f;
constexpr float kPitch = 110.f;

struct Stamp {
    int cell, x, y;
};

// The stamps of the diagonal stroke: for each of 120 points every cell within the brush's
// screen radius, at its nearest pixel (as the grid does).
std::vector<Stamp> StrokeStamps() {
    std::vector<Stamp> out;
    const float r = kRadius * kCellPx / kSide;
    const float span = 4 * kPitch + kCellPx;
    for (int i = 1; i <= kStrokeStamps; ++i) {
        const float t = static_cast<float>(i) / kStrokeStamps;
        const float px = 2.f + t * (span - 4.f), py = 2.f + t * (span - 4.f);
        for (int cell = 0; cell < kCells; ++cell) {
            const float x0 = static_cast<float>(cell % 5) * kPitch, y0 = static_cast<float>(cell / 5) * kPitch;
            const float nx = std::clamp(px, x0, x0 + kCellPx), ny = std::clamp(py, y0, y0 + kCellPx);
            if ((nx - px) * (nx - px) + (ny - py) * (ny - py) > r * r) continue;
            const int x = std::clamp(static_cast<int>((nx - x0) / kCellPx * kSide), 0, kSide - 1);
            const int y = std::clamp(static_cast<int>((ny - y0) / kCellPx * kSide), 0, kSide - 1);
            out.push_back({cell, x, y});
        }
    }
    return out;
}

struct ColorF {
    float r, g, b, a;
};

// The renderer's copies of the 25 textures, which an upload brings up to date.
struct Mirror {
    std::vector<std::vector<Color32>> pixels =
        std::vector<std::vector<Color32>>(kCells, std::vector<Color32>(static_cast<size_t>(kSide) * kSide));
    void Send(int cell, const Color32* src, RectInt r) {
        auto& dst = pixels[static_cast<size_t>(cell)];
        for (int y = r.y; y < r.y + r.height; ++y) {
            size_t o = static_cast<size_t>(y) * kSide + r.x;
            std::memcpy(dst.data() + o, src + o, static_cast<size_t>(r.width) * sizeof(Color32));
        }
    }
};

// --- The game's masks ---
struct Card {
    std::vector<std::unique_ptr<LotteryMask>> masks;
    MaskUploadSchedule uploads;
    DiscShape disc{kRadius};
    Card() {
        for (int i = 0; i < kCells; ++i) {
            masks.push_back(std::make_unique<LotteryMask>(kSide, kSide));
            masks.back()->SetWeightFormula(WeightFormula::CentrePower8, kSide);
        }
        uploads.Resize(kCells);
        Coat();
        for (auto& m : masks) m->CalculateTotalWeight();
    }
    void Coat() {
        for (auto& m : masks) m->Buffer().FillAll(kCoat);
        Settle();
    }
    // Puts the coating back where the stamps went (the rest is untouched).
    void Recoat(const std::vector<Stamp>& stamps) {
        for (const Stamp& s : stamps) masks[static_cast<size_t>(s.cell)]->Buffer().FillSquare(s.x, s.y, kRadius, kCoat);
        Settle();
    }
    void Settle() {
        for (auto& m : masks) {
            m->Buffer().Upload();
            (void)m->Buffer().Texture()->TakePendingUpload();
            m->Counters().scrapedWeight = 0;
        }
        uploads.Clear();
    }
    // Puts the coating back under one stamp and sends it at once.
    void RecoatOne(const Stamp& s) {
        MaskBuffer& buffer = masks[static_cast<size_t>(s.cell)]->Buffer();
        buffer.FillSquare(s.x, s.y, kRadius, kCoat);
        buffer.Upload();
        (void)buffer.Texture()->TakePendingUpload();
    }
    void StampAt(const Stamp& s) {
        if (masks[static_cast<size_t>(s.cell)]->Stamp(s.x, s.y, disc, true).count) uploads.MarkPending(s.cell);
    }
    float Scraped(int cell) const { return masks[static_cast<size_t>(cell)]->Counters().scrapedWeight; }
    void Pass(Mirror& mirror) {
        uploads.Pass(masks);
        for (int i = 0; i < kCells; ++i) {
            RectInt r = masks[static_cast<size_t>(i)]->Buffer().Texture()->TakePendingUpload();
            if (!r.Empty()) mirror.Send(i, masks[static_cast<size_t>(i)]->Buffer().Pixels(), r);
        }
    }
};

// --- The straightforward float card ---
struct FloatCard {
    std::vector<std::vector<ColorF>> pixels;
    std::vector<std::vector<Color32>> textures;
    std::vector<float> scraped = std::vector<float>(kCells);
    std::vector<char> pending = std::vector<char>(kCells);
    int cursor = 0;
    FloatCard()
        : pixels(kCells, std::vector<ColorF>(static_cast<size_t>(kSide) * kSide)),
          textures(kCells, std::vector<Color32>(static_cast<size_t>(kSide) * kSide)) {
        Coat();
    }
    void Coat() {
        for (auto& p : pixels) std::fill(p.begin(), p.end(), ColorF{0.5f, 0.5f, 0.5f, 1.f});
        Settle();
    }
    void Recoat(const std::vector<Stamp>& stamps) {
        for (const Stamp& s : stamps) RecoatOne(s);
        Settle();
    }
    void RecoatOne(const Stamp& s) {
        auto& px = pixels[static_cast<size_t>(s.cell)];
        for (int y = std::max(s.y - kRadius, 0); y <= std::min(s.y + kRadius, kSide - 1); ++y)
            for (int x = std::max(s.x - kRadius, 0); x <= std::min(s.x + kRadius, kSide - 1); ++x)
                px[static_cast<size_t>(y) * kSide + x] = {0.5f, 0.5f, 0.5f, 1.f};
    }
    float Scraped(int cell) const { return scraped[static_cast<size_t>(cell)]; }
    void Settle() {
        std::fill(scraped.begin(), scraped.end(), 0.f);
        std::fill(pending.begin(), pending.end(), 0);
    }
    static float Weight(int x, int y) {
        const float c = kSide * 0.5f;
        const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
        const float d = std::sqrt(dx * dx + dy * dy);
        return std::clamp(static_cast<float>(std::pow(static_cast<double>(1.f - d / c), 8.0)), 0.001f, 1.f);
    }
    void StampAt(const Stamp& s) {
        auto& px = pixels[static_cast<size_t>(s.cell)];
        int n = 0;
        for (int dy = -kRadius; dy <= kRadius; ++dy)
            for (int dx = -kRadius; dx <= kRadius; ++dx) {
                if (dx * dx + dy * dy > kRadius * kRadius) continue;
                const int x = s.x + dx, y = s.y + dy;
                if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
                ColorF& p = px[static_cast<size_t>(y) * kSide + x];
                if (p.a > 0.1f) {
                    p = {0, 0, 0, 0};
                    scraped[static_cast<size_t>(s.cell)] += Weight(x, y);
                    ++n;
                }
            }
        if (n) pending[static_cast<size_t>(s.cell)] = 1;
    }
    void Pass(Mirror& mirror) {
        int sent = 0;
        for (int i = 0; i < kCells && sent < MaskUploadSchedule::CapFor(kCells); ++i) {
            const int c = (cursor + i) % kCells;
            if (!pending[static_cast<size_t>(c)]) continue;
            const auto& src = pixels[static_cast<size_t>(c)];
            auto& tex = textures[static_cast<size_t>(c)];
            for (size_t k = 0; k < src.size(); ++k)
                tex[k] = Color32::FromColor({src[k].r, src[k].g, src[k].b, src[k].a});
            mirror.Send(c, tex.data(), {0, 0, kSide, kSide});
            pending[static_cast<size_t>(c)] = 0;
            ++sent;
        }
        cursor = (cursor + 1) % kCells;
    }
};

// --- The floor: the bytes the game's frame reads and writes ---
struct Floor {
    std::vector<std::vector<Color32>> src, dst;
    std::vector<float> weightsIn = std::vector<float>(static_cast<size_t>(kSide) * kSide, 0.5f);
    std::vector<float> weightsOut = std::vector<float>(static_cast<size_t>(kSide) * kSide);
    DiscShape disc{kRadius};
    Floor()
        : src(kCells, std::vector<Color32>(static_cast<size_t>(kSide) * kSide, kCoat)),
          dst(kCells, std::vector<Color32>(static_cast<size_t>(kSide) * kSide)) {}
    void StampAt(const Stamp& s) {
        for (int y = std::max(s.y - kRadius, 0); y <= std::min(s.y + kRadius, kSide - 1); ++y) {
            const int hw = disc.HalfWidth(y - s.y);
            const int x0 = std::max(s.x - hw, 0), x1 = std::min(s.x + hw, kSide - 1);
            const size_t o = static_cast<size_t>(y) * kSide + x0;
            const size_t n = static_cast<size_t>(x1 - x0 + 1);
            std::memcpy(dst[static_cast<size_t>(s.cell)].data() + o, src[static_cast<size_t>(s.cell)].data() + o,
                        n * sizeof(Color32));
            std::memcpy(weightsOut.data() + o, weightsIn.data() + o, n * sizeof(float));
        }
    }
};

// The rectangles the game's pass sends for a stroke (measured once).
std::vector<std::pair<int, RectInt>> SentRects(const std::vector<Stamp>& stamps) {
    Card card;
    for (const Stamp& s : stamps) card.StampAt(s);
    std::vector<std::pair<int, RectInt>> out;
    card.uploads.Pass(card.masks);
    for (int i = 0; i < kCells; ++i) {
        RectInt r = card.masks[static_cast<size_t>(i)]->Buffer().Texture()->TakePendingUpload();
        if (!r.Empty()) out.emplace_back(i, r);
    }
    return out;
}

// --- Hand: 120 stamps, one pass ---

template <class C> void HandFrame(benchmark::State& state) {
    C card;
    Mirror mirror;
    const auto stamps = StrokeStamps();
    for (auto _ : state) {
        state.PauseTiming();
        card.Recoat(stamps);
        state.ResumeTiming();
        for (const Stamp& s : stamps) card.StampAt(s);
        card.Pass(mirror);
        benchmark::DoNotOptimize(card.Scraped(12));
    }
}

void BM_LotteryHandFrame_Mask(benchmark::State& state) {
    HandFrame<Card>(state);
    state.counters["disc_stamps"] = static_cast<double>(StrokeStamps().size());
}

void BM_LotteryHandFrame_Floats(benchmark::State& state) {
    HandFrame<FloatCard>(state);
}

void BM_LotteryHandFrame_Memcpy(benchmark::State& state) {
    Floor floor;
    Mirror mirror;
    const auto stamps = StrokeStamps();
    const auto sent = SentRects(stamps);
    for (auto _ : state) {
        for (const Stamp& s : stamps) floor.StampAt(s);
        benchmark::ClobberMemory();
        for (const auto& [cell, r] : sent) mirror.Send(cell, floor.dst[static_cast<size_t>(cell)].data(), r);
    }
}

// --- Auto: one stamp, one pass ---

// The k-th stamp of the sweep.
Stamp SweepStamp(int k) {
    return {k % kCells, (k * 10) % kSide, 255 - (k / kSide * 10) % kSide};
}

template <class C> void AutoFrame(benchmark::State& state) {
    C card;
    Mirror mirror;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Stamp s = SweepStamp(k++);
        card.RecoatOne(s);
        state.ResumeTiming();
        card.StampAt(s);
        card.Pass(mirror);
    }
}

void BM_LotteryAutoFrame_Mask(benchmark::State& state) {
    AutoFrame<Card>(state);
}

void BM_LotteryAutoFrame_Floats(benchmark::State& state) {
    AutoFrame<FloatCard>(state);
}

void BM_LotteryAutoFrame_Memcpy(benchmark::State& state) {
    Floor floor;
    Mirror mirror;
    int k = 0;
    for (auto _ : state) {
        const Stamp s = SweepStamp(k++);
        floor.StampAt(s);
        benchmark::ClobberMemory();
        mirror.Send(
            s.cell, floor.dst[static_cast<size_t>(s.cell)].data(),
            RectInt{s.x - kRadius, s.y - kRadius, 2 * kRadius + 1, 2 * kRadius + 1}.Intersect({0, 0, kSide, kSide}));
    }
}

} // namespace

BENCHMARK(BM_LotteryHandFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotteryHandFrame_Floats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotteryHandFrame_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotteryAutoFrame_Mask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotteryAutoFrame_Floats)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LotteryAutoFrame_Memcpy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
