/*
 * Renders a small scene without a window and checks its motion by counting coloured pixels in
 * frames taken 0.1, 0.5 and 1.0 s after the start. BuildScene creates everything at rest and keeps
 * pointers to the parts; one Step must follow before the tween, clip and particles are started
 * together. FrameAt then advances the shared clock and captures a frame, and Look sorts its pixels
 * into panel, badge and sparks by colour and column. The scene's colours and positions and the
 * thresholds in Look depend on each other and have to change together.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "shell/view/AnimationExtension.h"
#include "shell/view/TweenSequence.h"
#include "support/HeadlessScreen.h"

using namespace engine;

namespace {
constexpr int kW = 480;
constexpr int kH = 270;

struct Frame {
    std::unique_ptr<Texture2D> pixels;
    size_t quads = 0;
};

// What a person would look for in a frame: the panel (blue), the badge (orange), the sparks
// (bright warm pixels right of the badge).
struct Seen {
    // The spark limits start inverted, so the first spark pixel replaces both.
    int panel = 0;
    float panelCenterX = 0;
    int badge = 0;
    int sparks = 0;
    float sparkMinX = 1e9f, sparkMaxX = -1e9f;
};

Seen Look(const Texture2D& f) {
    Seen s;
    double sumX = 0;
    for (int y = 0; y < f.Height(); ++y)
        for (int x = 0; x < f.Width(); ++x) {
            Color32 c = f.GetPixel(x, y);
            // Full panel blue is about (38, 89, 255) and passes easily. With ordinary blending
            // over the dark background, the panel passes 100 in blue only from an alpha of roughly
            // 0.3, so a fainter one is not counted.
            if (c.b > 100 && c.b > c.r + 60 && c.b > c.g + 30) {
                ++s.panel;
                // Badge and sparks are both warm, so column 280 divides them. The badge is centred
                // at 215 and at most 57.6 pixels wide; even turned by 45 degrees it reaches only
                // about column 256.
                sumX += x;
            } else if (x < 280 && c.r > 200 && c.g > 100 && c.g < 200 && c.b < 60) {
                ++s.badge;
            } else if (x >= 280 && c.r > 150 && c.b < 120) {
                ++s.sparks;
                s.sparkMinX = std::min(s.sparkMinX, static_cast<float>(x));
                s.sparkMaxX = std::max(s.sparkMaxX, static_cast<float>(x));
            }
        }
    // With no panel pixels the centre stays 0 and there is no division by zero.
    if (s.panel) s.panelCenterX = static_cast<float>(sumX / s.panel);
    return s;
}

GameObject* UiRect(const char* name, GameObject* parent, Rect r, Vector2 pivot = {0, 0}) {
    GameObject* g = GameObject::Create(name, parent->GetTransform(), GameObject::TransformKind::Rect);
    RectTransform* rt = g->GetRectTransform();
    // Both anchors sit in the parent's lower left corner, so the position is an offset from that
    // corner and the size delta is the size itself. The pivot decides which point r.x and r.y
    // place: the corner by default, the centre with {0.5, 0.5}.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition({r.x, r.y});
    rt->SetSizeDelta({r.width, r.height});
    return g;
}

// A headless frame target with a camera, a sliding panel, a clip-driven badge and a spark burst.
class ViewRenderTest : public testing_support::HeadlessScreenTest {
protected:
    ViewRenderTest() : HeadlessScreenTest(kW, kH) {}

    void BuildScene() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(kH / 2.f); // one world unit per pixel
        camera->SetBackgroundColor({0.08f, 0.08f, 0.12f, 1});

        // Sparks: a burst at the right of the screen, flying out and fading.
        GameObject* fx = GameObject::Create("Sparks");
        // The camera looks at x 0, the middle of 480 columns, so the burst starts around column
        // 360, well inside the spark area of Look.
        fx->GetTransform()->SetPosition({120, 0, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        // A fixed seed repeats the same burst in each run, which keeps the pixel counts stable.
        ps->SetRandomSeed(11);
        ps->main.playOnAwake = false;
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        // Lifetimes on both sides of 1.0 s matter: by the last frame some sparks have died and
        // others are still alive, as the final checks expect.
        ps->main.startLifetime = MinMaxCurve::Between(0.8f, 1.4f);
        ps->main.startSpeed = MinMaxCurve::Between(40, 110);
        ps->main.startSize = MinMaxCurve::Between(5, 10);
        ps->main.startColor = MinMaxGradient::Between({1, 0.85f, 0.2f, 1}, {1, 0.4f, 0.1f, 1});
        ps->main.gravityModifier = 3.f;
        ps->emission.rateOverTime = 0.f;
        // All sparks, 70 to 90 of them, are born at time 0; with no rate and no loop none are
        // added later.
        ps->emission.bursts = {{0.f, 70, 90}};
        ps->shape.shapeType = ParticleSystem::ShapeType::Rectangle;
        ps->shape.scale = {10, 10, 0.01f};
        ps->shape.randomDirectionAmount = 1.f;
        ps->colorOverLifetime.enabled = true;
        // Alpha stays full for the first 60% of a spark's life and then falls to 0: one that lives
        // 1 s starts to fade at 0.6 s.
        ps->colorOverLifetime.color = Gradient({}, {{1.f, 0.f}, {1.f, 0.6f}, {0.f, 1.f}});
        auto* psr = fx->AddComponent<ParticleSystemRenderer>();
        psr->SetMaterial(std::make_shared<Material>("Legacy Shaders/Particles/Additive"));
        sparks = ps;

        // UI: a panel that slides in and fades up, and a badge whose clip spins and grows it.
        GameObject* canvasObj = GameObject::Create("Canvas", nullptr, GameObject::TransformKind::Rect);
        canvasObj->AddComponent<Canvas>();
        // At x -170 and 150 wide, the right edge is at -20, so the panel starts wholly off screen.
        GameObject* panelObj = UiRect("Panel", canvasObj, {-170, 80, 150, 110});
        auto* panelImage = panelObj->AddComponent<Image>();
        panelImage->SetColor({0.15f, 0.35f, 1.f, 1.f});
        panel = panelObj->GetRectTransform();
        auto* seq = panelObj->AddComponent<shell::TweenSequence>();
        shell::SequenceAnimation slide;
        slide.AnimationType = shell::TweenStepType::AnchorPosX;
        slide.Target = panel;
        slide.ToValue = {30, 0, 0, 0};
        slide.DurationOrSpeed = 0.8f;
        shell::SequenceAnimation fade;
        // Joined, the fade runs beside the slide and both end at 0.8 s, before the last frame. Run
        // after it, the fade would end at 1.6 s.
        fade.AddType = shell::AddType::Join;
        fade.AnimationType = shell::TweenStepType::Fade;
        fade.Target = panelImage;
        // The image already has alpha 1, so without this start value there would be no visible
        // fade.
        fade.UseFromValue = true;
        fade.FromValue = {0.2f, 0, 0, 0};
        fade.ToValue = {1, 0, 0, 0};
        fade.DurationOrSpeed = 0.8f;
        seq->m_Sequence = {slide, fade};
        sequence = seq;

        // The centre pivot lets the badge turn and grow in place, from 14.4 to 57.6 pixels a side.
        GameObject* badgeObj = UiRect("Badge", canvasObj, {215, 135, 24, 24}, {0.5f, 0.5f});
        badgeObj->AddComponent<Image>()->SetColor({1.f, 0.6f, 0.f, 1.f});
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "Pop";
        clip->length = 1.f;
        clip->curves.push_back({"", AnimProperty::LocalEulerZ, AnimationCurve::Linear(0, 0, 1, 90)});
        clip->curves.push_back({"", AnimProperty::LocalScaleX, AnimationCurve::Linear(0, 0.6f, 1, 2.4f)});
        clip->curves.push_back({"", AnimProperty::LocalScaleY, AnimationCurve::Linear(0, 0.6f, 1, 2.4f)});
        badge = badgeObj->AddComponent<Animation>();
        badge->AddClip(clip);
    }

    // Steps to `seconds` after the start and saves that frame.
    Frame FrameAt(double& clock, double seconds, const std::string& file) {
        // The caller's clock carries over between calls, so the times must rise. The small margin
        // absorbs rounding in the summed sixtieths, which could otherwise add a frame: 0.1 s is 6
        // steps, 0.5 s is 30 and 1.0 s is 60.
        while (clock + 1e-9 < seconds) {
            Step(1, 1.0 / 60.0);
            clock += 1.0 / 60.0;
        }
        Frame f;
        f.quads = platform.LastDrawList().QuadCount();
        f.pixels = platform.CaptureFrame();
        EXPECT_TRUE(platform.SaveScreenshot((testing_support::TestOutputDir(file) / file).string()));
        return f;
    }

    // Set by BuildScene and not owned here; the objects in the scene hold the components.
    ParticleSystem* sparks = nullptr;
    RectTransform* panel = nullptr;
    shell::TweenSequence* sequence = nullptr;
    Animation* badge = nullptr;
};
} // namespace

TEST_F(ViewRenderTest, PanelClipAndSparksMoveAcrossThreeFrames) {
    ASSERT_TRUE(started) << SDL_GetError();
    BuildScene();
    Step(); // everything awake and started
    sequence->PlayTween();
    shell::AnimationExtension::PlayForward(badge, "Pop");
    sparks->Play();

    double clock = 0;
    Frame early = FrameAt(clock, 0.1, "frame-0.1s.png");
    Frame mid = FrameAt(clock, 0.5, "frame-0.5s.png");
    Frame late = FrameAt(clock, 1.0, "frame-1.0s.png");
    // A capture can be null, so this has to come before Look dereferences the three frames.
    ASSERT_TRUE(early.pixels && mid.pixels && late.pixels);

    Seen a = Look(*early.pixels), b = Look(*mid.pixels), c = Look(*late.pixels);
    // The shortest spark life is 0.8 s, so at 0.1 s the whole burst of at least 70 is still alive.
    EXPECT_GT(early.quads, 50u); // background, panel, badge and the burst
    // The panel slides in from the left edge and ends whole on screen.
    EXPECT_LT(a.panel, c.panel);
    EXPECT_LT(a.panelCenterX, b.panelCenterX);
    EXPECT_LT(b.panelCenterX, c.panelCenterX);
    // Left edge 30 plus half of the width 150 gives 105.
    EXPECT_NEAR(c.panelCenterX, 30 + 75, 3);
    EXPECT_NEAR(panel->AnchoredPosition().x, 30.f, 1e-3f);
    // The badge grows with its clip.
    EXPECT_GT(a.badge, 0);
    EXPECT_GT(b.badge, a.badge);
    // The scale goes from 1.5 at 0.5 s to 2.4 at 1.0 s, an area ratio of about 2.6, so a factor of
    // 1.5 leaves ample room for edge pixels.
    EXPECT_GT(c.badge, b.badge * 1.5);
    // The sparks spread out and are fading by the last frame.
    EXPECT_GT(a.sparks, 30);
    EXPECT_GT(b.sparkMaxX - b.sparkMinX, a.sparkMaxX - a.sparkMinX);
    EXPECT_LT(sparks->ParticleCount(), 90);
    EXPECT_GT(sparks->ParticleCount(), 0);
}
