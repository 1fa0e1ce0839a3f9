/*
 * Shows the fish-food effect through the entity framework on a headless screen and checks pixels
 * of two captured frames. Build sets up the framework root, the Effect entity group and a camera
 * whose background colour IsArt treats as empty. The test then steps frames by hand, takes one
 * shot while the effect is up and one after its animation, and counts differing pixels in the
 * middle and in a corner. Build must run before the effect is shown, because it sets the entity
 * component the helper is given.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/world/Camera.h"
#include "framework/FrameworkTypes.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "shell/ShellTypes.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/VariablePoolComponent.h"
#include "support/EntityTestSupport.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"

using namespace shell;

namespace {

constexpr int kW = 960, kH = 540;

// Not the plain background: the fish's picture, its glow or its sparkles.
bool IsArt(engine::Color32 c) {
    // Sums the three channel distances from the background (40, 60, 90). A pixel of (60, 80, 110)
    // differs by exactly 60 and still counts as background; one step more in a channel makes it
    // art.
    return std::abs(c.r - 40) + std::abs(c.g - 60) + std::abs(c.b - 90) > 60;
}

// The shipped fish-food effect drawn by the game's own renderer, as the worker cat's feeding
// shows it in the middle of the screen.
class FishFoodRenderTest : public testing_support::HeadlessScreenTest {
protected:
    FishFoodRenderTest() : HeadlessScreenTest(kW, kH) {}
    void Build() {
        framework::RegisterFrameworkTypes();
        RegisterShellTypes();
        entity_test::RegisterStandIns();
        engine::ComponentRegistry::Register<kit::SkeletonAnimation>("SkeletonAnimation");
        // Drops prefabs cached earlier in the process, so the effect is loaded anew with the types
        // registered above.
        engine::PrefabLoader::ClearCache();
        engine::GameObject* root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        framework_test::AddOnChild<VariablePoolComponent>(root, "VariablePool");
        entities = framework_test::AddOnChild<framework::EntityComponent>(root, "Entity");
        entities->AddEntityGroup("Effect", 30, 32, 30, 0);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.4f);
        // This must stay the same colour that IsArt subtracts, or the empty corner would count as
        // art.
        camera->SetBackgroundColor(engine::Color{40 / 255.f, 60 / 255.f, 90 / 255.f, 1});
        Frames(1);
    }
    std::unique_ptr<engine::Texture2D> Shot(const std::string& file) {
        // The folder is emptied when it is made, so asking for it again would delete the first
        // picture before the second is saved.
        if (m_Out.empty()) m_Out = testing_support::TestOutputDir(); // made (and emptied) once
        EXPECT_TRUE(platform.SaveScreenshot((m_Out / file).string()));
        return platform.CaptureFrame();
    }
    framework::EntityComponent* entities = nullptr;
    std::filesystem::path m_Out;
};

TEST_F(FishFoodRenderTest, TheFishPopsUpInTheMiddleAndGoesWhenItsAnimationEnds) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    int calls = 0;
    EntityExtension::ShowFishFoodEffect(entities, {}, [&] { ++calls; });
    Frames(1);
    // The effect has to be loaded after one frame; otherwise the frame counts below would no
    // longer match its animation time.
    ASSERT_EQ(entities->GetAllLoadedEntities().size(), 1u);
    Frames(24); // 0.4 s: grown and glowing
    auto mid = Shot("fish-0.40s.png");
    // With the frames before, 65 have passed, about 1.08 s at 60 a second.
    Frames(40); // past its 0.8 s
    auto after = Shot("fish-after.png");
    ASSERT_TRUE(mid && after);
    const engine::Rect centre{kW / 2.f - 60, kH / 2.f - 60, 120, 120};
    const engine::Rect corner{10, 10, 120, 120};
    // At least a quarter of the square must be covered: more than 3600 of its 14400 pixels.
    EXPECT_GT(CountPixels(*mid, centre, IsArt), 120 * 120 / 4);
    EXPECT_EQ(CountPixels(*mid, corner, IsArt), 0);
    EXPECT_EQ(CountPixels(*after, centre, IsArt), 0);
    // The callback given to the helper runs once for the whole showing, not once a frame.
    EXPECT_EQ(calls, 1);
}

} // namespace
