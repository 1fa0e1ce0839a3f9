/*
 * Loads the shipped launch scene on a headless screen, lets it boot to the hand-over and then
 * checks accessors, log lines and drawn pixels. The fixture's constructor does the whole boot and
 * records in loaded whether the scene came up; each test asserts that and started before it
 * touches GFBuiltin. The picture tests change the boot view, run frames and capture one. Two of
 * them sample it in rectangles that ScreenRect works out from the scene's elements, with small
 * colour predicates judging the pixels, and the last compares whole frames.
 */
#include "framework/helpers/IJsonHelper.h"
#include "framework/helpers/ITextHelper.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Culture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "framework/base/BaseComponent.h"
#include "framework/debugger/DebuggerComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/network/NetworkComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "startup/helpers/CustomUIGroupHelper.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "startup/host/StartupTypes.h"
#include "startup/procedures/LoadHotfixDllProcedure.h"
#include "startup/view/BuiltinViewComponent.h"
#include "support/FrameCompare.h"
#include "support/HeadlessScreen.h"

using startup::GFBuiltin;

namespace {

constexpr const char* kMissingEntry = "游戏启动失败, 未找到HotfixEntry.StartHotfixLogic入口函数";

// The shipped launch scene, run and drawn as the game runs it headless, with the shipped
// application settings.
class LaunchSceneTest : public testing_support::HeadlessScreenTest {
protected:
    // Assertions that end a test cannot be used in a constructor, so the result goes into loaded.
    // The expected error is announced first because the boot logs it during LoadScene.
    LaunchSceneTest() {
        log.ExpectError(kMissingEntry); // no game module is linked into these tests
        startup::RegisterStartupTypes();
        // Drops any installed settings so that the boot reads the shipped asset.
        startup::AppSettings::SetInstance(nullptr);
        // Launch, the resource step (its callback comes a frame later) and the hand-over.
        loaded = LoadScene("Launch", 6);
    }
    // This fixture does not derive from BootTest, so it clears the same static state itself: the
    // settings and the en-GB culture set by the launch.
    ~LaunchSceneTest() override {
        startup::AppSettings::SetInstance(nullptr);
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }
    // Paths start below the root canvas, not at the scene's root. Without a root canvas the result
    // is null.
    engine::Transform* Find(const char* path) {
        engine::Canvas* canvas = GFBuiltin::RootCanvas();
        return canvas ? canvas->GetTransform()->Find(path) : nullptr;
    }
    // Screen rectangle (pixels, bottom-left origin) of an element of the root canvas.
    engine::Rect ScreenRect(const char* path) {
        // dynamic_cast passes null through, so the one check below covers a missing canvas as well
        // as an element without a rect transform.
        auto* rt = dynamic_cast<engine::RectTransform*>(Find(path));
        if (!rt || !GFBuiltin::UICamera()) {
            // Records the failure without ending the test, since a function that returns a value
            // cannot use the fatal form; the caller goes on with an empty rectangle.
            ADD_FAILURE() << "no " << path;
            return {};
        }
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        // The root canvas is drawn through the UI camera, so its world corners are not pixels and
        // have to be projected. The lower left and upper right corners are enough for the
        // rectangle.
        engine::Vector3 a = GFBuiltin::UICamera()->WorldToScreenPoint(c[0]);
        engine::Vector3 b = GFBuiltin::UICamera()->WorldToScreenPoint(c[2]);
        return engine::Rect::MinMax(a.x, a.y, b.x, b.y);
    }
    static int Count(const engine::Texture2D& frame, engine::Rect r, bool (*pass)(engine::Color32)) {
        return CountPixels(frame, r, pass);
    }
    // Kept below the build folder for a person to look at.
    static void Keep(const engine::Texture2D& frame, const char* name) {
        EXPECT_TRUE(frame.SavePng((testing_support::TestOutputDir() / name).string()));
    }

