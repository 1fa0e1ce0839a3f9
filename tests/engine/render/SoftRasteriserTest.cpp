/*
 * Draws the same DrawList in two ways and compares the pictures pixel by pixel. The reference is
 * SDL for whole scenes and nine-slice panels, or the rasteriser itself for thread counts and
 * partial redraws, where not one pixel may differ. The synthetic scenes come from seeded
 * generators, so a failure can be repeated, and the pictures of the large comparisons with SDL are
 * saved as PNG files. Other tests drive a SoftRasteriser directly, Submit first and Rasterise
 * after, and read its counters to see how much work was done.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftRasteriser.h"
#include "engine/render/Texture2D.h"
#include "support/BusyFrame.h"
#include "support/FrameCompare.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::CompareFrames;
using testing_support::DrawWithRasteriser;
using testing_support::DrawWithSdl;

namespace {

// Pictures may differ from SDL's where SDL itself is inconsistent (it rounds a clipped scaled
// image differently from an unclipped one); elsewhere they agree to the last bit or close.
constexpr int kTolerance = 2;
constexpr double kMaxDifferingShare = 0.002;

// Beside the test program in the build tree, wherever it is run from.
std::string OutDir() {
    // With an error code canonical reports failure instead of throwing, so a system without /proc
    // falls back to the temporary directory. create_directories gets no error code and throws if
    // the directory cannot be made; one that exists already is fine.
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "render-compare";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Callers save before they check the share, so the pictures are there to look at when the check
// fails. A later run overwrites them, as the names are fixed.
void SaveBoth(const std::string& name, const Texture2D& ours, const Texture2D& sdl) {
    ours.SavePng(OutDir() + "/" + name + "-rasteriser.png");
    sdl.SavePng(OutDir() + "/" + name + "-sdl.png");
}

std::shared_ptr<Texture2D> Pattern(int w, int h, FilterMode filter, uint32_t seed) {
    auto t = std::make_shared<Texture2D>(w, h, "pattern");
    t->SetFilter(filter);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cells of 5 by 7 pixels are holes where their column and row add up to a multiple of
            // 4: column 3 of row 1 (x 15 to 19, y 7 to 13) is one, column 2 is not.
            const bool hole = ((x / 5) + (y / 7)) % 4 == 0;
            // Alpha climbs from left to right and steps by 20 over three rows. At w = 64, x = 63,
            // y = 2 the sum is 60 + 251 + 40 = 351; without the clamp the cast would wrap it to
            // 95.
            const uint8_t a = hole ? 0 : static_cast<uint8_t>(std::min(255, 60 + (x * 255) / w + (y % 3) * 20));
            t->SetPixel(x, y,
                        {static_cast<uint8_t>(rng() & 0xff), static_cast<uint8_t>((x * 4) & 0xff),
                         static_cast<uint8_t>((y * 4) & 0xff), a});
        }
    return t;
}

void Quad(DrawList& list, Texture2D* tex, Rect r, Rect uv, Color32 c, RectInt clip = {},
          BlendMode blend = BlendMode::Alpha) {
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    list.AddQuad(tex, corners, uv, c, clip, blend);
}

// A quad turned about its centre: two triangles that are not a rectangle.
void Turned(DrawList& list, Texture2D* tex, Vector2 centre, Vector2 half, float degrees, Color32 c[4],
            BlendMode blend = BlendMode::Alpha) {
    const float a = degrees * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
    const Vector2 local[4] = {{-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {
            {centre.x + local[i].x * cs - local[i].y * sn, centre.y + local[i].x * sn + local[i].y * cs}, c[i], uv[i]};
    // Both triangles share the edge from 0 to 2. A pixel there must belong to one of them alone,
    // since a translucent colour laid down twice would show.
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    list.AddTriangles(tex, v, 4, idx, 6, {}, blend);
}

// A random scene that repeats for the same seed and covers ten kinds of shape. The list is given
// raw pointers to the two textures, so the struct must outlive any drawing of it; list is declared
// last and so goes first on destruction.
struct Synthetic {
    std::shared_ptr<Texture2D> smooth = Pattern(64, 48, FilterMode::Bilinear, 1);
    std::shared_ptr<Texture2D> pixel = Pattern(16, 16, FilterMode::Point, 2);
    DrawList list;

    // The numbers are drawn inside braces, which are evaluated left to right, so their order is
    // fixed. Another standard library may still give other shapes for a seed, as the algorithm of
    // uniform_real_distribution is left to it.
    explicit Synthetic(uint32_t seed, int w, int h) {
        std::mt19937 rng(seed);
        auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        // An opaque colour takes three numbers from the generator and a translucent one four, so
        // changing a flag changes all random values after it.
        auto col = [&](bool opaque) {
            return Color32{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                           opaque ? uint8_t{255} : static_cast<uint8_t>(rng())};
        };
        const float W = static_cast<float>(w), H = static_cast<float>(h);
        Quad(list, nullptr, {0, 0, W, H}, {0, 0, 1, 1}, {40, 60, 90, 255});
        for (int i = 0; i < 60; ++i) {
            const int kind = i % 10;
            // Starts from -40 up to the frame's size let shapes hang over all four edges.
            const Rect r{f(-40, W), f(-40, H), f(4, 140), f(4, 110)};
            const Color32 white{255, 255, 255, 255};
            switch (kind) {
            case 0: // translucent flat rectangles at fractional positions
                Quad(list, nullptr, r, {0, 0, 1, 1}, col(false));
                break;
            case 1: { // textures 1:1 on whole pixels
                // 64 by 48 is the size of the smooth texture, so one texel falls on one pixel.
                // floor moves negative positions down as well: -3.5 becomes -4.
                Rect one{std::floor(r.x), std::floor(r.y), 64, 48};
                // i = 1, 21 and 41 are white, 11, 31 and 51 tinted, so both ways of drawing get
                // three turns.
                Quad(list, smooth.get(), one, {0, 0, 1, 1}, i % 20 == 1 ? white : col(false));
                break;
            }
            case 2: // scaled smoothly, untinted
                Quad(list, smooth.get(), r, {0, 0, 1, 1}, white);
                break;
            case 3: // scaled smoothly, tinted, from a part of the texture
                Quad(list, smooth.get(), r, {0.25f, 0.125f, 0.5f, 0.5f}, col(false));
                break;
            case 4: // scaled with nearest texels
                Quad(list, pixel.get(), r, {0, 0, 1, 1}, i % 20 == 4 ? white : col(false));
                break;
            case 5: // mirrored left to right and upside down
                Quad(list, smooth.get(), r, {1, 0, -1, 1}, white);
                Quad(list, smooth.get(), {r.x + 20, r.y + 10, r.width, r.height}, {0, 1, 1, -1}, col(false));
                break;
            case 6: { // turned, untextured, one colour and vertex colours
                Color32 one[4] = {col(false), {}, {}, {}};
                one[1] = one[2] = one[3] = one[0];
                Turned(list, nullptr, {r.x, r.y}, {r.width / 2, r.height / 2}, f(5, 80), one);
                Color32 four[4] = {col(false), col(true), col(false), col(true)};
                Turned(list, nullptr, {r.x + 30, r.y + 30}, {r.width / 3, r.height / 3}, f(5, 80), four);
                break;
            }
            case 7: { // turned textures (sprites, particles)
                Color32 c[4] = {white, white, white, white};
                Turned(list, smooth.get(), {r.x, r.y}, {r.width / 2, r.height / 2}, f(5, 170), c);
                Color32 t[4] = {col(false), col(false), col(false), col(false)};
                Turned(list, pixel.get(), {r.x + 40, r.y}, {r.width / 3, r.height / 3}, f(5, 170), t);
                break;
            }
            case 8: { // additive glows, textured, flat and turned
                Quad(list, smooth.get(), {std::floor(r.x), std::floor(r.y), 64, 48}, {0, 0, 1, 1}, col(false), {},
                     BlendMode::Additive);
                Quad(list, smooth.get(), r, {0, 0, 1, 1}, white, {}, BlendMode::Additive);
                Color32 c[4] = {col(false), col(false), col(false), col(false)};
                Turned(list, smooth.get(), {r.x + 50, r.y + 20}, {30, 20}, f(5, 170), c, BlendMode::Additive);
                break;
            }
            case 9: { // clipped to a rectangle on whole pixels
                // The cast cuts towards zero, so a start of -7.5 gives a clip at -2. A narrow
                // rectangle can miss its clip altogether: from x = 10.2 with width 4 it ends at
                // 14.2, while the clip starts at 15.
                const RectInt clip{static_cast<int>(r.x) + 5, static_cast<int>(r.y) + 5, 60, 40};
                Quad(list, nullptr, r, {0, 0, 1, 1}, col(false), clip);
                // With r at 10.2, 10.2 the image spans 10 to 74 by 10 to 58 and the clip 15 to 75
                // by 15 to 55, so three sides are cut.
                Quad(list, smooth.get(), {std::floor(r.x), std::floor(r.y), 64, 48}, {0, 0, 1, 1}, white, clip);
                // SDL rounds a clipped scaled image from its clipped part, so its pixels shift
                // by a sample where the clip cuts; ours stay where the whole image puts them.
                Quad(list, smooth.get(), {r.x + 3, r.y + 7, 90, 70}, {0, 0, 1, 1}, white, clip);
                break;
            }
            }
        }
    }
};

class SoftRasteriserTest : public ::testing::Test {
protected:
    testing_support::LogCapture log;
};

} // namespace

TEST_F(SoftRasteriserTest, MatchesSdlOnEveryKindOfShape) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Synthetic scene(seed, 640, 400);
        auto sdl = DrawWithSdl(scene.list, 640, 400);
        ASSERT_TRUE(sdl) << SDL_GetError();
        auto ours = DrawWithRasteriser(scene.list, 640, 400);
        ASSERT_TRUE(ours);
        auto diff = CompareFrames(*ours, *sdl, kTolerance);
        SaveBoth("shapes-" + std::to_string(seed), *ours, *sdl);
        EXPECT_LE(diff.DifferingShare(), kMaxDifferingShare) << diff.Describe();
    }
}

class BusyFrameTest : public testing_support::EngineTest {};

TEST_F(BusyFrameTest, MatchesSdl) {
    testing_support::BusyFrame busy;
    busy.Build();
    Step();
    DrawList list;
    RenderPipeline::BuildFrame(E(), list, busy.kWidth, busy.kHeight);
    // Two empty pictures would match, so the frame must first prove to be a busy one.
    ASSERT_GT(list.QuadCount(), 7000u);
    auto sdl = DrawWithSdl(list, busy.kWidth, busy.kHeight);
    ASSERT_TRUE(sdl);
    auto ours = DrawWithRasteriser(list, busy.kWidth, busy.kHeight);
    auto diff = CompareFrames(*ours, *sdl, kTolerance);
    SaveBoth("busy", *ours, *sdl);
    EXPECT_LE(diff.DifferingShare(), kMaxDifferingShare) << diff.Describe();
}

TEST_F(SoftRasteriserTest, BandsOnManyThreadsDrawTheSamePixelsAsOneThread) {
    Synthetic scene(7, 640, 400);
    auto one = DrawWithRasteriser(scene.list, 640, 400, 1);
    auto many = DrawWithRasteriser(scene.list, 640, 400, 8);
    // Tolerance 0: a row drawn by two bands would have its translucent shapes blended twice, and a
    // gap between bands would stay undrawn.
    auto diff = CompareFrames(*one, *many, 0);
    EXPECT_EQ(diff.differing, 0) << diff.Describe();
}

TEST_F(SoftRasteriserTest, AnUnchangedFrameIsNotDrawnAgain) {
    Synthetic scene(4, 320, 200);
    SoftRasteriser r;
    r.Submit(scene.list, 320, 200);
    EXPECT_TRUE(r.Pending());
    EXPECT_EQ(r.Rasterise().size(), 1u) << "the first frame is drawn whole";
    EXPECT_EQ(r.LastRedrawnPixels(), 320 * 200);

    r.Submit(scene.list, 320, 200);
    EXPECT_FALSE(r.Pending());
    EXPECT_TRUE(r.Rasterise().empty());
    EXPECT_EQ(r.LastRedrawnPixels(), 0);

    // A texture marked for upload changes the picture even when the list is the same.
    scene.smooth->Fill({255, 0, 0, 255});
    // Fill changes the pixels on the CPU side; Apply marks them for upload, which is what Submit
    // has to notice.
    scene.smooth->Apply();
    r.Submit(scene.list, 320, 200);
    EXPECT_TRUE(r.Pending());
    EXPECT_FALSE(r.Rasterise().empty());

    // Invalidate (a lost picture) redraws everything once.
    r.Invalidate();
    // No Submit comes between, so the redraw works from the frame submitted last.
    EXPECT_TRUE(r.Pending());
    r.Rasterise();
    EXPECT_EQ(r.LastRedrawnPixels(), 320 * 200);
}

TEST_F(SoftRasteriserTest, RedrawingWhatChangedGivesThePixelsOfAWholeRedraw) {
    // A frame, then another where a few things moved, appeared, vanished or changed colour: the
    // second drawn over the first only where they differ must equal the second drawn alone.
    struct Item {
        Rect rect;
        Color32 color;
        bool textured;
    };
    struct Change {
        const char* what;
        void (*apply)(std::vector<Item>& items);
    };
    const Change changes[] = {
        {"one moves", [](std::vector<Item>& items) { items[5].rect.x += 13; }},
        {"one changes colour",
         [](std::vector<Item>& items) {
             items[9].color = {10, 200, 30, 140};
         }},
        {"one appears",
         [](std::vector<Item>& items) {
             // The items from index 3 on move up by one. Compared position by position, all 37 of
             // them would count as changed, and the limit on redrawn pixels below could be missed.
             items.insert(items.begin() + 3, Item{{100, 100, 50, 40}, {250, 250, 0, 200}, true});
         }},
        {"one vanishes", [](std::vector<Item>& items) { items.erase(items.begin() + 11); }},
        {"two far apart change",
         [](std::vector<Item>& items) {
             items[1].rect.width += 7;
             items[30].color = {0, 0, 0, 255};
         }},
    };
    auto smooth = Pattern(64, 48, FilterMode::Bilinear, 9);
    std::mt19937 rng(5);
    auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Item> first;
    for (int i = 0; i < 40; ++i)
        first.push_back({{f(-20, 620), f(-20, 380), f(5, 120), f(5, 90)},
                         {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                          static_cast<uint8_t>(rng())},
                         i % 3 != 0});
    auto build = [&](const std::vector<Item>& items) {
        DrawList list;
        Quad(list, nullptr, {0, 0, 640, 400}, {0, 0, 1, 1}, {30, 30, 30, 255});
        for (const Item& it : items) Quad(list, it.textured ? smooth.get() : nullptr, it.rect, {0, 0, 1, 1}, it.color);
        return list;
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        SoftRasteriser r;
        // The list is a temporary that is gone before Rasterise runs, so Submit must keep what it
        // needs of it.
        r.Submit(build(first), 640, 400);
        r.Rasterise();
        auto items = first;
        c.apply(items);
        DrawList next = build(items);
        r.Submit(next, 640, 400);
        r.Rasterise();
        // The limit is 128000 of the 256000 pixels; a whole redraw would give the right picture
        // but fail here.
        EXPECT_LT(r.LastRedrawnPixels(), 640 * 400 / 2) << "only what changed is redrawn";
        EXPECT_GT(r.LastRedrawnPixels(), 0);
        auto incremental = r.ReadPixels();
        auto whole = DrawWithRasteriser(next, 640, 400);
        auto diff = CompareFrames(*incremental, *whole, 0);
        EXPECT_EQ(diff.differing, 0) << diff.Describe();
    }
}

TEST_F(SoftRasteriserTest, TexturesShowWhatWasUploadedAndTheirCopiesGoWithThem) {
    auto tex = std::make_shared<Texture2D>(8, 8, "mask");
    tex->SetFilter(FilterMode::Point);
    tex->Fill({128, 128, 128, 255});
    DrawList list;
    Quad(list, tex.get(), {0, 0, 32, 32}, {0, 0, 1, 1}, {255, 255, 255, 255});
    SoftRasteriser r(1);
    r.Submit(list, 32, 32);
    r.Rasterise();
    ASSERT_EQ(r.TextureCount(), 1u);

    // Every pixel changes on the CPU side, but only a 2x3 block at (5, 1) is sent.
    tex->Fill({255, 255, 0, 255});
    tex->Upload({5, 1, 2, 3});
    r.Submit(list, 32, 32);
    r.Rasterise();
    auto frame = r.ReadPixels();
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 8; ++tx) {
            const bool inside = tx >= 5 && tx < 7 && ty >= 1 && ty < 4;
            // Pixel 2 of each 4-pixel block: texel 5 covers pixels 20 to 23 and is read at 22.
            const Color32 c = frame->GetPixel(tx * 4 + 2, ty * 4 + 2);
            const Color32 yellow{255, 255, 0, 255}, grey{128, 128, 128, 255};
            EXPECT_EQ(c, inside ? yellow : grey) << tx << "," << ty;
        }
    EXPECT_LE(r.LastRedrawnPixels(), 32 * 32);

    // This drops the last owner of the texture. list still holds its raw pointer and must not be
    // submitted again, so an empty list is used.
    tex.reset();
    r.Submit(DrawList{}, 32, 32);
    EXPECT_EQ(r.TextureCount(), 0u);
}

TEST_F(SoftRasteriserTest, CommandsWithBadIndicesAreSkippedWithAnError) {
    DrawVertex v[3] = {
        {{0, 0}, {255, 0, 0, 255}, {}}, {{10, 0}, {255, 0, 0, 255}, {}}, {{0, 10}, {255, 0, 0, 255}, {}}};
    uint32_t idx[3] = {0, 1, 7};
    DrawList list;
    list.AddTriangles(nullptr, v, 3, idx, 3);
    log.ExpectError("past the end of its vertex list");
    auto frame = DrawWithRasteriser(list, 16, 16);
    const Color32 black{0, 0, 0, 255};
    // (2, 2) lies inside the triangle these corners would make, since 2 + 2 is less than 10, so
    // red here would mean it was drawn.
    EXPECT_EQ(frame->GetPixel(2, 2), black);
    EXPECT_EQ(log.Count("past the end", LogLevel::Error), 1);
}

TEST_F(SoftRasteriserTest, NineSlicePanelsBecomeOneBlitWithThePixelsOfTheirPieces) {
    auto tex = Pattern(48, 48, FilterMode::Bilinear, 11);
    // Pieces in DrawSliced's order: rows from the bottom, each left to right.
    auto panel = [&](DrawList& list, Rect r, Color32 c, bool center, RectInt clip = {}) {
        // The borders are 12 pixels wide for 12 of the 48 texels, so corners keep their size and
        // the rest stretches. For the panel below the column edges fall at 20.5, 32.5, 158.5 and
        // 170.5.
        const float x[4] = {r.xMin(), r.xMin() + 12, r.xMax() - 12, r.xMax()};
        const float y[4] = {r.yMin(), r.yMin() + 12, r.yMax() - 12, r.yMax()};
        const float u[4] = {0, 12.f / 48, 36.f / 48, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !center) continue;
                Quad(list, tex.get(), Rect::MinMax(x[col], y[row], x[col + 1], y[row + 1]),
                     Rect::MinMax(u[col], u[row], u[col + 1], u[row + 1]), c, clip);
            }
    };
    struct Case {
        const char* what;
        bool center;
        RectInt clip;
        size_t ops; // besides the clear; 0: not checked
    };
    const Case cases[] = {
        {"a whole panel", true, {}, 1},
        {"a frame without its middle", false, {}, 4}, // three rows, the middle one split in two
        {"a panel cut by its clip", true, {0, 0, 100, 60}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        panel(list, {20.5f, 10, 150, 90}, {255, 255, 255, 255}, c.center, c.clip);
        SoftRasteriser r;
        r.Submit(list, 200, 120);
        r.Rasterise();
        if (c.ops) {
            // The 1 is the clear: a whole panel makes 2 operations, one without its middle 5.
            EXPECT_EQ(r.OperationCount(), 1 + c.ops);
        }
        auto sdl = DrawWithSdl(list, 200, 120);
        // No difference from SDL is allowed here, not even in the clipped case.
        auto diff = CompareFrames(*r.ReadPixels(), *sdl, 0);
        EXPECT_EQ(diff.differing, 0) << diff.Describe();
    }
}
