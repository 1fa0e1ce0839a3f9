/*
 * Runs the world-space skeleton component from asset files to drawn quads. The fixture writes a
 * small picture and a skeleton file to a temporary folder and puts that folder first in the global
 * asset search roots. Tests then build an object from prefab JSON, step the engine clock to
 * advance its animation, and read vertices from a draw list or the time of track 0. The roots are
 * put back when a test ends, and so is the time scale in the test that changes it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "support/TestSupport.h"

namespace {

using kit::SkeletonAnimation;
using kit::SkeletonData;

// A 4 x 2 picture on two bones, and a "nod" that turns the head a quarter over one second.
class SkeletonAnimationTest : public testing_support::EngineTest {
protected:
    SkeletonAnimationTest() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "catgame-world-skeleton-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data());
        fs::create_directories(m_Dir + "/Sprites");
        fs::create_directories(m_Dir + "/Skeletons");
        engine::Texture2D tex(4, 2);
        tex.Fill({255, 255, 255, 255});
        EXPECT_TRUE(tex.SavePng(m_Dir + "/Sprites/bar.png"));
        // With pivot [0, 0] a picture's lower-left corner lies on its bone, which keeps the
        // expected corners easy to work out: the body starts at (10, 0) and the head at (0, 20) in
        // skeleton units.
        std::ofstream(m_Dir + "/Skeletons/Nodder.json") << R"({"name": "Nodder", "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root", "x": 10, "sprite": "Assets/ZIVAvav/Sprites/bar.png", "pivot": [0, 0]},
            {"name": "head", "parent": "root", "y": 20, "sprite": "Assets/ZIVAvav/Sprites/bar.png", "pivot": [0, 0]}],
            "drawOrder": ["body", "head"],
            "animations": {"nod": {"bones": {"head": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}}})";
        m_Roots = engine::AssetPaths::SearchRoots();
        auto withTemp = m_Roots;
        // The first position lets paths beginning with Assets/ZIVAvav/ find the temporary files
        // before any other root is tried.
        withTemp.insert(withTemp.begin(), m_Dir);
        engine::AssetPaths::SetSearchRoots(withTemp);
        engine::RegisterEngineComponents();
        // The prefab names its component by this string, so the type has to be registered before
        // Make is called.
        engine::ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation");
    }
    ~SkeletonAnimationTest() override {
        // The search roots are global, so later tests would look in a deleted folder if they
        // weren't restored.
        engine::AssetPaths::SetSearchRoots(m_Roots);
        std::filesystem::remove_all(m_Dir);
    }
    // The fields are pasted into the JSON right after a comma, so they have to be at least one
    // member, without a comma at either end; otherwise the parse throws. Returns null if the
    // object can't be made.
    SkeletonAnimation* Make(const char* fields) {
        auto doc = nlohmann::json::parse(std::string(R"({"name": "Nodder", "transform": {"position": [1, 2, 0]},
            "components": [{"type": "SkeletonAnimation", "skeletonData": "Assets/ZIVAvav/Skeletons/Nodder.json", )") +
                                         fields + "}]}");
        auto* go = engine::PrefabLoader::Instantiate(doc, nullptr);
        return go ? go->GetComponent<SkeletonAnimation>() : nullptr;
    }
    // World positions straight onto the screen.
    static engine::RenderView FlatView() {
        engine::RenderView view;
        view.worldToScreen = engine::Matrix4x4::Identity();
        view.viewport = {0, 0, 100, 100};
        return view;
    }

private:
    std::string m_Dir;
    std::vector<std::string> m_Roots;
};

TEST_F(SkeletonAnimationTest, DrawsEachPictureInWorldUnitsThroughTheObjectsTransform) {
    // At 10 pixels per unit, skeleton lengths are divided by 10 and then moved by the object's
    // position (1, 2).
    SkeletonAnimation* art = Make(R"("pixelsPerUnit": 10, "sortingOrder": 1000, "color": "#FFFFFF80")");
    ASSERT_NE(art, nullptr);
    ASSERT_TRUE(art->IsValid());
    EXPECT_EQ(art->SortingOrder(), 1000);
    engine::DrawList out;
    art->Draw(out, FlatView());
    ASSERT_EQ(out.QuadCount(), 2u);
    const auto& v = out.Vertices();
    // The body: its lower-left corner 10 skeleton units (1 world unit) right of the object.
    EXPECT_NEAR(v[0].position.x, 2.f, 1e-4f);
    EXPECT_NEAR(v[0].position.y, 2.f, 1e-4f);
    // The opposite corner: the 4 x 2 picture measures 0.4 x 0.2 world units, so 2 + 0.4 and 2 +
    // 0.2.
    EXPECT_NEAR(v[2].position.x, 2.4f, 1e-4f);
    EXPECT_NEAR(v[2].position.y, 2.2f, 1e-4f);
    EXPECT_EQ(v[0].color.a, 128) << "tinted by the renderer's colour";
    // The head, 2 units up, drawn after the body.
    EXPECT_NEAR(v[4].position.y, 4.f, 1e-4f);
    // Bounds leave out the object's position. The head gives both values: its left edge is at 0
    // and its top at (20 + 2) / 10.
    const engine::Rect box = art->LocalBounds();
    EXPECT_NEAR(box.xMin(), 0.f, 1e-4f);
    EXPECT_NEAR(box.yMax(), 2.2f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, TheWakeAnimationPlaysOnScaledTimeOrOnRealTimeWhenAsked) {
    SkeletonAnimation* scaled = Make(R"("animation": "nod", "loop": false)");
    SkeletonAnimation* real = Make(R"("animation": "nod", "loop": false, "useUnscaledTime": true)");
    ASSERT_TRUE(scaled && real);
    ASSERT_NE(scaled->GetAnimationState()->GetCurrent(0), nullptr);
    engine::Time::SetTimeScale(0.5f);
    // 30 frames are half a second of real time and, at scale 0.5, a quarter of a second of game
    // time.
    Step(30, 1.0 / 60);
    EXPECT_NEAR(scaled->GetAnimationState()->GetCurrent(0)->Time(), 0.25f, 0.02f);
    EXPECT_NEAR(real->GetAnimationState()->GetCurrent(0)->Time(), 0.5f, 0.02f);
    // The scale is global, so it goes back to 1 before the drawing checks.
    engine::Time::SetTimeScale(1.f);

    engine::DrawList out;
    real->Draw(out, FlatView());
    const auto& v = out.Vertices();
    // Half way: the head turned 45 degrees about its origin at (1, 2.2).
    const float x = v[6].position.x - 1.f, y = v[6].position.y - 2.2f;
    // The head's far corner lies at atan(2 / 4) = 26.565 degrees from its origin before turning,
    // and half of the quarter turn adds 45. The factor converts radians to degrees.
    EXPECT_NEAR(std::atan2(y, x) * 57.29578f, 45.f + 26.565f, 1.0f);
}

TEST_F(SkeletonAnimationTest, AnAnimationThatIsNotThereWarnsAndMissingDataIsAnError) {
    SkeletonAnimation* art = Make(R"("animation": "jump")");
    ASSERT_NE(art, nullptr);
    // A wrong wake animation leaves the component usable, just with nothing on its track.
    EXPECT_EQ(art->GetAnimationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(log.Count("SkeletonAnimation on 'Nodder': no animation 'jump'", engine::LogLevel::Warning), 1);

    log.ExpectError("SkeletonAnimation on 'Lost': the skeleton couldn't be read");
    auto* go = engine::GameObject::Create("Lost");
    auto* lost = go->AddComponent<SkeletonAnimation>();
    lost->SetSkeletonDataAsset("Assets/ZIVAvav/Skeletons/None.json");
    EXPECT_FALSE(lost->Initialize());
    engine::DrawList out;
    // Drawing without a skeleton is allowed and adds no quads.
    lost->Draw(out, FlatView());
    EXPECT_EQ(out.QuadCount(), 0u);
}

TEST_F(SkeletonAnimationTest, ACopySharesTheDataAndStartsFromItsWakeAnimation) {
    SkeletonAnimation* art = Make(R"("animation": "nod", "loop": true)");
    ASSERT_NE(art, nullptr);
    // About a third of a second puts the original ahead of the copy without reaching the end of
    // the one-second loop, where its time would start again from 0.
    Step(20);
    auto* copy = engine::GameObject::Instantiate(*art->GetGameObject())->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(copy->IsValid());
    EXPECT_EQ(copy->GetSkeletonData(), art->GetSkeletonData());
    ASSERT_NE(copy->GetAnimationState()->GetCurrent(0), nullptr);
    EXPECT_LT(copy->GetAnimationState()->GetCurrent(0)->Time(), art->GetAnimationState()->GetCurrent(0)->Time());
    EXPECT_TRUE(copy->GetAnimationState()->GetCurrent(0)->Loop());
}

} // namespace
