// The scrape form base: the raster sweep's steps, pauses and stops, the fade, the clear and
// the highlight flash, on a form that records its stamps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "scratch/ScrapeableUIFormBase.h"
#include "scratch/mask/MaskBuffer.h"
#include "support/TestSupport.h"

using engine::Color32;
using scratch::MaskBuffer;

namespace {

// Equality leaves out the frame, so expected sweeps can be written with frame 0 while the timing
// checks read the recorded frames directly.
struct Stamp {
    int x, y;
    int64_t frame;
    bool operator==(const Stamp& o) const { return x == o.x && y == o.y; }
};

// Records every stamp; completes after `completeAfter` stamps when set; counts the row ends.
class RecordingForm : public scratch::ScrapeableUIFormBase {
public:
    // Declaring the copy constructor below removes the implicit default one, so it has to be asked
    // for.
    RecordingForm() = default;
    RecordingForm(const RecordingForm&) = default;

    std::vector<Stamp> stamps;
    int rowChecks = 0;
    int uploads = 0;
    int finishes = 0;
    // Any negative value means the stamps never complete the form.
    int completeAfter = -1;
    // Handed to the sweep as its start row; -1 stands for no pattern, and the sweep then begins at
    // the top row.
    int patternStart = -1;

    // The setters and starters below open the base's protected state and routines to the tests.
    // Size and scale count as a product: the sweep's step is half of it, rounded to an even number
    // on a tie and never below 1.
    void SetBrush(float size, float scale) {
        m_BrushSize = size;
        m_BrushScale = scale;
    }
    void SetTextureSize(int size) { m_TextureSize = size; }
    void SetCompleted(bool c) { m_IsCompleted = c; }
    void SetFlashImage(engine::Image* image) { m_FlashHighlightImage = image; }
    engine::RoutineHandle StartFade(MaskBuffer* mask) { return StartRoutine(FadeOutMaskPixels(mask)); }
    engine::RoutineHandle StartFlash() { return StartRoutine(FlashOverallBackground()); }
    void Clear(MaskBuffer* mask) { ClearAllMaskPixels(mask); }
    void Upgrade(float multiplier) { ApplyScratchRangeUpgrade(multiplier); }

protected:
    int FindPatternStartY() override { return patternStart; }
    void ScrapeAtPosition(int x, int y) override {
        stamps.push_back({x, y, engine::Time::FrameCount()});
        // Completion is set inside the stamp itself, so the sweep can see it before it places
        // another.
        if (completeAfter >= 0 && static_cast<int>(stamps.size()) >= completeAfter) m_IsCompleted = true;
    }
    void ForceUpdateTexture() override { ++uploads; }
    void CheckCompletionInternal() override { ++rowChecks; }
    void OnCompleteInternal() override { ++finishes; }
};

// Holds one form on its own host object. The constructor runs a frame, so each test starts with
// the form already in a running scene.
class ScrapeFormBaseTest : public testing_support::EngineTest {
protected:
    ScrapeFormBaseTest() {
        host = engine::GameObject::Create("Form", nullptr, engine::GameObject::TransformKind::Rect);
        form = host->AddComponent<RecordingForm>();
        Step();
    }
    // Runs frames until the sweep ends (or a limit), dt seconds each.
    int RunSweep(double dt = 1.0 / 60.0, int limit = 100000) {
        // The limit keeps a sweep that never ends from hanging the test; callers check the form's
        // state afterwards, not this count.
        int frames = 0;
        while (form->AutoScrapeRoutine() && frames < limit) {
            Step(1, dt);
            ++frames;
        }
        return frames;
    }

    engine::GameObject* host = nullptr;
    RecordingForm* form = nullptr;
};

} // namespace

TEST_F(ScrapeFormBaseTest, SweepStepsAndPausesFollowTheBrush) {
    struct Case {
        float size, scale;
        int step;
    };
    // 30 × 0.5 = 15; 0.5 rounds to 0 and is raised to 1; 2.5 rounds to the even 2.
    for (const Case& c : {Case{30, 1, 15}, Case{1, 1, 1}, Case{5, 1, 2}, Case{7, 1, 4}, Case{10, 3, 15}}) {
        // One form serves all the cases, so the stamps, start row and completion state are put
        // back before each sweep.
        form->stamps.clear();
        form->SetBrush(c.size, c.scale);
        form->SetTextureSize(512);
        form->patternStart = 100;
        form->completeAfter = -1;
        form->SetCompleted(false);
        form->AutoComplete();
        ASSERT_TRUE(form->AutoScrapeRoutine());
        // The first stamp comes at once; let three more come, then stop.
        while (form->stamps.size() < 4) Step();
        // Stopping here leaves no sweep running when the next case changes the brush.
        form->StopAutoMode();
        ASSERT_GE(form->stamps.size(), 2u);
        EXPECT_EQ(form->stamps[0], (Stamp{0, 100, 0}));
        // The first two stamps share a row, so their distance is the step. For size 7, half is
        // 3.5, a tie that goes to the even 4.
        EXPECT_EQ(form->stamps[1].x - form->stamps[0].x, c.step) << c.size << " x " << c.scale;
    }
}

