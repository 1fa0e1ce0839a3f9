#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "support/HeadlessScreen.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;

namespace {
constexpr int kW = 320;
constexpr int kH = 180;

bool IsRed(Color32 c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool IsGreen(Color32 c) {
    return c.g > 200 && c.r < 60 && c.b < 60;
}
bool IsBlue(Color32 c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
bool IsYellow(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b < 60;
}

// One camera (a world unit per pixel) with a full-screen camera canvas at order 0, a sprite at
// order -1 on the left, a particle at order 1010 in the middle and a nested canvas that
// overrides sorting at order 2000 over the right half of the particle.
class DrawOrderTest : public testing_support::HeadlessScreenTest {
protected:
    DrawOrderTest() : HeadlessScreenTest(kW, kH) {}

    void Build() {
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->GetTransform()->SetPosition({0, 0, -10});
        camera = camObj->AddComponent<Camera>();
        camera->SetOrthographicSize(kH / 2.f);
        camera->SetBackgroundColor({0, 0, 0, 1});

        GameObject* canvasObj = MakeCanvas("CameraCanvas", 0, false);
        canvas = canvasObj->GetComponent<Canvas>();
        canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        MakeImage("Backdrop", canvasObj, {0, 0, kW, kH}, {0, 0, 1, 1});
        GameObject* popupObj = MakeRect("Popup", canvasObj, {0, 0, kW, kH});
        nested = popupObj->AddComponent<Canvas>();
        nested->SetOverrideSorting(true);
        nested->SetSortingOrder(2000);
        MakeImage("Badge", popupObj, {kW / 2.f, 70, 40, 40}, {1, 1, 0, 1});

        auto square = std::make_shared<Texture2D>(4, 4, "square");
        square->Fill({255, 255, 255, 255});
        auto sprite = Sprite::FromTexture(square);
        sprite->pixelsPerUnit = 0.1f; // 40 world units, 40 pixels
        GameObject* spriteObj = GameObject::Create("Plate");
        spriteObj->GetTransform()->SetPosition({-100, 0, 0});
        plate = spriteObj->AddComponent<SpriteRenderer>();
        plate->SetSprite(sprite);
        plate->SetColor({1, 0, 0, 1});
        plate->SetSortingOrder(-1);

        GameObject* fx = GameObject::Create("Debris");
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startLifetime = 100.f;
        ps->main.startSpeed = 0.f;
        ps->main.startSize = 40.f;
        ps->main.startColor = Color(0, 1, 0, 1);
        ps->shape.enabled = false;
        particles = fx->AddComponent<ParticleSystemRenderer>();
        particles->SetSortingOrder(1010);
        ps->Emit(1);
    }

    std::unique_ptr<Texture2D> Shot(const char* file) {
        Frames(1);
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "draw-order";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }

    // Pixels are counted inside 20 x 20 squares well inside each shape.
    int Count(const Texture2D& f, float cx, float cy, bool (*pass)(Color32)) {
        return CountPixels(f, {cx - 10, cy - 10, 20, 20}, pass);
    }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    Canvas* nested = nullptr;
    SpriteRenderer* plate = nullptr;
    ParticleSystemRenderer* particles = nullptr;
};
} // namespace

TEST_F(DrawOrderTest, RenderersAndCameraCanvasesShareOneOrder) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    auto f = Shot("orders.png");
    ASSERT_TRUE(f);
    // Screen centre is (160, 90); the plate sits at x 60, the badge covers x 160..200.
    EXPECT_EQ(Count(*f, 60, 90, IsBlue), 400) << "the sprite at -1 is under the canvas at 0";
    EXPECT_EQ(Count(*f, 150, 90, IsGreen), 400) << "the particle at 1010 is over the canvas at 0";
    EXPECT_EQ(Count(*f, 180, 90, IsYellow), 400) << "the nested canvas at 2000 is over the particle";

    // The same objects with their orders turned round.
    plate->SetSortingOrder(1);
    particles->SetSortingOrder(-5);
    nested->SetOverrideSorting(false); // inline with its parent, at order 0
    f = Shot("orders-swapped.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(Count(*f, 60, 90, IsRed), 400);
    EXPECT_EQ(Count(*f, 150, 90, IsBlue), 400);
    EXPECT_EQ(Count(*f, 180, 90, IsYellow), 400);

    // A sorting layer beats any order: the canvas on "Foreground" covers the plate at order 1.
    canvas->SetSortingLayerName("Foreground");
    f = Shot("orders-layer.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(Count(*f, 60, 90, IsBlue), 400);
}
