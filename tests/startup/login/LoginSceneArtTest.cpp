// The shipped login scene and its mascot, drawn headless as the game draws them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "kit/account/ScriptedAccountPlatform.h"
#include "kit/skeleton/AnimationState.h"
#include "kit/skeleton/Skeleton.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "startup/host/StartupTypes.h"
#include "startup/login/TapTapLoginManager.h"
#include "startup/login/TapTapLoginSceneController.h"
#include "support/HeadlessScreen.h"

namespace {

constexpr const char* kShenshou = "Assets/ZIVAvav/Skeletons/Shenshou.json";

// Every bone's world transform and colour, to compare two poses.
std::vector<float> Pose(const kit::Skeleton& s) {
    // Ten floats a bone: six of the world transform, then the colour with alpha last, at offset 9.
    // ExpectSamePose depends on this stride and order, so both must change together.
    std::vector<float> out;
    for (int i = 0; i < s.BoneCount(); ++i) {
        const kit::BonePose& b = s.Bone(i);
        for (float v : {b.world.a, b.world.b, b.world.c, b.world.d, b.world.tx, b.world.ty, b.worldColor.r,
                        b.worldColor.g, b.worldColor.b, b.worldColor.a})
            out.push_back(v);
    }
    return out;
}

// Bones that are out of sight in both poses may be anywhere.
void ExpectSamePose(const std::vector<float>& a, const std::vector<float>& b) {
    // The loop below indexes both lists by the size of the first, so it may run only when the
    // sizes agree. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (size_t bone = 0; bone * 10 < a.size(); ++bone) {
        const size_t at = bone * 10;
        // Both alphas must be near zero to skip the bone; one that is visible in either pose is
        // compared in full.
        if (a[at + 9] < 1e-3f && b[at + 9] < 1e-3f) continue;
        for (size_t i = at; i < at + 10; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << "bone " << bone << ", value " << i - at;
    }
}

TEST(ShenshouSkeletonTest, EveryBoneHasItsPictureAndBothAnimationsAreThere) {
    std::string error;
    auto data = kit::SkeletonData::LoadAsset(kShenshou, &error);
    ASSERT_TRUE(data) << error;
    ASSERT_NE(data->FindAnimation("shenshou"), nullptr);
    ASSERT_NE(data->FindAnimation("jinbi"), nullptr);
    int pictures = 0;
    for (const auto& b : data->Bones()) {
        // A bone may serve as a mere joint; only one that names a picture path must have a picture
        // loaded.
        if (b.spritePath.empty()) continue;
        ++pictures;
        EXPECT_TRUE(b.sprite) << b.name << ": " << b.spritePath;
    }
    // The floor keeps the loop from passing on nothing, for instance if no bone named a path.
    EXPECT_GE(pictures, 10);
    // The draw order holds one entry for each bone with a picture, so joints must not appear in
    // it.
    EXPECT_EQ(data->DrawOrder().size(), static_cast<size_t>(pictures));
}

// The landing ends in the pose the coin loop starts from, and the loop comes round without a jump.
TEST(ShenshouSkeletonTest, TheLandingHandsOverSmoothlyAndTheCoinLoopIsSeamless) {
    auto data = kit::SkeletonData::LoadAsset(kShenshou);
    ASSERT_TRUE(data);
    kit::Skeleton skeleton(data);
    // Taken before any animation is applied, as the reference for the landing's last pose and the
    // loop's first.
    const auto setup = Pose(skeleton);
    const auto* landing = data->FindAnimation("shenshou");
    const auto* coins = data->FindAnimation("jinbi");
    // Each sample starts from the setup pose so that nothing from the previous one is left in it.
    // UpdateWorldTransform has to follow Apply, because Pose reads world values.
    skeleton.SetToSetupPose();
    landing->Apply(skeleton, landing->Duration());
    skeleton.UpdateWorldTransform();
    ExpectSamePose(Pose(skeleton), setup);
    skeleton.SetToSetupPose();
    coins->Apply(skeleton, 0);
    skeleton.UpdateWorldTransform();
    const auto loopStart = Pose(skeleton);
    ExpectSamePose(loopStart, setup);
    skeleton.SetToSetupPose();
    coins->Apply(skeleton, coins->Duration());
    skeleton.UpdateWorldTransform();
    ExpectSamePose(Pose(skeleton), loopStart);
}

bool IsTeal(engine::Color32 c) {
    return c.g > 150 && c.b > 130 && c.r < 120;
}
// The upper limit on green and the low blue keep white and pale yellow out: (255, 255, 255) fails
// both, while (250, 190, 60) passes.
bool IsGold(engine::Color32 c) {
    return c.r > 230 && c.g > 150 && c.g < 225 && c.b < 110;
}
// This is a wide range: black passes, and so does (195, 90, 50), which IsTitleOrange accepts too.
// A count therefore says something only inside the rectangle of the element being checked.
bool IsBrownInk(engine::Color32 c) {
    return c.r < 200 && c.g < 150 && c.b < 110;
}
bool IsTitleOrange(engine::Color32 c) {
    return c.r > 190 && c.g > 70 && c.g < 130 && c.b < 80;
}

class LoginSceneArtTest : public testing_support::HeadlessScreenTest {
protected:
    // Types, settings and platform have to be in place before LoadScene, since the scene's
    // components may use them as soon as they wake.
    LoginSceneArtTest() {
        startup::RegisterStartupTypes();
        startup::AppSettings::SetInstance(nullptr); // the shipped settings
        // An account platform that never answers keeps the scene up for as long as we look.
        accounts = std::make_shared<kit::ScriptedAccountPlatform>();
        accounts->SetCurrentAccountFallback(kit::ScriptedAccountPlatform::Answer::Never());
        kit::AccountPlatform::Install(accounts);
        // A fatal ASSERT cannot be used in a constructor, so the outcome is kept and each test
        // asserts it first.
        loaded = LoadScene("Login", 2);
    }
    // Platform and settings are shared by the whole process; clearing them keeps this test's
    // choices from reaching the next one.
    ~LoginSceneArtTest() override {
        kit::AccountPlatform::Install(nullptr);
        startup::AppSettings::SetInstance(nullptr);
    }
    engine::Camera* UICamera() { return engine::GameObject::Find("UICamera")->GetComponent<engine::Camera>(); }
    // Projects two opposite corners through the UI camera, giving a rectangle in screen pixels
    // with y counted from the bottom. A missing object is recorded as a failure and gives an empty
    // rectangle, so the test runs on and can report its other checks.
    engine::Rect ScreenRect(const char* name) {
        engine::GameObject* g = engine::GameObject::Find(name);
        auto* rt = g ? g->GetRectTransform() : nullptr;
        if (!rt) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        engine::Vector3 a = UICamera()->WorldToScreenPoint(c[0]);
        engine::Vector3 b = UICamera()->WorldToScreenPoint(c[2]);
        return engine::Rect::MinMax(a.x, a.y, b.x, b.y);
    }
    void Tap(engine::Rect r) {
        SDL_Event ev{};
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<int>(r.center().x);
        // SDL counts y from the top and the rectangle from the bottom: on a screen 1080 high, a
        // centre at y 100 becomes 979.
        ev.button.y = static_cast<int>(engine::Screen::Height() - 1 - r.center().y);
        ev.type = SDL_MOUSEBUTTONDOWN;
        SDL_PushEvent(&ev);
        // Frames run between press and release so that the UI sees the button held before it is
        // let go.
        Frames(2);
        ev.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&ev);
        Frames(2);
    }

