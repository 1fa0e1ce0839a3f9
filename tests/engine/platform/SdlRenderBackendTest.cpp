/*
 * Draws small lists through the SDL backend into a 64 by 48 surface in memory and compares single
 * pixels of the result. The fixture holds surface, renderer and backend; a test clears the target,
 * fills a DrawList with quads or raw triangles, draws it and reads the surface's bytes back.
 * Pixels can be read in SDL's row order or in the engine's y-up order, so a vertical flip shows up
 * as a wrong colour. The backend lives for the whole test, which lets later draws check what it
 * keeps between frames, such as cached textures and the clip state.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/platform/sdl/SdlRenderBackend.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture2D.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// A software renderer on a surface: the same path the game takes headless.
class SdlRenderBackendTest : public ::testing::Test {
protected:
    // Each step needs the one before it: the software renderer writes into the surface's pixels,
    // and the backend works through that renderer.
    SdlRenderBackendTest() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        backend = std::make_unique<SdlRenderBackend>(renderer);
    }
    // Teardown runs in reverse. The backend goes while its renderer is alive, because
    // SDL_DestroyRenderer also destroys the textures made with it, and the surface goes last
    // because the renderer draws into it.
    ~SdlRenderBackendTest() override {
        backend.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    // The target is cleared with alpha 255, so pixels that nothing touches compare equal to
    // kBlack, alpha included.
    void Clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
        SDL_SetRenderDrawColor(renderer, r, g, b, 255);
        SDL_RenderClear(renderer);
    }
    void Draw(const DrawList& list) {
        backend->Draw(list, kW, kH);
        // SDL may hold render commands in a queue. Presenting flushes them, so the surface has the
        // finished picture before a test reads it.
        SDL_RenderPresent(renderer);
    }
    // The surface as SDL stores it: row 0 at the top.
    Color32 SurfaceAt(int x, int sdlRow) const {
        // The pitch is in bytes and can be larger than the width times four, so the row is found
        // with a byte pointer before the pixels are read as 32-bit values.
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(sdlRow) * surface->pitch;
        uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        // ARGB8888 keeps alpha in the top byte, then red, green and blue: 0xFFFF0000 becomes {255,
        // 0, 0, 255}.
        return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                static_cast<uint8_t>(v >> 24)};
    }
    // In engine screen coordinates: origin at the lower left.
    Color32 ScreenAt(int x, int y) const { return SurfaceAt(x, kH - 1 - y); }

    static void Quad(DrawList& list, Texture2D* tex, float x0, float y0, float x1, float y1, Color32 c,
                     RectInt clip = {}, BlendMode blend = BlendMode::Alpha) {
        // The corners run lower left, upper left, upper right, lower right. An empty clip, the
        // default, means the quad is not clipped.
        Vector2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        list.AddQuad(tex, corners, {0, 0, 1, 1}, c, clip, blend);
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderBackend> backend;
    testing_support::LogCapture log;
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kGrey{128, 128, 128, 255};
constexpr Color32 kYellow{255, 255, 0, 255};

} // namespace

TEST_F(SdlRenderBackendTest, QuadLandsWhereTheEngineSaysWithYUp) {
    Clear();
    DrawList list;
    Quad(list, nullptr, 10, 4, 20, 14, kRed); // near the bottom of the screen
    Draw(list);

    // Engine row 8 is surface row 48 - 1 - 8 = 39. A backend that forgot the flip would paint
    // surface row 8 instead, which is engine row 39, the place checked for black below.
    EXPECT_EQ(ScreenAt(15, 8), kRed);
    EXPECT_EQ(SurfaceAt(15, kH - 1 - 8), kRed) << "the bottom of the engine's screen is SDL's last rows";
    EXPECT_EQ(ScreenAt(15, kH - 1 - 8), kBlack) << "the mirrored place stays empty";
    EXPECT_EQ(ScreenAt(5, 8), kBlack);
    EXPECT_EQ(ScreenAt(25, 8), kBlack);
    EXPECT_EQ(ScreenAt(15, 20), kBlack);

    // Reading the frame back gives engine orientation too.
    auto frame = backend->ReadPixels(kW, kH);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetPixel(15, 8), kRed);
    EXPECT_EQ(frame->GetPixel(15, kH - 1 - 8), kBlack);
}

TEST_F(SdlRenderBackendTest, TextureRowZeroIsDrawnAtTheBottom) {
    Texture2D tex(2, 2, "quadrants");
    // Point filtering keeps texels flat. Smooth filtering would mix neighbouring colours and break
    // the exact comparisons.
    tex.SetFilter(FilterMode::Point);
    tex.SetPixel(0, 0, kRed);   // lower left
    tex.SetPixel(1, 0, kGreen); // lower right
    tex.SetPixel(0, 1, kBlue);  // upper left
    tex.SetPixel(1, 1, kWhite); // upper right
    Clear();
    DrawList list;
    // Two texels over 40 pixels make 20 pixels a texel, so the samples at 10 and 30 fall on texel
    // centres.
    Quad(list, &tex, 0, 0, 40, 40, kWhite);
    Draw(list);

    EXPECT_EQ(ScreenAt(10, 10), kRed);
    EXPECT_EQ(ScreenAt(30, 10), kGreen);
    EXPECT_EQ(ScreenAt(10, 30), kBlue);
    EXPECT_EQ(ScreenAt(30, 30), kWhite);
}

TEST_F(SdlRenderBackendTest, TurnedAndMirroredTexturesKeepTheirOrientation) {
    // Quadrants of 4x4 texels: red lower left, green lower right, blue upper left, white upper right.
    Texture2D tex(8, 8, "quadrants");
    tex.SetFilter(FilterMode::Point);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex.SetPixel(x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    struct Case {
        const char* what;
        Vector2 uv[4]; // at the screen corners bottom-left, top-left, top-right, bottom-right
        Color32 lowerLeft, lowerRight, upperLeft, upperRight;
    };
    // The expected colours follow from the uv at the nearest corner. In the anticlockwise case the
    // bottom-left corner has uv (0, 1), the texture's upper left, so blue is expected there; the
    // bottom-right corner has (0, 0), which is red.
    const Case cases[] = {
        {"upright", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, kRed, kGreen, kBlue, kWhite},
        {"mirrored left to right", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, kGreen, kRed, kWhite, kBlue},
        {"upside down", {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, kBlue, kWhite, kRed, kGreen},
        {"turned a quarter anticlockwise", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, kBlue, kRed, kWhite, kGreen},
        {"turned a quarter clockwise", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, kGreen, kWhite, kRed, kBlue},
    };
    const Vector2 corners[4] = {{0, 0}, {0, 40}, {40, 40}, {40, 0}};
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrawVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {corners[i], kWhite, c.uv[i]};
        DrawList list;
        // A quarter turn swaps the roles of u and v, which the single uv rectangle used by Quad
        // cannot express, so the vertices are passed directly.
        list.AddTriangles(&tex, v, 4, idx, 6);
        Clear();
        Draw(list);
        EXPECT_EQ(ScreenAt(10, 10), c.lowerLeft);
        EXPECT_EQ(ScreenAt(30, 10), c.lowerRight);
        EXPECT_EQ(ScreenAt(10, 30), c.upperLeft);
        EXPECT_EQ(ScreenAt(30, 30), c.upperRight);
    }
}

TEST_F(SdlRenderBackendTest, SubRectangleUploadChangesOnlyThatRegion) {
    Texture2D tex(8, 8, "mask");
    tex.SetFilter(FilterMode::Point);
    tex.Fill(kGrey);
    // Each texel covers 4x4 screen pixels.
    auto texelCentre = [](int tx, int ty) { return std::pair<int, int>{tx * 4 + 2, ty * 4 + 2}; };
    DrawList list;
    Quad(list, &tex, 0, 0, 32, 32, kWhite);
    Clear();
    Draw(list);
    // The first draw leaves a cached copy behind. The partial upload below therefore has to update
    // an existing texture; a copy made afresh would take in all the yellow pixels.
    ASSERT_EQ(backend->CachedTextureCount(), 1u);

    // Every pixel changes on the CPU side, but only a 2x3 block at (5, 1) is sent.
    tex.Fill(kYellow);
    tex.Upload({5, 1, 2, 3});
    Clear();
    Draw(list);
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 8; ++tx) {
            // The rectangle {5, 1, 2, 3} is x, y, width and height, so it covers columns 5 and 6
            // and rows 1 to 3.
            bool inside = tx >= 5 && tx < 7 && ty >= 1 && ty < 4;
            auto [x, y] = texelCentre(tx, ty);
            EXPECT_EQ(ScreenAt(x, y), inside ? kYellow : kGrey) << "texel " << tx << "," << ty;
        }

    // Nothing pending: the next frame sends nothing, and what was sent stays.
    EXPECT_TRUE(tex.TakePendingUpload().Empty());
    tex.Apply();
    Clear();
    Draw(list);
    auto [x, y] = texelCentre(0, 7);
    EXPECT_EQ(ScreenAt(x, y), kYellow) << "Apply sends the whole texture";
}

TEST_F(SdlRenderBackendTest, ClipRectangleIsInEngineScreenCoordinates) {
    Clear();
    DrawList list;
    Quad(list, nullptr, 0, 0, kW, kH, kGreen, RectInt{0, 0, 16, 12}); // lower-left corner only
    Draw(list);
    // The clip covers y 0 to 11. Mirrored, it would cover y 36 to 47 and turn the pixel at y 44
    // green.
    EXPECT_EQ(ScreenAt(4, 4), kGreen);
    EXPECT_EQ(ScreenAt(4, kH - 4), kBlack) << "the clip must not be mirrored to the top";
    EXPECT_EQ(ScreenAt(30, 4), kBlack);
    EXPECT_EQ(ScreenAt(4, 20), kBlack);

    // The clip does not leak into the next command.
    DrawList next;
    // This quad lies wholly outside the earlier 16 by 12 clip, so a clip left set on the renderer
    // would hide it.
    Quad(next, nullptr, 40, 30, 50, 40, kRed);
    Draw(next);
    EXPECT_EQ(ScreenAt(45, 35), kRed);
}

TEST_F(SdlRenderBackendTest, AlphaAndAdditiveBlending) {
    Clear(255, 255, 255);
    DrawList list;
    Quad(list, nullptr, 0, 0, 20, 20, Color32{255, 0, 0, 128});
    Draw(list);
    Color32 half = ScreenAt(10, 10);
    // Red at alpha 128 over white gives green and blue 255 * (1 - 128 / 255) = 127, while red
    // stays 255. The tolerances allow for rounding in the blend.
    EXPECT_NEAR(half.r, 255, 3);
    EXPECT_NEAR(half.g, 127, 2);
    EXPECT_NEAR(half.b, 127, 2);

    Clear(100, 0, 0);
    DrawList add;
    Quad(add, Texture2D::White().get(), 0, 0, 20, 20, kGreen, {}, BlendMode::Additive);
    Draw(add);
    // Adding (0, 255, 0) to (100, 0, 0) keeps the red. Alpha blending an opaque green would have
    // replaced it with 0.
    Color32 sum = ScreenAt(10, 10);
    EXPECT_EQ(sum.r, 100) << "additive keeps what was there";
    EXPECT_EQ(sum.g, 255);
}

TEST_F(SdlRenderBackendTest, DestroyedTextureFreesItsGpuCopy) {
    auto tex = std::make_shared<Texture2D>(4, 4, "short-lived");
    DrawList list;
    Quad(list, tex.get(), 0, 0, 8, 8, kWhite);
    Draw(list);
    ASSERT_EQ(backend->CachedTextureCount(), 1u);
    ASSERT_NE(backend->GpuCopy(*tex), nullptr);

    tex.reset();
    // The first list still has a command pointing at the destroyed texture and must not be drawn
    // again. An empty list lets the backend run once more without using it.
    Draw(DrawList{});
    EXPECT_EQ(backend->CachedTextureCount(), 0u);
}

TEST_F(SdlRenderBackendTest, CommandsWithBadIndicesAreSkipped) {
    DrawVertex v[3] = {{{0, 0}, kRed, {}}, {{10, 0}, kRed, {}}, {{0, 10}, kRed, {}}};
    uint32_t idx[3] = {0, 1, 7}; // 7 is past the three vertices
    DrawList list;
    list.AddTriangles(nullptr, v, 3, idx, 3);
    log.ExpectError("past the end of its vertex list");
    Clear();
    Draw(list);
    // (2, 2) lies inside the triangle the first two vertices would form with the third, so it
    // would be red if the bad index had been replaced by a valid one.
    EXPECT_EQ(ScreenAt(2, 2), kBlack);
    EXPECT_EQ(log.Count("past the end", LogLevel::Error), 1);
}