    bool loaded = false;
};

// The bar's fill and the yes button. The margin over red keeps the logo's yellow out: with red
// above 230, green would have to exceed 270.
bool IsGreen(engine::Color32 c) {
    return c.g > 150 && c.g > c.r + 40 && c.b < 140;
}
// The unfilled part of the bar. Blue from 161 to 214 separates it from white, which needs more
// than 240.
bool IsTrack(engine::Color32 c) {
    return c.r > 220 && c.g > 200 && c.b > 160 && c.b < 215;
}
// Text ink. The channels have just an upper limit, so anything darker passes as well, black
// included.
bool IsBrownInk(engine::Color32 c) {
    return c.r < 190 && c.g < 130 && c.b < 90;
}
// The logo's yellow: green from 161 to 214 and blue below 90, so neither white nor the track can
// pass.
bool IsCatYellow(engine::Color32 c) {
    return c.r > 230 && c.g > 160 && c.g < 215 && c.b < 90;
}
bool IsWhite(engine::Color32 c) {
    return c.r > 240 && c.g > 240 && c.b > 240;
}
// Looser than IsWhite in green and blue, so a cream tone passes, and so does pure white. It shares
// some tones with IsTrack, such as (250, 235, 210), so the two do not exclude each other.
bool IsPanel(engine::Color32 c) {
    return c.r > 245 && c.g > 230 && c.b > 200;
}

TEST_F(LaunchSceneTest, BootRunsUpToTheHandOverWithEveryAccessorFilled) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(log.Count("<color=#2BD988>------------Set ResourceMode:Package------------</color>"), 1);
    EXPECT_EQ(log.Count("----------UI适配: 设计分辨率=(1920, 1080), 屏幕比例=1.78, Match=0----------"), 1);
    EXPECT_EQ(log.Count("Procedure enter: LaunchProcedure"), 1);
    EXPECT_EQ(log.Count("Procedure enter: UpdateResourcesProcedure"), 1);
    // The package mode sets up the shipped resources and never asks the network.
    EXPECT_EQ(log.Count("<color=#2BD988>All Resource Completed!</color>"), 1);
    EXPECT_EQ(log.Count("Web请求最新版本号"), 0);
    ASSERT_NE(GFBuiltin::WebRequest(), nullptr);
    EXPECT_EQ(GFBuiltin::WebRequest()->PendingCount(), 0);
    EXPECT_EQ(log.Count("Procedure enter: LoadHotfixDllProcedure"), 1);
    EXPECT_EQ(log.Count(kMissingEntry, engine::LogLevel::Fatal), 1);

    EXPECT_NE(GFBuiltin::Instance(), nullptr);
    EXPECT_NE(GFBuiltin::Base(), nullptr);
    EXPECT_NE(GFBuiltin::Config(), nullptr);
    EXPECT_NE(GFBuiltin::DataNode(), nullptr);
    EXPECT_NE(GFBuiltin::DataTable(), nullptr);
    EXPECT_NE(GFBuiltin::Debugger(), nullptr);
    EXPECT_NE(GFBuiltin::Download(), nullptr);
    EXPECT_NE(GFBuiltin::Event(), nullptr);
    EXPECT_NE(GFBuiltin::Fsm(), nullptr);
    EXPECT_NE(GFBuiltin::FileSystem(), nullptr);
    EXPECT_NE(GFBuiltin::Localization(), nullptr);
    EXPECT_NE(GFBuiltin::Network(), nullptr);
    EXPECT_EQ(GFBuiltin::Network()->NetworkChannelCount(), 0); // nothing connects unless asked
    EXPECT_NE(GFBuiltin::Procedure(), nullptr);
    EXPECT_NE(GFBuiltin::Resource(), nullptr);
    EXPECT_NE(GFBuiltin::Scene(), nullptr);
    EXPECT_NE(GFBuiltin::Setting(), nullptr);
    EXPECT_NE(GFBuiltin::Sound(), nullptr);
    EXPECT_NE(GFBuiltin::UI(), nullptr);
    EXPECT_NE(GFBuiltin::BuiltinView(), nullptr);
    ASSERT_NE(GFBuiltin::RootCanvas(), nullptr);
    EXPECT_EQ(GFBuiltin::UICamera(), GFBuiltin::RootCanvas()->GetWorldCamera());
    EXPECT_NE(GFBuiltin::UICamera(), nullptr);
    EXPECT_EQ(GFBuiltin::Resource()->GetResourceMode(), framework::ResourceMode::Package);
    EXPECT_FALSE(GFBuiltin::Base()->EditorResourceMode());
    EXPECT_FALSE(GFBuiltin::Debugger()->ActiveWindow()); // the shipped settings have DebugMode off
    EXPECT_NE(dynamic_cast<startup::LoadHotfixDllProcedure*>(GFBuiltin::Procedure()->CurrentProcedure()), nullptr);
    EXPECT_EQ(engine::text::Culture::Current().Name, "en-GB");
    // The helpers the scene names by type are plugged in from the boot layer's registry.
    EXPECT_NE(framework::TextUtility::GetTextHelper(), nullptr);
    EXPECT_NE(framework::JsonUtility::GetJsonHelper(), nullptr);
    EXPECT_NE(GFBuiltin::Localization()->GetLocalizationHelper(), nullptr);
    // The UI groups get theirs by the type name the scene gives, under the root canvas.
    EXPECT_NE(GFBuiltin::Entity(), nullptr);
    EXPECT_NE(GFBuiltin::ObjectPool(), nullptr);
    // The group's depth has to arrive as the sorting order of the helper's canvas: 200 in, 200
    // out.
    ASSERT_TRUE(GFBuiltin::UI()->AddUIGroup("Dialog", 200));
    framework::UIGroup* group = GFBuiltin::UI()->GetUIGroup("Dialog");
    auto* helper = dynamic_cast<startup::CustomUIGroupHelper*>(group->Helper());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetCachedCanvas()->GetSortingOrder(), 200);
    EXPECT_EQ(group->Handle()->GetTransform()->GetParent(), GFBuiltin::RootCanvas()->GetTransform());

    Frames(10); // nothing retries
    EXPECT_EQ(log.Count(kMissingEntry, engine::LogLevel::Fatal), 1);
}

