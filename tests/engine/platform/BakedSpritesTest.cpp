#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"
#include "support/TestSupport.h"

using namespace engine;

// The sprites the build bakes, read back the way the game reads them.

TEST(BakedSpritesTest, SlicedPanelCarriesBordersThatFitTheImage) {
    testing_support::LogCapture log;
    auto panel = Sprite::LoadAsset("Assets/ZIVAvav/Sprites/UI/panel.png");
    ASSERT_TRUE(panel);
    Vector4 b = panel->border; // left, bottom, right, top
    EXPECT_GT(b.x, 0.f);
    EXPECT_GT(b.y, b.w) << "the shadow falls below the panel, so the bottom border is deeper";
    EXPECT_LT(b.x + b.z, panel->rect.width);
    EXPECT_LT(b.y + b.w, panel->rect.height);

    auto pill = Sprite::LoadAsset("Assets/ZIVAvav/Sprites/UI/slider_track.png");
    ASSERT_TRUE(pill);
    EXPECT_LT(pill->border.y + pill->border.w, pill->rect.height) << "a pill keeps a middle row to stretch";
}

TEST(BakedSpritesTest, TransparentEdgeTakesTheShapesColour) {
    testing_support::LogCapture log;
    auto circle = Texture2D::LoadAsset("Assets/ZIVAvav/Sprites/UI/circle.png");
    ASSERT_TRUE(circle);
    // Just above the top of the white circle: invisible, but white, so filtering shows no dark rim.
    Color32 above = circle->GetPixel(circle->Width() / 2, circle->Height() - 1);
    EXPECT_EQ(above.a, 0);
    EXPECT_GT(above.r, 240);
    EXPECT_GT(above.g, 240);
    EXPECT_GT(above.b, 240);
}

TEST(BakedSpritesTest, EmojiLogoIsInColour) {
    testing_support::LogCapture log;
    auto logo = Texture2D::LoadAsset("Assets/ZIVAvav/Sprites/Logo/cat.png");
    ASSERT_TRUE(logo);
    int coloured = 0;
    for (const Color32& p : logo->Pixels())
        if (p.a > 200 && p.r > 200 && p.b < 100) ++coloured; // the cat's orange-yellow face
    EXPECT_GT(coloured, logo->Width() * logo->Height() / 10);
}
