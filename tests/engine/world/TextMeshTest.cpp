/*
 * Checks world-space text at three depths: the local bounds that follow from font size, anchor and
 * character size, the quads that Draw adds to a DrawList for a camera's view, and the order the
 * whole pipeline gives those quads among other renderers. Text and camera come from two helpers,
 * so each test sets just the properties it is about. The last test goes in through prefab JSON
 * instead of setters, including values the loader can't accept.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/TextMesh.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
using TextMeshTest = EngineTest;

// Font size, anchor and colour stay at the component's defaults here, so a test that depends on
// one of them sets it itself.
TextMesh* MakeText(const char* text, Vector3 position = {}) {
    GameObject* g = GameObject::Create("PopText");
    g->GetTransform()->SetPosition(position);
    auto* t = g->AddComponent<TextMesh>();
    t->SetText(text);
    return t;
}

// A camera 10 units high on a 1920 x 1080 screen: 108 pixels a unit, origin at the centre.
Camera* MakeCamera() {
    GameObject* g = GameObject::Create("Main Camera");
    g->GetTransform()->SetPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->SetOrthographicSize(5);
    return c;
}

// The box around every vertex of the list (screen pixels).
Rect Extent(const DrawList& list, size_t firstVertex = 0) {
    // The box starts inside out so that the first vertex sets all four edges. At least one vertex
    // must lie at or after firstVertex: with none, the start values remain and the width comes out
    // as -2e9.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = firstVertex; i < list.Vertices().size(); ++i) {
        Vector2 p = list.Vertices()[i].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

TEST_F(TextMeshTest, TheAnchorPutsThatPointOfTheBlockOnTheOrigin) {
    TextMesh* t = MakeText("+25");
    t->SetFontSize(4); // one em is 0.4 units
    struct Case {
        TextAnchor anchor;
        float fx, fy; // where the origin falls in the block, as fractions of its size
    } cases[] = {
        {TextAnchor::UpperLeft, 0, 1},      {TextAnchor::UpperCenter, 0.5f, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f},
        {TextAnchor::MiddleRight, 1, 0.5f}, {TextAnchor::LowerLeft, 0, 0},      {TextAnchor::LowerRight, 1, 0},
    };
    for (const Case& c : cases) {
        t->SetAnchor(c.anchor);
        Rect b = t->LocalBounds();
        // The width must be above zero before the checks below divide by it, which is why this one
        // stops the test.
        ASSERT_GT(b.width, 0.2f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(b.height, 0.4f * 1.2f, 0.15f) << "about a line of 0.4 units";
        // The bounds are relative to the origin, so -x / width tells how far across the block the
        // origin lies. For LowerRight the block spans -width to 0, which gives 1; for LowerLeft it
        // starts at 0, which gives 0.
        EXPECT_NEAR(-b.x / b.width, c.fx, 1e-4f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(-b.y / b.height, c.fy, 1e-4f) << static_cast<int>(c.anchor);
    }
    t->SetCharacterSize(2);
    EXPECT_NEAR(t->LocalBounds().height, 2 * 0.4f * 1.2f, 0.3f) << "character size scales the em";
    t->SetText("");
    EXPECT_EQ(t->LocalBounds().width, 0.f);
}

TEST_F(TextMeshTest, AlignmentPlacesEachLineWithinTheBlock) {
    // The first line is much wider than "+1" and sets the width of the block, which leaves the
    // second line room to move when the alignment changes.
    TextMesh* t = MakeText("金币不足！\n+1");
    t->SetFontSize(10);
    ASSERT_EQ(t->LineTexts().size(), 2u);
    const RenderView view = MakeCamera()->MakeView(1920, 1080);
    // Draws the same text again with another alignment and measures just the second line. A quad
    // has four vertices, so the two quads of "+1" are the last 8 in the list.
    auto secondLineX = [&](TextAlignment a) {
        t->SetAlignment(a);
        DrawList list;
        t->Draw(list, view);
        // The last two quads are "+1".
        size_t first = list.Vertices().size() - 8;
        return Extent(list, first);
    };
    Rect left = secondLineX(TextAlignment::Left);
    Rect centre = secondLineX(TextAlignment::Center);
    Rect right = secondLineX(TextAlignment::Right);
    EXPECT_LT(left.x, centre.x);
    EXPECT_LT(centre.x, right.x);
    // Centre moves a line by half of the free width and right by all of it, so the two steps must
    // match, here to within 2 pixels.
    EXPECT_NEAR(centre.center().x - left.center().x, right.center().x - centre.center().x, 2.f);
}

TEST_F(TextMeshTest, DrawsThroughTheTransformInItsColourAndFades) {
    Camera* cam = MakeCamera();
    cam->GetGameObject()->SetTag("MainCamera");
    TextMesh* t = MakeText("+25", {1, 2, 0});
    t->SetFontSize(4);
    t->SetAnchor(TextAnchor::MiddleCenter);
    t->SetColor({1, 0.8f, 0.2f, 1});
    RenderView view = cam->MakeView(1920, 1080);
    DrawList list;
    t->Draw(list, view);
    // One quad for each of the three characters; this also guarantees that Extent and
    // Vertices()[0] below have something to read.
    ASSERT_EQ(list.QuadCount(), 3u);
    Rect r = Extent(list);
    // The origin (1, 2) is at screen (960 + 108, 540 + 216).
    EXPECT_NEAR(r.center().x, 1068, 4);
    EXPECT_NEAR(r.center().y, 756, 6);
    // 0.4 units x 108 pixels x 0.75 is about 32 pixels, with a wide margin because the exact glyph
    // height depends on the font in use.
    EXPECT_NEAR(r.height, 0.4f * 108 * 0.75f, 12) << "digits are about three quarters of the em";
    // The float channels are scaled to 0..255: 0.8 becomes 204 and 0.2 becomes 51.
    EXPECT_EQ(list.Vertices()[0].color, (Color32{255, 204, 51, 255}));

    // Scaled up, it covers more pixels and is rasterised at a bigger size.
    t->GetTransform()->SetLocalScale({3, 3, 1});
    DrawList big;
    t->Draw(big, view);
    EXPECT_NEAR(Extent(big).height / r.height, 3.f, 0.3f);

    t->SetColor({1, 0.8f, 0.2f, 0.5f});
    DrawList faded;
    t->Draw(faded, view);
    // Half of 255 is 127.5, which has to round up to 128 rather than be cut to 127.
    EXPECT_EQ(faded.Vertices()[0].color.a, 128);
    t->SetColor({1, 1, 1, 0});
    DrawList none;
    t->Draw(none, view);
    // Fully transparent text adds no quads at all, instead of quads that can't be seen.
    EXPECT_EQ(none.QuadCount(), 0u);
}

TEST_F(TextMeshTest, SortsWithTheOtherWorldRenderers) {
    MakeCamera();
    GameObject* cat = GameObject::Create("WorkerCat");
    auto* sprite = cat->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Sprite::FromTexture(Texture2D::White()));
    sprite->SetSortingOrder(1000);
    sprite->SetColor({0, 0, 1, 1});
    TextMesh* t = MakeText("+1");
    t->SetColor({1, 1, 0, 1});
    // Later vertices are drawn over earlier ones, so the colour of the last vertex tells which
    // renderer ended up on top. Blue stands for the cat and yellow for the text.
    DrawList list;
    RenderPipeline::BuildFrame(E(), list, 1920, 1080);
    EXPECT_EQ(list.Vertices().back().color, (Color32{0, 0, 255, 255})) << "order 0 text under the order 1000 cat";
    // One above the cat's 1000 is enough to swap the two; the text's place in the list follows the
    // order number, not the order of creation.
    t->SetSortingOrder(1001);
    RenderPipeline::BuildFrame(E(), list, 1920, 1080);
    EXPECT_EQ(list.Vertices().back().color, (Color32{255, 255, 0, 255}));
}

TEST_F(TextMeshTest, ComesFromPrefabJson) {
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "MoneyText", "components": [
          { "type": "TextMesh", "text": "+100", "fontSize": 5, "characterSize": 0.5, "anchor": "LowerCenter",
            "alignment": "Right", "color": "#F2A20C", "sortingLayer": "Foreground", "sortingOrder": 7,
            "fontStyle": "Bold", "richText": false, "font": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" },
          { "type": "TextMesh", "anchor": "Sideways", "alignment": "Justified" } ] })");
    log.ExpectError("font '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc' not found");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    // Two TextMesh components sit on this object, and the values expected below are those of the
    // first entry.
    auto* t = g->GetComponent<TextMesh>();
    EXPECT_EQ(t->GetText(), "+100");
    EXPECT_FLOAT_EQ(t->GetFontSize(), 5);
    EXPECT_FLOAT_EQ(t->GetCharacterSize(), 0.5f);
    EXPECT_EQ(t->GetAnchor(), TextAnchor::LowerCenter);
    EXPECT_EQ(t->GetAlignment(), TextAlignment::Right);
    EXPECT_EQ(t->GetFontStyle(), FontStyle::Bold);
    EXPECT_FALSE(t->GetRichText());
    EXPECT_EQ(t->SortingOrder(), 7);
    EXPECT_EQ(t->SortingLayer(), Renderer::SortingLayerFromName("Foreground"));
    EXPECT_EQ(t->GetFont(), nullptr) << "a font outside the asset root is not opened";
    // These come from the second entry. An unknown enum name is logged and loading goes on, since
    // the object was still created.
    EXPECT_TRUE(log.Contains("unknown anchor"));
    EXPECT_TRUE(log.Contains("unknown alignment 'Justified'"));
}
