/*
 * Renders a small but complete scene without a window and judges it by counting pixels of certain
 * colours. The scene is built from JSON by the prefab loader, run for a fixed number of frames,
 * and captured twice: at the height of the cat's bounce with the stars in flight, and after both
 * have ended. Animator state, scale and particle count are checked beside the pixels, so a failure
 * shows whether the simulation or the drawing went wrong.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/world/Camera.h"
#include "engine/world/TextMesh.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {
// The size is tied to the camera in the scene: an orthographic size of 2.7 shows 5.4 units over
// 540 pixels, the 100 pixels a unit that Px counts on. Change one and the other has to follow.
constexpr int kW = 960;
constexpr int kH = 540;

// A corner of the table as the game builds one from files: a camera (100 pixels a unit), a
// panel on a camera canvas at order 0, a lucky cat that bounces through its animator at order
// 1, its "+25" pop text in world space at order 1000, and a burst of stars at order 1010.
const char* kScene = R"([
  { "name": "Main Camera", "tag": "MainCamera", "transform": { "position": [0, 0, -10] },
    "components": [ { "type": "Camera", "orthographicSize": 2.7, "backgroundColor": "#FFD9A8" } ] },
  { "name": "Board", "rect": true,
    "components": [ { "type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": "Main Camera",
                      "planeDistance": 100, "sortingOrder": 0 } ],
    "children": [
      { "name": "Panel", "rect": true,
        "transform": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [820, 420] },
        "components": [ { "type": "Image", "sprite": "Assets/ZIVAvav/Sprites/UI/panel.png", "imageType": "Sliced" } ] },
      { "name": "Title", "rect": true,
        "transform": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [700, 70],
                       "anchoredPosition": [0, 160] },
        "components": [ { "type": "Text", "text": "招财猫 · 金币雨", "fontSize": 44, "alignment": "MiddleCenter",
                          "color": "#7A4A1E" } ] } ] },
  { "name": "LuckyCat", "transform": { "position": [-2, -0.6, 0] },
    "components": [
      { "type": "SpriteRenderer", "sprite": "Assets/ZIVAvav/Sprites/Test/招财猫.png", "sortingOrder": 1 },
      { "type": "Animator", "controller": {
          "parameters": [ { "name": "GetCoin", "type": "Trigger" } ],
          "states": [
            { "name": "Idle", "clip": { "length": 1, "wrapMode": "Loop", "curves": [
                { "property": "localEulerAngles.z", "keys": [[0, -6], [0.5, 6], [1, -6]] } ] } },
            { "name": "GetCoin", "clip": { "length": 0.6, "curves": [
                { "property": "localScale.x", "keys": [[0, 1], [0.3, 1.35], [0.6, 1]] },
                { "property": "localScale.y", "keys": [[0, 1], [0.3, 1.35], [0.6, 1]] } ] } } ],
          "transitions": [
            { "from": "Idle", "to": "GetCoin", "conditions": [ { "parameter": "GetCoin", "mode": "If" } ] },
            { "from": "GetCoin", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1 } ] } } ] },
  { "name": "MoneyText", "transform": { "position": [-2, 0.75, 0] },
    "components": [ { "type": "TextMesh", "text": "+25 金币", "fontSize": 5, "anchor": "MiddleCenter",
                      "alignment": "Center", "color": "#F2A20C", "sortingOrder": 1000 } ] },
  { "name": "Stars", "transform": { "position": [1.6, 0.1, 0] },
    "components": [
      { "type": "ParticleSystem", "main": { "duration": 0.8, "loop": false, "playOnAwake": false,
          "startLifetime": [0.9, 1.4], "startSpeed": [1.2, 2.6], "startSize": [0.18, 0.4],
          "startRotation": [0, 6.2831855], "maxParticles": 200, "randomSeed": 7 },
        "emission": { "rateOverTime": 0, "bursts": [[0, 60, 80]] },
        "shape": { "shapeType": "Rectangle", "scale": [0.6, 0.6, 0.01], "randomDirectionAmount": 1 },
        "colorOverLifetime": { "enabled": true, "color": { "alphaKeys": [[0, 1], [0.7, 1], [1, 0]] } },
        "sizeOverLifetime": { "enabled": true, "size": { "curve": [[0, 1], [1, 0.5]] } } },
      { "type": "ParticleSystemRenderer", "renderMode": "Mesh", "sortingOrder": 1010,
        "sprite": "Assets/ZIVAvav/Sprites/Test/星星.png",
        "material": { "shader": "Legacy Shaders/Particles/Alpha Blended" } } ] }
])";

// The text colour #F2A20C is (242, 162, 12); its green of 162 is below the 170 asked for here, so
// solid text pixels don't count as stars.
bool IsStarYellow(Color32 c) {
    return c.r > 230 && c.g > 170 && c.b < 90;
}
// Accepts (242, 162, 12) with some room for blending at glyph edges. Greens from 171 to 189 pass
// both tests, so the two counts are taken in separate places rather than over the whole frame.
bool IsMoneyOrange(Color32 c) {
    return c.r > 220 && c.g > 130 && c.g < 190 && c.b < 60;
}

class WorldSceneRenderTest : public testing_support::HeadlessScreenTest {
protected:
    WorldSceneRenderTest() : HeadlessScreenTest(kW, kH) {}

    // Component types are registered first because the loader looks them up by the names in the
    // JSON. Objects are made in array order, so the camera exists before the canvas that names it.
    // A failed assertion leaves just this helper, not the test that called it.
    void Build() {
        RegisterEngineComponents();
        for (const auto& obj : nlohmann::json::parse(kScene))
            ASSERT_NE(PrefabLoader::Instantiate(obj, nullptr), nullptr);
    }
    // Saves the frame for a person to look at, then returns the pixels for the checks. A failed
    // save is reported but doesn't stop the capture; callers must test the result for null before
    // using it.
    std::unique_ptr<Texture2D> Shot(const char* file) {
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "world-scene";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }
    // Screen pixels of a world point (100 a unit, origin at the centre).
    static Vector2 Px(float x, float y) { return {kW / 2.f + x * 100, kH / 2.f + y * 100}; }
};
} // namespace

TEST_F(WorldSceneRenderTest, StarsOverTheCameraCanvasWithTheCatsTextAndBounce) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    // Lets the scene come to life in its idle state before the trigger is set.
    Frames(2);
    auto* cat = GameObject::Find("LuckyCat")->GetComponent<Animator>();
    auto* stars = GameObject::Find("Stars")->GetComponent<ParticleSystem>();
    cat->SetTrigger("GetCoin");
    // The system has playOnAwake off, so its burst starts here, in step with the cat's trigger.
    stars->Play();
    Frames(18); // 0.3 s: the bounce at its top, the stars spread over the panel
    EXPECT_EQ(cat->GetCurrentStateName(), "GetCoin");
    // The scale curve peaks at 1.35 at 0.3 s. On a straight ramp one frame is worth about 0.02, so
    // the tolerance allows the animator to be a frame off.
    EXPECT_NEAR(cat->GetTransform()->GetLocalScale().x, 1.35f, 0.03f);
    auto f = Shot("showcase.png");
    ASSERT_TRUE(f);

    Vector2 burst = Px(1.6f, 0.1f);
    // The burst is centred on (640, 280), so this box covers x from 490 to 790 and stays clear of
    // the cat's box, which ends at x 390.
    int starPixels = CountPixels(*f, {burst.x - 150, burst.y - 150, 300, 300}, IsStarYellow);
    EXPECT_GT(starPixels, 2000) << "the stars at 1010 draw over the panel's canvas at 0";
    Vector2 text = Px(-2, 0.75f);
    EXPECT_GT(CountPixels(*f, {text.x - 110, text.y - 30, 220, 60}, IsMoneyOrange), 300) << "the world text";
    Vector2 catAt = Px(-2, -0.6f);
    // The cat's gold passes the same colour test as the stars. The count is kept to compare with
    // the later frame.
    int catPixels = CountPixels(*f, {catAt.x - 110, catAt.y - 110, 220, 220}, IsStarYellow);
    EXPECT_GT(catPixels, 2000) << "the golden cat over the panel";

    // The bounce takes 0.6 s plus a 0.1 s transition, and a star lives 1.4 s at most, so 90 frames
    // in all outlast both.
    Frames(72); // 1.5 s: back to idle, the stars gone
    EXPECT_EQ(cat->GetCurrentStateName(), "Idle");
    EXPECT_NEAR(cat->GetTransform()->GetLocalScale().x, 1.f, 1e-3f);
    EXPECT_EQ(stars->ParticleCount(), 0);
    auto after = Shot("showcase-after.png");
    ASSERT_TRUE(after);
    // Compared with the earlier count rather than a fixed number, so the check doesn't depend on
    // how many golden pixels the picture has.
    EXPECT_LT(CountPixels(*after, {catAt.x - 110, catAt.y - 110, 220, 220}, IsStarYellow), catPixels)
        << "the cat is smaller again";
}