TEST_F(ScrapeFormBaseTest, PauseIsRealTimeAfterEachStamp) {
    // a = 30: (30 / 300 × 0.5 + 1) × 0.005 = 0.00525 s; frames of 0.1 ms of real time, with
    // the game clock stopped, which the sweep ignores.
    engine::Time::SetTimeScale(0.f);
    form->SetBrush(30, 1);
    form->SetTextureSize(512);
    form->AutoComplete();
    while (form->stamps.size() < 3) Step(1, 0.0001);
    form->StopAutoMode();
    EXPECT_EQ(form->stamps[1].frame - form->stamps[0].frame, 53); // 52 frames are 0.0052 s
    // The second gap shows that each pause starts afresh. Were the surplus of the first carried
    // over, two pauses of 0.00525 s would fit in 105 frames and not 106.
    EXPECT_EQ(form->stamps[2].frame - form->stamps[1].frame, 53);
}

TEST_F(ScrapeFormBaseTest, SweepCoversRowsFromTheStartRowDownAndFinishes) {
    form->SetBrush(30, 1);
    form->SetTextureSize(512);
    form->patternStart = 100;
    form->AutoComplete();
    RunSweep();
    EXPECT_FALSE(form->AutoScrapeRoutine());
    std::vector<Stamp> expected;
    // Seven rows of 35 columns, 245 stamps in all. The row after 10 would be -5, which ends the
    // sweep.
    for (int y = 100; y >= 0; y -= 15)
        for (int x = 0; x < 512; x += 15) expected.push_back({x, y, 0});
    ASSERT_EQ(form->stamps.size(), expected.size()); // rows 100, 85, ..., 10; columns 0..510
    EXPECT_EQ(form->stamps, expected);
    EXPECT_EQ(form->stamps.back(), (Stamp{510, 10, 0}));
    // One stamp a frame at 60 frames a second.
    for (size_t i = 1; i < form->stamps.size(); ++i) ASSERT_EQ(form->stamps[i].frame - form->stamps[i - 1].frame, 1);
    // Checks and uploads come once per row, not once per stamp.
    EXPECT_EQ(form->rowChecks, 7);
    EXPECT_EQ(form->uploads, 7);
    EXPECT_EQ(form->finishes, 1); // still in auto mode and not completed below row 0
}

TEST_F(ScrapeFormBaseTest, WithoutAPatternTheSweepStartsAtTheTopRow) {
    form->SetBrush(200, 1); // step 100
    form->SetTextureSize(300);
    form->AutoComplete();
    RunSweep();
    std::vector<Stamp> expected;
    // The top row is size - 1 = 299. After 99 the next would be -1, so row 0 itself gets no
    // centre.
    for (int y : {299, 199, 99})
        for (int x : {0, 100, 200}) expected.push_back({x, y, 0});
    EXPECT_EQ(form->stamps, expected);
}

TEST_F(ScrapeFormBaseTest, NoStampAfterStopAndARestartBeginsAtTheStartRow) {
    form->SetBrush(30, 1);
    form->SetTextureSize(512);
    form->patternStart = 200;
    form->AutoComplete();
    for (int i = 0; i < 5; ++i) Step();
    form->StopAutoMode();
    const size_t stopped = form->stamps.size();
    // One stamp inside AutoComplete and one for each of the five frames; the last is at x = 75.
    EXPECT_EQ(stopped, 6u); // mid-row
    EXPECT_FALSE(form->AutoScrapeRoutine());
    EXPECT_FALSE(form->IsAutoMode());
    // Long enough for any sweep still alive to show itself with more stamps.
    Step(30);
    EXPECT_EQ(form->stamps.size(), stopped);
    // Stopping is not finishing: the completion hook must stay uncalled.
    EXPECT_EQ(form->finishes, 0);

    // Twice in a row: the second call replaces the first sweep, from the start row again.
    form->AutoComplete();
    Step(3);
    form->AutoComplete();
    // Checked before any frame runs, because the restarted sweep places its first stamp inside the
    // call.
    EXPECT_EQ(form->stamps.back(), (Stamp{0, 200, 0}));
    Step();
    // The replaced sweep had reached x = 45, so a stamp at 15 shows that the new one is moving
    // along.
    EXPECT_EQ(form->stamps.back(), (Stamp{15, 200, 0}));
    form->StopAutoMode();
}

