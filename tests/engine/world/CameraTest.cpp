/*
 * Checks the conversions between world, viewport and screen coordinates, the choice of the main
 * camera, and what depends on them: rectangle hit tests and sprite drawing. The expected numbers
 * assume a 1920 x 1080 screen with y growing upwards. The z of a screen or viewport point is the
 * distance in front of the camera, not a world coordinate. Most tests place a camera with the
 * fixture's helper and compare converted points within a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

class CameraTest : public EngineTest {
protected:
    Camera* MakeCamera(Vector3 pos, Vector3 euler = {}) {
        GameObject* g = GameObject::Create("Camera");
        g->GetTransform()->SetPosition(pos);
        g->GetTransform()->SetEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, OrthographicConversionsMatchTheScreen) {
    Camera* cam = MakeCamera({1, 2, -10});
    cam->SetOrthographicSize(5);
    const float aspect = 1920.f / 1080.f;
    ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {960, 540, 10});
    // Orthographic size 5 is half the visible height, so the view reaches 5 units up and 5 *
    // aspect units sideways from the camera at (1, 2). This point is the top-right corner, and its
    // depth is 3 - (-10) = 13.
    ExpectNear(cam->WorldToScreenPoint({1 + 5 * aspect, 7, 3}), {1920, 1080, 13});
    ExpectNear(cam->WorldToViewportPoint({1 - 5 * aspect, -3, 0}), {0, 0, 10});
    ExpectNear(cam->ScreenToWorldPoint({0, 1080, 10}), {1 - 5 * aspect, 7, 0});
    ExpectNear(cam->ScreenToViewportPoint({480, 270, 4}), {0.25f, 0.25f, 4});
    Ray ray = cam->ScreenPointToRay({960, 540});
    ExpectNear(ray.direction, {0, 0, 1});
    EXPECT_NEAR(ray.origin.x, 1, 1e-4f);
    // A half-width viewport on the right halves the aspect and shifts the pixels.
    cam->SetRect({0.5f, 0, 0.5f, 1});
    EXPECT_NEAR(cam->Aspect(), 960.f / 1080.f, 1e-5f);
    // The viewport now spans pixels 960 to 1920, so the camera's centre appears at x = 960 + 480 =
    // 1440.
    ExpectNear(cam->WorldToScreenPoint({1, 2, 0}), {1440, 540, 10});
}

TEST_F(CameraTest, ConversionsRoundTripForBothProjections) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 pos, euler;
        Rect viewport;
    } cases[] = {
        {"orthographic", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {"orthographic, turned and offset", true, {3, -1, -8}, {10, 20, 30}, {0.1f, 0.2f, 0.5f, 0.6f}},
        {"perspective", false, {0, 5, -20}, {15, 0, 0}, {0, 0, 1, 1}},
        {"perspective, viewport", false, {-2, 1, -6}, {0, -25, 5}, {0.25f, 0, 0.75f, 0.5f}},
    };
    // z is the depth. Some points lie outside the smaller viewports, where the conversions must
    // still be inverses of each other.
    const Vector3 screenPoints[] = {{0, 0, 5}, {1920, 1080, 12}, {333, 777, 1}, {1000, 20, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.pos, c.euler);
        cam->SetOrthographic(c.ortho);
        cam->SetFieldOfView(50);
        cam->SetRect(c.viewport);
        for (Vector3 s : screenPoints) {
            Vector3 world = cam->ScreenToWorldPoint(s);
            // The tolerance is in pixels here and in world units for the viewport check, hence the
            // different sizes.
            ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
            Vector3 vp = cam->WorldToViewportPoint(world);
            ExpectNear(cam->ViewportToWorldPoint(vp), world, 2e-3f);
            // The screen matrix the renderer uses agrees with the conversions.
            RenderView view = cam->MakeView(1920, 1080);
            Vector3 viaMatrix = view.WorldToScreen(world);
            ExpectNear(viaMatrix, s, 2e-2f);
            // The ray through a screen point passes through the world point at that depth.
            Ray ray = cam->ScreenPointToRay({s.x, s.y});
            Vector3 toPoint = world - ray.origin;
            float along = Vector3::Dot(toPoint, ray.direction);
            // Removing the part of toPoint that runs along the ray leaves its perpendicular
            // offset, whose length is the distance from the point to the ray. This needs a
            // direction of unit length.
            EXPECT_LT((toPoint - ray.direction * along).Magnitude(), 2e-3f);
        }
        // The camera goes away at once, so cases don't pile up cameras in the scene.
        GameObject::DestroyImmediate(cam->GetGameObject());
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Created first but never tagged, so Main must pass over it even though it is enabled.
    Camera* ui = MakeCamera({});
    Camera* a = MakeCamera({});
    Camera* b = MakeCamera({});
    a->GetGameObject()->SetTag("MainCamera");
    b->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    GameObject::DestroyImmediate(b->GetGameObject());
    a->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), a);
    // The untagged camera and "a" remain; the destroyed "b" must have left the list immediately.
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    (void)ui;
}

TEST_F(CameraTest, RectUtilityMapsScreenPointsThroughTheCamera) {
    Camera* cam = MakeCamera({0, 0, -10});
    GameObject* g = GameObject::Create("Panel", nullptr, GameObject::TransformKind::Rect);
    RectTransform* rt = g->GetRectTransform();
    rt->SetSizeDelta({2, 1}); // world units, centred on the origin
    Vector2 centre = RectTransformUtility::WorldToScreenPoint(cam, {0, 0, 0});
    EXPECT_NEAR(centre.x, 960, 1e-3f);
    Vector2 local;
    // 108 pixels right of the centre is one world unit, exactly the right edge of a panel 2 units
    // wide.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {960 + 108, 540}, cam, local));
    EXPECT_NEAR(local.x, 1.f, 1e-3f) << "108 px is one unit at size 5 on 1080 px";
    // The panel reaches 108 pixels sideways and 54 up from the centre. (100, 50) is therefore
    // inside, and 120 to the right is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {960 + 100, 540 + 50}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {960 + 120, 540}, cam));
    // Without a camera the world is the screen.
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {5, 6, 7}), (Vector2{5, 6}));
    // Edge-on, a rectangle can't be hit.
    g->GetTransform()->SetEulerAngles({0, 90, 0});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {960, 540}, cam, local));
}

TEST_F(CameraTest, SpriteRendererDrawsItsQuadThroughTheView) {
    Camera* cam = MakeCamera({0, 0, -10});
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto sprite = Sprite::FromTexture(tex);
    GameObject* g = GameObject::Create("Sprite");
    g->GetTransform()->SetPosition({1, 0, 0});
    auto* r = g->AddComponent<SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetFlipX(true);
    DrawList list;
    r->Draw(list, cam->MakeView(1920, 1080));
    ASSERT_EQ(list.Vertices().size(), 4u);
    // The 200 x 100 texture is drawn 2 x 1 units in size around x = 1, so it spans 0 to 2 in the
    // world and 960 to 1176 in pixels.
    const float ppx = 1080.f / 10.f; // pixels per unit
    EXPECT_NEAR(list.Vertices()[0].position.x, 960 + (1 - 1) * ppx, 1e-2f);
    EXPECT_NEAR(list.Vertices()[2].position.x, 960 + (1 + 1) * ppx, 1e-2f);
    EXPECT_NEAR(list.Vertices()[2].position.y, 540 + 0.5f * ppx, 1e-2f);
    // Flipping swaps the texture coordinates and leaves the corner positions as they are.
    EXPECT_EQ(list.Vertices()[0].uv.x, 1.f) << "flipped horizontally";
    EXPECT_EQ(list.Vertices()[2].uv.x, 0.f);
    EXPECT_EQ(list.Commands().front().texture, tex.get());

    // Behind a perspective camera nothing is drawn.
    cam->SetOrthographic(false);
    // The camera at z = -10 looks along +z, so the sprite at -20 is 10 units behind it.
    g->GetTransform()->SetPosition({0, 0, -20});
    // Without clearing, the four vertices of the first draw would still be in the list and the
    // check for emptiness would fail.
    list.Clear();
    r->Draw(list, cam->MakeView(1920, 1080));
    EXPECT_TRUE(list.Vertices().empty());
}
