#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {

constexpr int kW = 960; // half the design size: the canvas scaler must fit the layout
constexpr int kH = 540;

// The demo scene as a player sees it: real baked sprites and fonts drawn by the software
// renderer, with input going in as SDL events.
class EngineDemoSceneTest : public testing_support::HeadlessScreenTest {
protected:
    EngineDemoSceneTest() : HeadlessScreenTest(kW, kH) { loaded = LoadScene("EngineDemo"); }

    // Screen rectangle of an object of the canvas (overlay canvases place world = screen).
    Rect ScreenRect(const char* path) {
        GameObject* canvas = GameObject::Find("Canvas");
        Transform* t = canvas ? canvas->GetTransform()->Find(path) : nullptr;
        auto* rt = t ? dynamic_cast<RectTransform*>(t) : nullptr;
        if (!rt) {
            ADD_FAILURE() << "no " << path;
            return {};
        }
        Vector3 c[4];
        rt->GetWorldCorners(c);
        return Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    static int Count(const Texture2D& frame, Rect r, bool (*pass)(Color32)) { return CountPixels(frame, r, pass); }

    bool loaded = false;
};

bool IsOrange(Color32 c) {
    return c.r > 220 && c.g > 120 && c.g < 215 && c.b < 110;
}
bool IsTrackBeige(Color32 c) {
    return c.r > 210 && c.g > 180 && c.b > 140 && c.b < 200;
}
bool IsBrownInk(Color32 c) {
    return c.r < 190 && c.g < 130 && c.b < 90;
}
bool IsWhite(Color32 c) {
    return c.r > 240 && c.g > 240 && c.b > 240;
}
bool IsCatYellow(Color32 c) {
    return c.r > 230 && c.g > 160 && c.g < 215 && c.b < 90;
}

} // namespace

TEST_F(EngineDemoSceneTest, FrameShowsThePanelSliderAndChineseText) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Width(), kW);

    // The slider stands at 70%: filled on the left, bare track on the right.
    Rect slider = ScreenRect("Card/Slider");
    ASSERT_GT(slider.width, 100.f);
    float midY = slider.center().y;
    EXPECT_TRUE(IsOrange(frame->GetPixel(static_cast<int>(slider.x + slider.width * 0.25f), static_cast<int>(midY))));
    EXPECT_TRUE(
        IsTrackBeige(frame->GetPixel(static_cast<int>(slider.x + slider.width * 0.92f), static_cast<int>(midY))));

    // Text is drawn, not just laid out: ink in the tagline, white letters on the button.
    Rect tagline = ScreenRect("Card/Tagline");
    EXPECT_GT(Count(*frame, tagline, IsBrownInk), 200);
    Rect button = ScreenRect("Card/StartButton");
    EXPECT_GT(Count(*frame, button, IsWhite), 200);
    EXPECT_GT(Count(*frame, button, IsOrange), 2000);

    // The baked emoji logo keeps its colour.
    EXPECT_GT(Count(*frame, ScreenRect("Logo"), IsCatYellow), 2000);
}

TEST_F(EngineDemoSceneTest, ClickOnTheTrackMovesTheSlider) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    Transform* t = canvas->GetTransform()->Find("Card/Slider");
    ASSERT_TRUE(t);
    auto* slider = t->GetGameObject()->GetComponent<Slider>();
    ASSERT_TRUE(slider);
    ASSERT_NEAR(slider->GetValue(), 0.7f, 1e-4f);

    Rect r = ScreenRect("Card/Slider");
    ClickThroughSdl({r.x + r.width * 0.3f, r.center().y});
    EXPECT_NEAR(slider->GetValue(), 0.3f, 0.03f) << "the press lands where it was made, y flip included";

    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(IsTrackBeige(frame->GetPixel(static_cast<int>(r.x + r.width * 0.6f), static_cast<int>(r.center().y))))
        << "the drawn fill follows the value";
}
