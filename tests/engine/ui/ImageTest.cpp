/*
 * Checks the geometry a UI image writes to a draw list: partial fills, nine-slice borders, aspect
 * fitting, and the settings read from a prefab. The fixture puts a 100 x 100 image at the canvas
 * origin, with a 30 x 30 sprite whose borders are 10 wide. Its Draw empties the list and draws
 * again, so a test changes a property, calls Draw and only then reads the vertices. In the quads
 * checked here, vertex 0 is the lower-left corner and vertex 2 the upper-right one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/ui/Image.h"
#include "support/TestSupport.h"
#include "support/UiTestHelpers.h"

using namespace engine;
using namespace ui_test;
using testing_support::EngineTest;

namespace {
// Area covered by the triangles of a draw list (screen pixels).
float Area(const DrawList& list) {
    float area = 0;
    const auto& v = list.Vertices();
    const auto& idx = list.Indices();
    // An empty index list gives area 0, which the fill amount of 0 relies on.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the cross product of two edges is the triangle's area: (0,0), (100,0), (100,100)
        // gives 10000 / 2 = 5000. The absolute value makes the winding irrelevant, so
        // counter-clockwise fills measure the same. Overlapping triangles count twice and would
        // show up as too much area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}
} // namespace

class ImageTest : public EngineTest {
protected:
    ImageTest() {
        canvas = MakeCanvas();
        image = MakeImage("Image", canvas, {0, 0, 100, 100});
        auto tex = std::make_shared<Texture2D>(30, 30);
        sprite = Sprite::FromTexture(tex);
        sprite->border = {10, 10, 10, 10};
        image->SetSprite(sprite);
        // The context holds a pointer to the fixture's own list, so every Draw lands where the
        // tests read.
        ctx.out = &list;
    }
    void Draw() {
        list.Clear();
        image->Draw(ctx);
    }
    GameObject* canvas;
    Image* image;
    std::shared_ptr<Sprite> sprite;
    DrawList list;
    UIDrawContext ctx;
};

TEST_F(ImageTest, RadialFillCoversItsShareOfTheRectangle) {
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(2); // top
    for (float fill : {0.f, 0.125f, 0.25f, 0.5f, 0.625f, 0.875f, 1.f}) {
        SCOPED_TRACE(fill);
        image->SetFillAmount(fill);
        Draw();
        // The full rectangle is 100 x 100 = 10000 square pixels, so a fill of 0.625 must cover
        // 6250.
        EXPECT_NEAR(Area(list), fill * 10000.f, 1.f);
    }
    // Clockwise from the top, a quarter is the top-right quadrant; counter-clockwise the top-left.
    image->SetFillAmount(0.25f);
    for (bool clockwise : {true, false}) {
        image->SetFillClockwise(clockwise);
        Draw();
        for (const DrawVertex& v : list.Vertices()) {
            // The fan turns about the centre (50, 50) and y grows upwards. The margin absorbs
            // rounding on vertices that lie exactly on the centre lines.
            EXPECT_GE(v.position.y, 50.f - 1e-3f);
            if (clockwise)
                EXPECT_GE(v.position.x, 50.f - 1e-3f);
            else
                EXPECT_LE(v.position.x, 50.f + 1e-3f);
        }
    }
}

TEST_F(ImageTest, LinearFillAndSlicing) {
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillOrigin(1); // from the right
    image->SetFillAmount(0.25f);
    Draw();
    ASSERT_EQ(list.Vertices().size(), 4u);
    // The right-hand quarter starts at 100 - 25 = 75, and the texture is cut at the same fraction.
    EXPECT_FLOAT_EQ(list.Vertices()[0].position.x, 75.f);
    EXPECT_FLOAT_EQ(list.Vertices()[0].uv.x, 0.75f) << "the sprite is cut, not squeezed";
    image->SetFillAmount(3.f);
    EXPECT_EQ(image->GetFillAmount(), 1.f);

    image->SetType(Image::Type::Sliced);
    // Both sides are still at least 10 + 10 = 20 long, so the borders keep their full size.
    image->GetRectTransform()->SetSizeDelta({100, 50});
    Draw();
    ASSERT_EQ(list.QuadCount(), 9u);
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.x, 10.f) << "the corner keeps its 10 px";
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.y, 10.f);
    image->GetRectTransform()->SetSizeDelta({10, 10});
    Draw();
    // Two borders of 10 need 20 but have 10, so they are scaled by 10 / 20 and the corner ends at
    // 5.
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.x, 5.f) << "borders shrink together when they can't fit";
    image->SetFillCenter(false);
    image->GetRectTransform()->SetSizeDelta({100, 50});
    Draw();
    EXPECT_EQ(list.QuadCount(), 8u);
}

TEST_F(ImageTest, PreserveAspectAndNativeSize) {
    auto wide = Sprite::FromTexture(std::make_shared<Texture2D>(200, 100));
    image->SetSprite(wide);
    image->SetPreserveAspect(true);
    Draw(); // pivot at the lower-left: the fitted sprite sits on it
    // A 200 x 100 sprite fits a 100 x 100 rectangle at scale 0.5, which makes it 100 x 50.
    EXPECT_FLOAT_EQ(list.Vertices()[0].position.y, 0.f);
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.y, 50.f);
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.x, 100.f);
    image->GetRectTransform()->SetPivot({0.5f, 0.5f});
    Draw(); // local space: the rectangle is -50..50, the fitted sprite centred in it
    EXPECT_FLOAT_EQ(list.Vertices()[0].position.y, -25.f);
    EXPECT_FLOAT_EQ(list.Vertices()[2].position.y, 25.f);
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform()->Size(), (Vector2{200, 100}));
}

// In a component entry "type" already names the component, so the draw type needs the separate key
// "imageType".
TEST_F(EngineTest, ImageDrawTypeComesFromItsOwnPrefabKey) {
    auto doc = nlohmann::json::parse(R"({"name": "Bar", "rect": true, "components": [
        {"type": "Image", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}]})");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    auto* img = g->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetType(), Image::Type::Filled);
    EXPECT_EQ(img->GetFillMethod(), Image::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(img->GetFillAmount(), 0.25f);
}
