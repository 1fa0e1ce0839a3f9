/*
 * Builds small scenes and checks the draw list that RenderPipeline::BuildFrame makes of them,
 * without drawing any pixels. Frame rebuilds the fixture's list for a 1920 by 1080 screen and
 * reduces it to quad colours; since the objects have distinct shades, the sequence of colours is
 * the drawing order. The tests change sort orders, groups, masks, cameras or projections, call
 * Frame again and compare. Clips and vertices are read from the list itself, which always reflects
 * the latest call to Frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;
using testing_support::EngineTest;

class RenderPipelineTest : public EngineTest {
protected:
    std::vector<Color32> Frame() {
        // BuildFrame replaces what the list held before. Tests call Frame several times on the
        // same list, and leftovers would add extra colours to the later results.
        RenderPipeline::BuildFrame(E(), list, 1920, 1080);
        return QuadColors(list);
    }
    Camera* MakeCamera(const char* name, float depth, Color background) {
        GameObject* g = GameObject::Create(name);
        // Standing at z -10 and looking along +z, the camera has sprites at z 0 ten units away and
        // those at z 5 fifteen units away.
        g->GetTransform()->SetPosition({0, 0, -10});
        auto* c = g->AddComponent<Camera>();
        c->SetDepth(depth);
        c->SetBackgroundColor(background);
        return c;
    }
    SpriteRenderer* MakeSprite(const char* name, Vector3 pos, Color color, int order = 0) {
        GameObject* g = GameObject::Create(name);
        g->GetTransform()->SetPosition(pos);
        auto* r = g->AddComponent<SpriteRenderer>();
        // A plain white picture leaves the sprite's colour unchanged, so the colour in the list
        // identifies the object.
        r->SetSprite(Sprite::FromTexture(Texture2D::White()));
        r->SetColor(color);
        r->SetSortingOrder(order);
        return r;
    }
    DrawList list;
};

TEST_F(RenderPipelineTest, CanvasesDrawBySortOrderThenHierarchyWithOverridesSortedOnTheirOwn) {
    GameObject* main = MakeCanvas("Main", 0);
    MakeImage("A", main, {0, 0, 10, 10}, Shade(1));
    GameObject* popup = MakeCanvas("Popup", 10, true, main->GetTransform());
    MakeImage("N", popup, {0, 0, 10, 10}, Shade(2));
    Image* b = MakeImage("B", main, {0, 0, 10, 10}, Shade(3));
    MakeImage("B.child", b->GetGameObject(), {0, 0, 5, 5}, Shade(4));
    GameObject* hud = MakeCanvas("Hud", 5);
    MakeImage("M", hud, {0, 0, 10, 10}, Shade(5));
    GameObject* back = MakeCanvas("Back", -1);
    MakeImage("Z", back, {0, 0, 10, 10}, Shade(6));

    // Without override sorting the nested canvas draws inline, in hierarchy order.
    EXPECT_EQ(Frame(), (std::vector<Color32>{C32(Shade(6)), C32(Shade(1)), C32(Shade(2)), C32(Shade(3)), C32(Shade(4)),
                                             C32(Shade(5))}));
    // Popup's order of 10 starts to count here. Its image N leaves its place between A and B and
    // is drawn after Hud, whose order is 5.
    popup->GetComponent<Canvas>()->SetOverrideSorting(true);
    EXPECT_EQ(Frame(), (std::vector<Color32>{C32(Shade(6)), C32(Shade(1)), C32(Shade(3)), C32(Shade(4)), C32(Shade(5)),
                                             C32(Shade(2))}));
    // Disabled canvases, inactive objects and disabled graphics draw nothing.
    hud->GetComponent<Canvas>()->SetEnabled(false);
    back->SetActive(false);
    // This switches off B's Image component alone, so B.child still draws. Deactivating Back above
    // takes away everything beneath it.
    b->SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<Color32>{C32(Shade(1)), C32(Shade(4)), C32(Shade(2))}));
}

TEST_F(RenderPipelineTest, CanvasGroupAlphaMultipliesAndMasksClip) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeRect("outer", canvas, {0, 0, 1920, 1080});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    GameObject* inner = MakeRect("inner", outer, {0, 0, 1920, 1080});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    MakeImage("quarter", inner, {0, 0, 10, 10}, {1, 1, 1, 0.8f});
    GameObject* own = MakeRect("own", outer, {0, 0, 1920, 1080});
    auto* ignoring = own->AddComponent<CanvasGroup>();
    // The outer group's 0.5 no longer applies to this branch, and its own alpha was never lowered,
    // so the image keeps its full 255.
    ignoring->SetIgnoreParentGroups(true);
    MakeImage("full", own, {0, 0, 10, 10});

    GameObject* window = MakeRect("window", canvas, {100, 200, 300, 100});
    window->AddComponent<RectMask2D>();
    GameObject* inner2 = MakeRect("inner2", window, {250, 0, 100, 100}); // sticks out to x 450
    // Hiding the mask's graphic stops it from being drawn, but its rectangle still clips the
    // children.
    inner2->AddComponent<Mask>()->SetShowMaskGraphic(false);
    inner2->AddComponent<Image>();
    MakeImage("clipped", inner2, {0, 0, 100, 100}, Shade(7));
    // This rectangle starts at x 1100, past the window's right edge at 400, so the two masks share
    // no area. The image must be dropped: an empty clip on a command means unclipped, and passing
    // the empty intersection on would show the image in full.
    GameObject* away = MakeRect("away", window, {1000, 0, 100, 100});
    away->AddComponent<RectMask2D>();
    MakeImage("gone", away, {0, 0, 100, 100}, Shade(8));

    auto colors = Frame();
    ASSERT_EQ(colors.size(), 3u) << "a hidden mask graphic and a graphic clipped away entirely draw nothing";
    EXPECT_EQ(colors[0].a, 51) << "0.5 * 0.5 * 0.8";
    EXPECT_EQ(colors[1].a, 255) << "ignoreParentGroups";
    EXPECT_EQ(colors[2], C32(Shade(7)));
    const DrawCommand& clipped = list.Commands().back();
    // The window covers x 100 to 400 and inner2 covers 350 to 450, which leaves 350 to 400. Both
    // cover y 200 to 300.
    EXPECT_EQ(clipped.clip, (RectInt{350, 200, 50, 100})) << "nested masks intersect";
    EXPECT_TRUE(list.Commands().front().clip.Empty()) << "unmasked graphics are not clipped";
}

TEST_F(RenderPipelineTest, CamerasDrawByDepthEachWithWorldAndCanvasesSortedTogetherThenOverlay) {
    Camera* front = MakeCamera("Front", 1, Shade(1));
    // Clearing depth alone adds no background quad, so Shade(1) is missing from the expected
    // colours. A full clear here would also paint over what the back camera drew.
    front->SetClearFlags(CameraClearFlags::Depth);
    Camera* back = MakeCamera("Back", 0, Shade(2));
    MakeSprite("far", {0, 0, 5}, Shade(3), 1);
    MakeSprite("nearLowOrder", {0, 0, 0}, Shade(4), 0);
    MakeSprite("near", {0, 0, 0}, Shade(5), 1);
    SpriteRenderer* hidden = MakeSprite("otherLayer", {0, 0, 0}, Shade(6), 9);
    hidden->GetGameObject()->SetLayer(3);
    // Culling masks have one bit per layer. The back camera takes every layer except 3 and the
    // front camera takes layer 3 alone, so no sprite is drawn twice.
    back->SetCullingMask(~(1 << 3));
    front->SetCullingMask(1 << 3);
    GameObject* cc = MakeCanvas("CamCanvas", 0);
    cc->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    cc->GetComponent<Canvas>()->SetWorldCamera(back);
    MakeImage("onBack", cc, {0, 0, 10, 10}, Shade(7));
    // The order of -50 does not put this canvas behind the cameras' output. Overlay canvases come
    // after all cameras, and their order does not compete with the sprites.
    MakeImage("overlay", MakeCanvas("Overlay", -50), {0, 0, 10, 10}, Shade(8));

    // The canvas at order 0 sits 100 units in front of the camera, behind the order-0 sprite.
    EXPECT_EQ(Frame(), (std::vector<Color32>{C32(Shade(2)),                // back camera clears
                                             C32(Shade(7)),                // order 0, 100 units away
                                             C32(Shade(4)),                // order 0, 10 units away
                                             C32(Shade(3)), C32(Shade(5)), // order 1: farther first
                                             C32(Shade(6)),                // front camera (layer 3 only)
                                             C32(Shade(8))}));             // overlay on top
    // Sorting layer beats sorting order.
    hidden->SetSortingLayerName("Background");
    // The back camera may now see layer 3 as well. Despite its order of 9, the sprite comes right
    // after the clear at index 0, because its layer is compared before its order.
    back->SetCullingMask(~0);
    auto colors = Frame();
    EXPECT_EQ(colors[1], C32(Shade(6)));
}

TEST_F(RenderPipelineTest, SmallPrefabSceneRendersInOrder) {
    auto coin = std::make_shared<Texture2D>(8, 8, "coin");
    const char* doc = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]},
      {"name": "Table", "components": [{"type": "SpriteRenderer", "color": "#FF0000", "sortingOrder": 2}]},
      {"name": "UI", "rect": true,
       "components": [{"type": "Canvas", "sortingOrder": 1},
                      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [960, 540]},
                      {"type": "GraphicRaycaster"}],
       "children": [
         {"name": "Panel", "rect": true, "transform": {"stretch": true},
          "components": [{"type": "Image", "color": "#00000080"}]},
         {"name": "Title", "rect": true, "transform": {"sizeDelta": [400, 60]},
          "components": [{"type": "Text", "text": "刮刮乐 <color=#F2A20C>金币</color>", "fontSize": 32,
                          "alignment": "MiddleCenter"}]},
         {"name": "Bar", "rect": true, "transform": {"sizeDelta": [300, 20], "anchoredPosition": [0, -100]},
          "components": [{"type": "Slider", "value": 0.25, "fillRect": {"ref": "Bar/Fill"}}],
          "children": [{"name": "Fill", "rect": true, "transform": {"sizeDelta": [0, 0]},
                        "components": [{"type": "Image", "color": "#00FF00"}]}]}
       ]}
    ]})";
    std::string error;
    Scene* scene = E().Scenes().LoadSceneFromJson("Demo", nlohmann::json::parse(doc), LoadSceneMode::Single, &error);
    ASSERT_NE(scene, nullptr) << error;
    // The JSON gives Table a colour and an order but no picture, so the sprite is attached before
    // the frame is built.
    GameObject::Find("Table")->GetComponent<SpriteRenderer>()->SetSprite(Sprite::FromTexture(coin));
    Step();

    auto colors = Frame();
    ASSERT_GE(colors.size(), 5u);
    EXPECT_EQ(colors[0], (Color32{0x10, 0x20, 0x30, 255})) << "the camera clears first";
    // Table's order of 2 is higher than the canvas's 1, yet it is drawn first, because the canvas
    // is an overlay and not sorted with the world.
    EXPECT_EQ(colors[1], (Color32{255, 0, 0, 255})) << "then the world";
    EXPECT_EQ(colors[2], (Color32{0, 0, 0, 128})) << "then the canvas, in hierarchy order";
    EXPECT_EQ(colors.back(), (Color32{0, 255, 0, 255})) << "the slider's fill last";
    size_t tinted = 0;
    // Indices 0 to 2 are the clear, the table and the panel, and the last is the slider's fill, so
    // the loop visits just the glyph quads between them.
    for (size_t i = 3; i + 1 < colors.size(); ++i) tinted += colors[i] == (Color32{0xF2, 0xA2, 0x0C, 255});
    EXPECT_EQ(tinted, 2u) << "both tagged characters";
    // The five glyphs are three before the space and two inside the colour tag. The tag itself
    // produces no quads.
    EXPECT_EQ(colors.size(), 3u + 5u + 1u) << "one quad per glyph (the space draws nothing)";

    // The canvas is scaled 2x: the 300-unit slider is 600 pixels wide, centred, 200 px below the middle.
    Vector3 corners[4];
    GameObject::Find("Fill")->GetRectTransform()->GetWorldCorners(corners);
    // The scale is 1920 / 960 = 2, so the bar spans 600 pixels around x 960 and starts at 660. At
    // value 0.25 the fill is 150 pixels wide and ends at 810.
    EXPECT_NEAR(corners[0].x, 960 - 300, 0.01f);
    EXPECT_NEAR(corners[2].x, 960 - 300 + 150, 0.01f) << "a quarter of the bar";
    // The bar's centre is 100 units, or 200 pixels, below 540. Half its height of 20 units is
    // another 20 pixels, which puts the lower edge at 320.
    EXPECT_NEAR(corners[0].y, 540 - 200 - 20, 0.01f);
    EXPECT_EQ(Camera::Main(), GameObject::Find("Main Camera")->GetComponent<Camera>());

    // A steady frame rebuilds the same list.
    size_t vertices = list.Vertices().size();
    Frame();
    EXPECT_EQ(list.Vertices().size(), vertices);
}

TEST_F(RenderPipelineTest, CameraCanvasFillsItsViewportUnderBothProjections) {
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera("Cam", 0, Color::Black());
        // Without a clear there is no background quad, so the four vertices counted below belong
        // to the image alone.
        cam->SetClearFlags(CameraClearFlags::Nothing);
        cam->SetOrthographic(ortho);
        // The viewport is the right half of the screen, x 960 to 1920 over the full height.
        cam->SetRect({0.5f, 0, 0.5f, 1});
        cam->GetTransform()->SetEulerAngles({0, 30, 0}); // turned: the canvas turns with it
        GameObject* canvas = MakeCanvas("CamCanvas");
        canvas->GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
        canvas->GetComponent<Canvas>()->SetWorldCamera(cam);
        GameObject* full = MakeRect("Full", canvas, {0, 0, 0, 0});
        full->GetRectTransform()->StretchToParent();
        full->AddComponent<Image>();
        Frame();
        ASSERT_EQ(list.Vertices().size(), 4u);
        const auto& v = list.Vertices();
        // Vertex 0 is the lower left corner and vertex 2 the upper right. Both projections must
        // land on the same pixels; the tolerance covers float error from projecting the turned
        // canvas.
        EXPECT_NEAR(v[0].position.x, 960, 0.05f);
        EXPECT_NEAR(v[0].position.y, 0, 0.05f);
        EXPECT_NEAR(v[2].position.x, 1920, 0.05f);
        EXPECT_NEAR(v[2].position.y, 1080, 0.05f);
        // There is no mask in this scene, so the clip comes from the camera's viewport.
        EXPECT_EQ(list.Commands().front().clip, (RectInt{960, 0, 960, 1080})) << "clipped to the viewport";

        // The pointer hits it through the same camera.
        GameObject* es = MakeEventSystem();
        EXPECT_EQ(EventSystem::Current()->RaycastAll({1500, 500}).size(), 1u);
        EXPECT_TRUE(EventSystem::Current()->RaycastAll({500, 500}).empty()) << "outside the camera's viewport";
        // Destroying at once gives the second projection an empty scene. A canvas left over from
        // the first pass would add vertices to the list and break the count of four.
        for (GameObject* g : {cam->GetGameObject(), canvas, es}) GameObject::DestroyImmediate(g);
    }
}