    std::shared_ptr<kit::ScriptedAccountPlatform> accounts;
    bool loaded = false;
};

TEST_F(LoginSceneArtTest, TheLoginScreenShowsTheMascotTitleButtonsAndAdvice) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    // Past the landing, into the coin loop (coarse steps: the software renderer is slow).
    for (int i = 0; i < 50; ++i) {
        // Fifty steps of 0.05 s come to 2.5 s of scene time.
        platform.PumpEvents();
        Step(1, 0.05);
    }
    auto frame = platform.CaptureFrame();
    ASSERT_TRUE(frame);
    // Saved before the counts, so the picture is there to look at when one of them fails.
    frame->SavePng((std::filesystem::current_path() / "login_scene.png").string());

    EXPECT_GT(CountPixels(*frame, ScreenRect("LoginButton"), IsTeal), 15000);
    EXPECT_GT(CountPixels(*frame, ScreenRect("Title"), IsTitleOrange), 3000);
    EXPECT_GT(CountPixels(*frame, ScreenRect("SkipButton"), IsBrownInk), 800);
    EXPECT_GT(CountPixels(*frame, ScreenRect("Status"), IsBrownInk), 300);
    EXPECT_GT(CountPixels(*frame, ScreenRect("HealthAdvice"), IsBrownInk), 1500);
    // The mascot stands around its origin: a golden cat and coins above the cloud.
    engine::Rect mascot = ScreenRect("Mascot");
    // The area is 600 pixels wide and reaches 450 up from the mascot's centre: a centre at (960,
    // 400) gives x from 660 to 1260 and y from 400 to 850.
    engine::Rect art = engine::Rect::MinMax(mascot.center().x - 300, mascot.center().y, mascot.center().x + 300,
                                            mascot.center().y + 450);
    EXPECT_GT(CountPixels(*frame, art, IsGold), 20000);
    // This text is still up after all those steps because the account query never gets its answer.
    EXPECT_EQ(engine::GameObject::Find("Status")->GetComponent<engine::Text>()->GetText(), "正在登录 TapTap…");
}

TEST_F(LoginSceneArtTest, TappingSkipGoesOnToTheLaunchSceneAndTheManagerStays) {
    ASSERT_TRUE(started);
    ASSERT_TRUE(loaded);
    log.ExpectError("游戏启动失败, 未找到HotfixEntry.StartHotfixLogic入口函数"); // no game module here
    Frames(5);
    // Taken before the tap: unlike a plain pointer, the Ref can still be asked after the scene
    // change whether its object lives.
    engine::Ref<startup::TapTapLoginManager> manager(startup::TapTapLoginManager::Instance());
    Tap(ScreenRect("SkipButton"));
    Frames(3);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 用户选择跳过登录，直接进入游戏"), 1);
    EXPECT_EQ(log.Count("[TapTapLoginScene] 场景切换完成"), 1);
    // The login scene's own object must be gone, which shows the scene was really replaced and
    // that the manager's survival below means something.
    EXPECT_EQ(engine::GameObject::Find("TapTapLogin"), nullptr);
    EXPECT_NE(startup::GFBuiltin::Instance(), nullptr); // the framework came up in "Launch"
    EXPECT_TRUE(manager.Valid());
}

} // namespace