TEST_F(LaunchSceneTest, FrameShowsTheLogoAndTheLoadingBarWithItsLabel) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    GFBuiltin::BuiltinView()->SetLoadingProgress(0.45f);
    Frames(1);
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    Keep(*frame, "launch_loading.png");

    auto* label = Find("BuiltinView/LoadingProgress/Label")->GetGameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "加载中...45%");
    engine::Rect bar = ScreenRect("BuiltinView/LoadingProgress/Slider/Fill Area");
    // The fill ends at 0.45 of the width. The nearest samples, at 0.4 and 0.5, are 0.05 away from
    // it, which is more than 25 pixels once the bar is wider than 500.
    ASSERT_GT(bar.width, 500.f);
    int y = static_cast<int>(bar.center().y);
    EXPECT_TRUE(IsGreen(frame->GetPixel(static_cast<int>(bar.x + bar.width * 0.2f), y)));
    EXPECT_TRUE(IsGreen(frame->GetPixel(static_cast<int>(bar.x + bar.width * 0.4f), y)));
    EXPECT_TRUE(IsTrack(frame->GetPixel(static_cast<int>(bar.x + bar.width * 0.5f), y)));
    EXPECT_TRUE(IsTrack(frame->GetPixel(static_cast<int>(bar.x + bar.width * 0.9f), y)));
    // These are minimum counts, so they do not depend on the exact edges of glyphs or picture.
    EXPECT_GT(Count(*frame, ScreenRect("BuiltinView/LoadingProgress/Label"), IsBrownInk), 300);
    EXPECT_GT(Count(*frame, ScreenRect("BuiltinView/LoadingProgress/Logo"), IsCatYellow), 2000);
    EXPECT_FALSE(Find("BuiltinView/TipsDialog")->GetGameObject()->ActiveSelf());
}

TEST_F(LaunchSceneTest, TipsDialogShowsOverTheBootViewAndClosesOnAClick) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    bool updated = false;
    GFBuiltin::BuiltinView()->ShowDialog(
        "New Version!", "发现新版本，更新后可以遇见更多猫咪。", "UPDATE", "LATER", [&] { updated = true; }, [] {});
    Frames(2); // the button row lays out at the end of the frame
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    Keep(*frame, "launch_dialog.png");
    EXPECT_GT(Count(*frame, ScreenRect("BuiltinView/TipsDialog/Panel/Content"), IsBrownInk), 300);
    EXPECT_GT(Count(*frame, ScreenRect("BuiltinView/TipsDialog/Panel/Ribbon"), IsWhite), 300);
    EXPECT_GT(Count(*frame, ScreenRect("BuiltinView/TipsDialog/Panel/Buttons/Yes"), IsGreen), 3000);
    engine::Rect panel = ScreenRect("BuiltinView/TipsDialog/Panel");
    // Samples the panel's own surface 120 pixels in from its left edge, halfway up.
    EXPECT_TRUE(IsPanel(frame->GetPixel(static_cast<int>(panel.x + 120), static_cast<int>(panel.center().y))));

    // A real click, as SDL delivers it.
    ClickThroughSdl(ScreenRect("BuiltinView/TipsDialog/Panel/Buttons/Yes").center());
    EXPECT_TRUE(updated);
    EXPECT_FALSE(Find("BuiltinView/TipsDialog")->GetGameObject()->ActiveSelf());
}

} // namespace

// Has the same draw list drawn by the platform and by SDL and compares the two pictures. The
// second pass opens the dialog over the bar that the first pass compared, so both states come from
// one boot.
TEST_F(LaunchSceneTest, PictureMatchesWhatSdlsSoftwareRendererDraws) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    GFBuiltin::BuiltinView()->SetLoadingProgress(0.45f);
    Frames(2);
    for (int dialog = 0; dialog < 2; ++dialog) {
        SCOPED_TRACE(dialog ? "with the tips dialog" : "loading");
        if (dialog) {
            GFBuiltin::BuiltinView()->ShowDialog(
                "New Version!", "发现新版本，更新后可以遇见更多猫咪。", "UPDATE", "LATER", [] {}, [] {});
            Frames(2);
        }
        auto ours = platform.CaptureFrame();
        ASSERT_TRUE(ours);
        // The draw list must be that of the frame just captured, so no frame may run between the
        // capture and this call.
        auto sdl = testing_support::DrawWithSdl(platform.LastDrawList(), ours->Width(), ours->Height());
        ASSERT_TRUE(sdl) << SDL_GetError();
        auto diff = testing_support::CompareFrames(*ours, *sdl, 2);
        // At most 0.2 percent of the pixels may differ: in a frame of 1920 by 1080 that is 4147 of
        // 2073600.
        EXPECT_LE(diff.DifferingShare(), 0.002) << diff.Describe();
    }
}