TEST_F(ScrapeFormBaseTest, ACompletedFormIgnoresAutoCompleteAndTheSweepEndsAtCompletion) {
    form->SetCompleted(true);
    form->AutoComplete();
    EXPECT_FALSE(form->IsAutoMode());
    EXPECT_FALSE(form->AutoScrapeRoutine());
    EXPECT_TRUE(form->stamps.empty());

    form->SetCompleted(false);
    form->SetBrush(30, 1);
    // The third stamp completes the form in the middle of a row.
    form->completeAfter = 3;
    form->AutoComplete();
    RunSweep();
    EXPECT_EQ(form->stamps.size(), 3u);
    // The sweep calls the hook only when it runs out of rows with the form still not completed;
    // here it just ends.
    EXPECT_EQ(form->finishes, 0);
}

TEST_F(ScrapeFormBaseTest, ATextureOfNoSizeFinishesAtOnce) {
    form->SetTextureSize(0);
    form->AutoComplete();
    // A routine runs up to its first wait inside the call that starts it. With no rows there is
    // nothing to wait for, so it is over before AutoComplete returns.
    EXPECT_FALSE(form->AutoScrapeRoutine()); // it ended inside the call
    EXPECT_TRUE(form->stamps.empty());
    EXPECT_EQ(form->finishes, 1);
}

TEST_F(ScrapeFormBaseTest, FadeCompoundsOverHalfASecondOfRealTimeWithAnUploadEachFrame) {
    MaskBuffer mask(16, 16);
    mask.FillAll({200, 100, 50, 255});
    mask.SetPixel(3, 3, {200, 100, 50, 13}); // 0.051: fades to 0.0048, then stays
    // Sends the setup's own changes first, so the difference in the count below belongs to the
    // fade alone.
    mask.Upload();
    const int64_t uploads = mask.UploadCount();
    engine::Time::SetTimeScale(0.f); // real time drives it
    // The fade's first frame is the one it starts in: its delta is the frame's, 0.125 s.
    Step(1, 0.125);
    auto fade = form->StartFade(&mask);
    // Read straight after the start, when the first factor, 0.75, has already been applied: 255 ×
    // 0.75 = 191.25, stored as 191.
    std::vector<int> alphas{mask.At(8, 8).a};
    std::vector<int> faint{mask.At(3, 3).a};
    for (int i = 0; i < 4 && fade; ++i) {
        Step(1, 0.125);
        alphas.push_back(mask.At(8, 8).a);
        faint.push_back(mask.At(3, 3).a);
    }
    // 1 → 0.75 → 0.375 → 0.09375 → 0, as bytes.
    EXPECT_EQ(alphas, (std::vector<int>{191, 96, 24, 0, 0}));
    // 13 × 0.75 = 9.75 gives 10, half of that gives 5, and a quarter of that, about 1.2, gives 1.
    // Its share is then under 0.01, so the last factor, 0, no longer touches it.
    EXPECT_EQ(faint, (std::vector<int>{10, 5, 1, 1, 1}));
    // Five readings but four uploads: one in the starting call and three in later frames. The last
    // frame only ends the routine.
    EXPECT_EQ(mask.UploadCount() - uploads, 4);
    EXPECT_FALSE(E().Routines().IsRunning(fade));
    EXPECT_EQ(mask.At(8, 8).r, 200);
}

TEST_F(ScrapeFormBaseTest, FadeOfAFaintMaskStillUploadsEveryFrameAndNoMaskDoesNothing) {
    MaskBuffer mask(8, 8);
    // Byte 2 is 0.0078, below the fade's limit of 0.01, so no pixel changes and only the uploads
    // show that the fade is running.
    mask.FillAll({1, 2, 3, 2});
    mask.Upload();
    const int64_t uploads = mask.UploadCount();
    auto fade = form->StartFade(&mask);
    // The cap of 40 lies above the expected 30 frames, so a fade that runs too long still shows up
    // in the count.
    for (int i = 0; i < 40 && E().Routines().IsRunning(fade); ++i) Step();
    EXPECT_EQ(mask.UploadCount() - uploads, 30); // 0.5 s at 60 frames a second
    EXPECT_EQ(mask.At(4, 4).a, 2);
    EXPECT_FALSE(form->StartFade(nullptr)); // ends at once
}

