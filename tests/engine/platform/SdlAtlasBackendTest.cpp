/*
 * Draws lists of quads through SdlAtlasBackend into a surface in memory, then checks the pixels,
 * the number of pages and textures and, for a busy frame, the number of draw calls. Open has to
 * come before the first Draw, as it makes the surface, the renderer and the backend. Draw then
 * clears the target, draws the list and reads the frame back. The backend lives on between the
 * draws of a test, which lets them check what it keeps, sends again or drops from one frame to the
 * next.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/platform/sdl/SdlAtlasBackend.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture2D.h"
#include "support/BusyFrame.h"
#include "support/FrameCompare.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// The atlas path on SDL's software renderer: the calls are the ones an accelerated renderer
// gets, and the pixels can be read and compared.
class SdlAtlasBackendTest : public testing_support::EngineTest {
protected:
    void Open(int w, int h, int pageSize = 0) {
        width = w;
        height = h;
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        backend = std::make_unique<SdlAtlasBackend>(renderer, pageSize);
    }
    ~SdlAtlasBackendTest() override {
        // Taken down in the reverse of the order in Open, because the backend uses the renderer
        // and the renderer draws on the surface. The null checks cover a test that stops before it
        // calls Open.
        backend.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    std::unique_ptr<Texture2D> Draw(const DrawList& list) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        backend->Draw(list, width, height);
        // SDL may hold drawing commands back in a batch; this carries them out before the pixels
        // are read.
        SDL_RenderFlush(renderer);
        return backend->ReadPixels(width, height);
    }
    static void Quad(DrawList& list, Texture2D* tex, Rect r, Rect uv, Color32 c, RectInt clip = {},
                     BlendMode blend = BlendMode::Alpha) {
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        list.AddQuad(tex, corners, uv, c, clip, blend);
    }

    int width = 0, height = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlAtlasBackend> backend;
};

constexpr Color32 kWhite{255, 255, 255, 255};

} // namespace

TEST_F(SdlAtlasBackendTest, TheBusyFrameIsAFewCallsAndLooksAsBefore) {
    testing_support::BusyFrame busy;
    busy.Build();
    Step();
    DrawList list;
    RenderPipeline::BuildFrame(E(), list, busy.kWidth, busy.kHeight);
    ASSERT_GT(list.Commands().size(), 2000u);
    Open(busy.kWidth, busy.kHeight);
    auto atlas = Draw(list);
    ASSERT_TRUE(atlas);
    EXPECT_LE(backend->LastCallCount(), 4) << "textures drawn together share a page, untextured quads its white";
    EXPECT_EQ(backend->PageCount(), 1u);
    // The same list drawn without this backend serves as the reference. A differing share of up to
    // 0.01 is accepted, so the two pictures need not match exactly.
    auto direct = testing_support::DrawWithSdl(list, busy.kWidth, busy.kHeight);
    auto diff = testing_support::CompareFrames(*atlas, *direct, 8);
    EXPECT_LE(diff.DifferingShare(), 0.01) << diff.Describe();
}

TEST_F(SdlAtlasBackendTest, TexturesKeepTheirPixelsFilterAndUploadsOnAPage) {
    Open(64, 48);
    // Quadrants of 4x4 texels: red lower left, green lower right, blue upper left, white upper right.
    Texture2D tex(8, 8, "quadrants");
    // Point filtering keeps the edges between the quadrants hard. It also sets this texture apart
    // from the smooth one, which is why two pages are expected below.
    tex.SetFilter(FilterMode::Point);
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, yellow{255, 255, 0, 255};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex.SetPixel(x, y, y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : kWhite));
    auto other = std::make_shared<Texture2D>(16, 16, "smooth");
    other->Fill({10, 20, 30, 255});
    DrawList list;
    Quad(list, other.get(), {44, 0, 16, 16}, {0, 0, 1, 1}, kWhite);
    Quad(list, &tex, {0, 0, 40, 40}, {0, 0, 1, 1}, kWhite);
    Quad(list, nullptr, {44, 30, 10, 10}, {0, 0, 1, 1}, yellow);
    auto frame = Draw(list);
    ASSERT_TRUE(frame);
    // The 8 texels are drawn over 40 pixels, five pixels each, so the quadrants meet at 20. The
    // samples at 10 and 30 lie in the middle of a quadrant, away from any edge.
    EXPECT_EQ(frame->GetPixel(10, 10), red);
    EXPECT_EQ(frame->GetPixel(30, 10), green);
    EXPECT_EQ(frame->GetPixel(10, 30), blue);
    EXPECT_EQ(frame->GetPixel(30, 30), kWhite);
    EXPECT_EQ(frame->GetPixel(50, 35), yellow) << "untextured quads sample the page's white block";
    EXPECT_EQ(frame->GetPixel(52, 8), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(backend->PageCount(), 2u) << "a pixelated page and a smooth one";

    // Only the marked rectangle is sent; the rest keeps what was sent before.
    tex.Fill(yellow);
    // Fill changed all the texels in memory, but only the lower left 4x4 are marked. So the sample
    // at (10, 10) turns yellow, while (30, 30) still shows the white sent with the first frame.
    tex.Upload({0, 0, 4, 4});
    frame = Draw(list);
    EXPECT_EQ(frame->GetPixel(10, 10), yellow);
    EXPECT_EQ(frame->GetPixel(30, 30), kWhite);

    // A destroyed texture's place is dropped at the next frame.
    EXPECT_EQ(backend->TextureCount(), 2u);
    // The list was given only a raw pointer to this texture, so it must not be drawn again from
    // here on; the next frame uses an empty list.
    other.reset();
    Draw(DrawList{});
    EXPECT_EQ(backend->TextureCount(), 1u);
}

TEST_F(SdlAtlasBackendTest, TexturesBeyondFullPagesGetTheirOwnAndHolesAreReclaimed) {
    Open(64, 64, 64); // pages of 64 pixels hold three 30x30 textures each
    std::vector<std::shared_ptr<Texture2D>> textures;
    auto make = [&](int i) {
        auto t = std::make_shared<Texture2D>(30, 30, "tile");
        // Each tile gets a colour of its own, so a mix-up of places shows. The last one, i = 59,
        // has 236 and 19, still within a byte.
        t->Fill({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 4), 100, 255});
        return t;
    };
    for (int i = 0; i < 60; ++i) textures.push_back(make(i));
    // Builds a fresh list for each frame, because the texture pointers change when tiles are
    // replaced. Eight quads of 8 pixels fill a row: tile 10 starts at (16, 8), and check reads it
    // at (20, 12).
    auto build = [&] {
        DrawList list;
        for (int i = 0; i < 60; ++i)
            Quad(list, textures[static_cast<size_t>(i)].get(),
                 {static_cast<float>(i % 8) * 8, static_cast<float>(i / 8) * 8, 8, 8}, {0, 0, 1, 1}, kWhite);
        return list;
    };
    auto check = [&](const Texture2D& frame) {
        for (int i = 0; i < 60; ++i) {
            const Color32 want{static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 4), 100, 255};
            EXPECT_EQ(textures[static_cast<size_t>(i)]->GetPixel(0, 0), want);
            EXPECT_EQ(frame.GetPixel((i % 8) * 8 + 4, (i / 8) * 8 + 4),
                      textures[static_cast<size_t>(i)]->GetPixel(0, 0))
                << "tile " << i;
        }
    };
    auto frame = Draw(build());
    check(*frame);
    // Sixteen pages of three tiles hold 48. The other 12 have textures of their own and still
    // count towards the 60 below.
    EXPECT_EQ(backend->PageCount(), 16u);
    EXPECT_EQ(backend->TextureCount(), 60u);

    // Ten go, ten new come: the atlas starts afresh to use the room they left.
    for (int i = 0; i < 10; ++i) textures[static_cast<size_t>(i)] = make(i);
    frame = Draw(build());
    check(*frame);
    // Drawn once more with the same textures: over both frames the fresh start may be logged only
    // once.
    frame = Draw(build());
    check(*frame);
    EXPECT_EQ(log.Count("The texture atlas starts afresh", LogLevel::Info), 1);
    EXPECT_EQ(backend->TextureCount(), 60u);
}