TEST_F(ScrapeFormBaseTest, ClearMakesEverythingTransparentWithOneUpload) {
    MaskBuffer mask(32, 32);
    mask.FillSquare(10, 10, 4, {9, 9, 9, 255});
    const int64_t uploads = mask.UploadCount();
    form->Clear(&mask);
    EXPECT_EQ(mask.UploadCount() - uploads, 1);
    // A threshold of 1 counts every pixel with any alpha left, stricter than the usual covered
    // threshold.
    EXPECT_EQ(mask.CountCovered(1), 0);
    form->Clear(nullptr); // harmless
}

TEST_F(ScrapeFormBaseTest, FlashFadesTheHighlightInAndOutOnceAndIgnoresASecondCall) {
    engine::GameObject* flash =
        engine::GameObject::Create("Flash", host->GetTransform(), engine::GameObject::TransformKind::Rect);
    auto* image = flash->AddComponent<engine::Image>();
    // The alpha of 0.8 is there to be overwritten: the flash starts from 0, peaks above 0.9 and
    // ends at 0, whatever the image held before.
    image->SetColor({1.f, 0.9f, 0.6f, 0.8f});
    flash->SetActive(false);
    form->SetFlashImage(image);

    // The checks that follow need no frame, since the routine raises its flag, shows the object
    // and zeroes the alpha before its first wait.
    auto first = form->StartFlash();
    EXPECT_TRUE(form->IsFlashingBackground());
    EXPECT_TRUE(flash->ActiveSelf());
    EXPECT_EQ(image->GetColor().a, 0.f);
    // The refused call returns a handle that is already finished and must leave the running flash
    // alone, which the loop below then follows to its end.
    EXPECT_FALSE(form->StartFlash()); // refused at once
    EXPECT_TRUE(log.Contains("FlashOverallBackground: 正在闪烁，跳过重复调用"));

    float peak = 0;
    int frames = 0;
    while (E().Routines().IsRunning(first) && frames < 100) {
        Step();
        ++frames;
        peak = std::max(peak, image->GetColor().a);
    }
    EXPECT_GT(peak, 0.9f);
    // 0.35 s is 21 frames at 60 a second; the margin covers the frames at either end.
    EXPECT_NEAR(frames, 22, 2); // 0.35 s
    EXPECT_EQ(image->GetColor().a, 0.f);
    EXPECT_EQ(image->GetColor().r, 1.f); // its colour kept
    EXPECT_FALSE(form->IsFlashingBackground());
    EXPECT_TRUE(log.Contains("FlashOverallBackground: 完成闪烁高亮UI"));
}

TEST_F(ScrapeFormBaseTest, FlashWithoutAnImageWaitsGameTimeAndAHiddenImageCutsItShort) {
    auto wait = form->StartFlash();
    EXPECT_TRUE(log.Contains("FlashOverallBackground: 闪烁高亮UI为 null，等待0.4秒"));
    // Set after the wait has begun, so the wait has to follow the clock frame by frame: 0.4 s of
    // game time at half speed is 48 frames.
    engine::Time::SetTimeScale(0.5f); // game time runs at half speed: 0.8 s of frames
    int frames = 0;
    while (E().Routines().IsRunning(wait) && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 48, 1);
    EXPECT_FALSE(form->IsFlashingBackground());
    // Back to normal speed so that the second half does not depend on the slowed clock.
    engine::Time::SetTimeScale(1.f);

    engine::GameObject* flash =
        engine::GameObject::Create("Flash", host->GetTransform(), engine::GameObject::TransformKind::Rect);
    auto* image = flash->AddComponent<engine::Image>();
    form->SetFlashImage(image);
    auto cut = form->StartFlash();
    Step(3);
    // The routine is not told about this; it notices the hidden object on its next frame and ends,
    // well before 0.35 s are up.
    flash->SetActive(false);
    Step();
    EXPECT_FALSE(E().Routines().IsRunning(cut));
    EXPECT_FALSE(form->IsFlashingBackground());

    // Stopped with its host: the flag is cleared too.
    flash->SetActive(true);
    form->StartFlash();
    EXPECT_TRUE(form->IsFlashingBackground());
    // No frame runs between this and the check, so the flag has to be cleared by the stop itself
    // and not by the routine noticing later. Left set, it would make every later flash be refused.
    host->SetActive(false);
    EXPECT_FALSE(form->IsFlashingBackground());
}
