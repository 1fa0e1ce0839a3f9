// The plate washing form on its shipped prefab: opening, dirt, brush, hand and auto washing,
// progress, settlement and the faults it mends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"
#include "scratch/mask/MaskBuffer.h"
#include "shell/entity/EntityExtension.h"

using engine::Color32;
using engine::Vector2;
using scratch::ScrapePlateUIForm;
using namespace scratch_test;

namespace {

class ScrapePlateFormTest : public PlateFormTest {
protected:
    // The dirt image's centre and size on the screen (the test canvas is the screen).
    engine::RectTransform* DirtRect(ScrapePlateUIForm* form) {
        return form->GetTransform()->Find("Plate/Dirt")->GetGameObject()->GetRectTransform();
    }
    Vector2 DirtCentre(ScrapePlateUIForm* form) {
        engine::Vector3 p = DirtRect(form)->GetPosition();
        return {p.x, p.y};
    }
    std::string Label(ScrapePlateUIForm* form) {
        return form->GetTransform()->Find("Progress/Value")->GetGameObject()->GetComponent<engine::Text>()->GetText();
    }
    // Replaces the dirt with `covered` pixels in a strip at the bottom left, counted anew.
    void SetDirt(ScrapePlateUIForm* form, int covered) {
        scratch::MaskBuffer* mask = form->Mask();
        mask->Clear();
        for (int i = 0; i < covered; ++i) mask->SetPixel(i % 100, i / 100, {98, 187, 225, 255});
        form->RecalculateTotalPixels();
    }
    // A press and a release a frame apart, each followed by its frame.
    void Tap(Vector2 p) {
        PointerDown(p);
        Step();
        PointerUp(p);
        Step();
    }
    // Runs frames until the form has closed (or a limit); the frames run.
    int RunUntilClosed(int limit = 5000) {
        int frames = 0;
        while (ui->HasUIForm(serial) && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(ScrapePlateFormTest, OpeningMakesTheLayerAndCountsTheDirtOfOnePicture) {
    ScrapePlateUIForm* form = OpenPlate();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TextureSize(), 2048);
    ASSERT_NE(form->Mask(), nullptr);
    EXPECT_EQ(form->Mask()->Width(), 2048);
    EXPECT_TRUE(form->IsDirtReady());
    EXPECT_EQ(form->DirtCount(), 1);
    EXPECT_GT(form->TotalPixels(), 10000);
    EXPECT_EQ(form->TotalPixels(), form->Mask()->CountCovered(scratch::kCoveredAlpha));
    EXPECT_EQ(form->ErasedPixels(), 0);
    EXPECT_EQ(Label(form), "");
    // The layer is what the dirt image shows, and it holds palette colours only.
    auto* dirt = form->GetTransform()->Find("Plate/Dirt")->GetGameObject()->GetComponent<engine::RawImage>();
    EXPECT_EQ(dirt->GetTexture(), form->Mask()->Texture());
    for (const Color32& p : form->Mask()->Texture()->Pixels()) {
        if (p.a == 0) continue;
        bool palette = std::any_of(ScrapePlateUIForm::s_DirtColors.begin(), ScrapePlateUIForm::s_DirtColors.end(),
                                   [&](Color32 c) { return c.r == p.r && c.g == p.g && c.b == p.b; });
        ASSERT_TRUE(palette);
    }
    EXPECT_TRUE(log.Contains("ScrapePlateUIForm: 打开盘子刮擦界面，PlateId=" + std::to_string(plateId)));
}

TEST_F(ScrapePlateFormTest, DirtCountFollowsThePlatesCleanedBefore) {
    struct Case {
        int totalCleaned;
        std::vector<int64_t> script; // the count's draw, when there is one
        int expected;
        int64_t min, max; // the range drawn from (0, 0: no draw)
    };
    const Case cases[] = {
        {0, {}, 1, 0, 0}, {1, {}, 1, 0, 0}, {2, {2}, 2, 2, 5}, {7, {4}, 4, 2, 5}, {8, {4}, 4, 4, 9}, {30, {8}, 8, 4, 9},
    };
    for (const Case& c : cases) {
        ScriptedRandom* source = Script(c.script);
        ScrapePlateUIForm* form = OpenPlate(1.f, c.totalCleaned);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DirtCount(), c.expected) << "TotalCleaned " << c.totalCleaned;
        ASSERT_FALSE(source->asks.empty());
        if (c.max) {
            EXPECT_EQ(source->asks[0].min, c.min);
            EXPECT_EQ(source->asks[0].max, c.max);
        } else {
            EXPECT_EQ(source->asks[0].max, 11); // straight to the picture's draw, 1..10
        }
        ui->CloseUIForm(serial);
        Step(2);
    }
}

TEST_F(ScrapePlateFormTest, BrushFollowsTheScratchRangeUpgradeAndTheShovel) {
    ScrapePlateUIForm* form = OpenPlate();
    EXPECT_EQ(form->BrushSize(), 120.f);
    EXPECT_EQ(form->EffectiveBrushRadius(), 120);
    ui->CloseUIForm(serial);
    Step(2);

    // The shipped ScratchRange upgrade adds 2 a level: 4 pixels of layer per unit, 8 a level.
    registry->GetOrCreate<data::UpgradeDataModel>()->SetLevel(data::UpgradeType::ScratchRange, 1);
    form = OpenPlate();
    EXPECT_EQ(form->BrushSize(), 128.f);
    ui->CloseUIForm(serial);
    Step(2);
    registry->GetOrCreate<data::UpgradeDataModel>()->SetLevel(data::UpgradeType::ScratchRange, 3);
    form = OpenPlate();
    EXPECT_EQ(form->BrushSize(), 144.f);
    ui->CloseUIForm(serial);
    Step(2);

    // The shovel: 160 whatever the upgrade, × 10 and capped at 614.4: stamps of 614.
    form = OpenPlate(10.f);
    EXPECT_EQ(form->BrushSize(), 160.f);
    EXPECT_EQ(form->EffectiveBrushRadius(), 614);
}

TEST_F(ScrapePlateFormTest, ShovelSweepLayoutPerDiscCount) {
    struct Case {
        int k, band, radius;
    };
    for (const Case& c : {Case{3, 682, 1023}, Case{4, 512, 768}, Case{5, 409, 614}}) {
        auto layout = ScrapePlateUIForm::ShovelSweepLayout(c.k, 2048);
        EXPECT_EQ(layout.band, c.band) << c.k;
        EXPECT_EQ(layout.radius, c.radius) << c.k;
    }
}

TEST_F(ScrapePlateFormTest, NinetyNinePercentCompletesAndNotOnePixelLess) {
    for (bool enough : {false, true}) {
        ScrapePlateUIForm* form = OpenPlate();
        SetDirt(form, 10000);
        ASSERT_EQ(form->TotalPixels(), 10000);
        // 9,899 or 9,900 of them in one block, the rest far away.
        scratch::MaskBuffer* mask = form->Mask();
        mask->Clear();
        for (int i = 0; i < 10000; ++i) {
            int x = i % 100, y = i / 100;
            bool far = i >= (enough ? 9900 : 9899);
            mask->SetPixel(far ? 1500 + x : x, far ? 1500 + y : y, {98, 187, 225, 255});
        }
        form->ScrapeAtPosition(50, 50); // radius 120 from (50, 50) takes the whole block
        EXPECT_EQ(form->ErasedPixels(), enough ? 9900 : 9899);
        Tap({-5000, -5000}); // a release checks the share; the press far off erases nothing
        EXPECT_EQ(form->IsCompleted(), enough);
        EXPECT_EQ(PlateOnTable(), !enough);
        Step(); // the plate's PlateCleaned is delivered at the next update
        EXPECT_EQ(CleanedByPlate(), enough ? 1 : 0);
        if (enough) {
            // Once only, however often it is checked again.
            form->ScrapeAtPosition(1550, 1550);
            Tap({-5000, -5000});
            EXPECT_EQ(CleanedByPlate(), 1);
            EXPECT_EQ(Coins(), coinsBefore + 1);
            EXPECT_EQ(form->ErasedPixels(), 9900);
        }
        ui->CloseUIForm(serial);
        Step(2);
    }
}

TEST_F(ScrapePlateFormTest, AStrokeByHandWashesUploadsOncePerFrameAndPlaysTheWipingLoop) {
    ScrapePlateUIForm* form = OpenPlate();
    form->Mask()->FillAll({225, 166, 97, 255});
    form->RecalculateTotalPixels();
    ASSERT_EQ(form->TotalPixels(), 2048 * 2048);
    const Vector2 centre = DirtCentre(form);
    const float side = DirtRect(form)->GetRect().width;
    ASSERT_EQ(side, 600.f);

    // The same stamps on a layer of our own: the press, then a stroke of 476 units, which at
    // half a brush (17.6 units here) apart would take 28 stamps and is drawn with 20.
    scratch::MaskBuffer expected(2048, 2048);
    expected.FillAll({225, 166, 97, 255});
    scratch::DiscShape disc(120);
    auto toPixel = [&](float l) { return static_cast<int>((l / side + 0.5f) * 2048.f); };
    expected.EraseDisc(toPixel(-224.f), toPixel(0.f), disc, scratch::kCoveredAlpha);

    PointerDown({centre.x - 224.f, centre.y});
    Step();
    EXPECT_TRUE(form->IsDrawing());
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_EQ(audio.plays[0].sound, shell::MusicNames::Plate_wiping);
    EXPECT_TRUE(audio.plays[0].loop);
    EXPECT_EQ(form->ErasedPixels(), disc.PixelCount()); // the press stamps at once
    EXPECT_EQ(Label(form), "1.1%");                     // 45,225 of 4,194,304

    const int64_t uploads = form->Mask()->UploadCount();
    PointerMove({centre.x + 252.f, centre.y});
    Step();
    EXPECT_EQ(form->Mask()->UploadCount() - uploads, 1); // one upload for the frame's 20 stamps
    for (int i = 1; i <= 20; ++i) {
        float x = -224.f + 476.f * (static_cast<float>(i) / 20.f);
        expected.EraseDisc(toPixel(x), toPixel(0.f), disc, scratch::kCoveredAlpha);
    }
    EXPECT_TRUE(form->Mask()->Texture()->Pixels() == expected.Texture()->Pixels());
    EXPECT_EQ(form->ErasedPixels(), 2048 * 2048 - expected.CountCovered(scratch::kCoveredAlpha));

    // Holding still stamps nothing more and uploads nothing.
    const int64_t still = form->Mask()->UploadCount();
    const int64_t erased = form->ErasedPixels();
    Step(3);
    EXPECT_EQ(form->Mask()->UploadCount(), still);
    EXPECT_EQ(form->ErasedPixels(), erased);

    PointerUp({centre.x + 252.f, centre.y});
    Step();
    EXPECT_FALSE(form->IsDrawing());
    EXPECT_EQ(audio.stops, std::vector<int>{audio.plays[0].id});
    EXPECT_EQ(form->WipingSoundId(), 0);
    EXPECT_FALSE(form->IsCompleted());
}

TEST_F(ScrapePlateFormTest, WashedByHandThePlateIsPaidAtOnceThenFadesFlashesAndCloses) {
    ScrapePlateUIForm* form = OpenPlate();
    SetDirt(form, 300);
    const Vector2 centre = DirtCentre(form);
    const float side = DirtRect(form)->GetRect().width;
    // The strip lies at the layer's lower left corner.
    PointerDown({centre.x - side * 0.5f + 5, centre.y - side * 0.5f + 5});
    Step();
    EXPECT_TRUE(form->IsCompleted());
    EXPECT_FALSE(PlateOnTable()); // settled before the fade
    EXPECT_EQ(Coins(), coinsBefore + 1);
    EXPECT_EQ(Label(form), "100.0%");
    PointerUp({0, 0});

    int frames = 0;
    auto* base = static_cast<shell::UIFormBase*>(form);
    while (!base->IsClosing() && frames < 400) {
        Step();
        ++frames;
    }
    // 0.5 s fade, 0.35 s flash, 0.5 s wait: about 1.35 s.
    EXPECT_NEAR(frames / 60.0, 1.35, 0.06);
    EXPECT_EQ(Count(shell::MusicNames::UI_Water), 1);
    EXPECT_EQ(audio.Count(shell::MusicNames::completed), 0); // the plate plays its own
    EXPECT_EQ(form->Mask()->CountCovered(1), 0);
    EXPECT_EQ(CleanedByPlate(), 1); // the plate entity tells the table
    EXPECT_EQ(CleanedByForm(form), 0);
    EXPECT_EQ(CountPlayed(shell::MusicNames::completed), 1);
    EXPECT_EQ(Coins(), coinsBefore + 1);
    EXPECT_TRUE(log.Contains("ScrapePlateUIForm: 触发盘子清洁完成结算事件" + plate->GetGameObject()->GetName()));
}

TEST_F(ScrapePlateFormTest, APlateThatIsGonePaysOneCoinAndTheFormFiresPlateCleaned) {
    ScrapePlateUIForm* form = OpenPlate();
    // Taken off the table while the form was open.
    shell::EntityExtension::HideEntitySafe(entities, plate);
    Step();
    ASSERT_FALSE(PlateOnTable());
    SetDirt(form, 100);
    form->ScrapeAtPosition(50, 0);
    Tap({-5000, -5000});
    Step(); // the event is delivered at the next update
    EXPECT_TRUE(form->IsCompleted());
    EXPECT_EQ(Coins(), coinsBefore + 1);
    EXPECT_EQ(CleanedByForm(form), 1);
    EXPECT_EQ(CleanedByPlate(), 0);
    EXPECT_EQ(CountPlayed(shell::MusicNames::completed), 0);
    RunUntilClosed();
    EXPECT_EQ(CleanedByForm(form), 1);
    EXPECT_EQ(Coins(), coinsBefore + 1);
}

TEST_F(ScrapePlateFormTest, TheAutoSweepWashesThePlateClosesAndSettlesOnce) {
    ScrapePlateUIForm* form = OpenPlate(1.f, 8);
    ASSERT_TRUE(form->IsDirtReady());
    const int64_t total = form->TotalPixels();
    const int top = form->Mask()->TopCoveredRow(scratch::kCoveredAlpha);
    form->AutoComplete();
    EXPECT_TRUE(form->IsAutoMode());
    ASSERT_TRUE(form->PlateAutoScrapeRoutine());
    EXPECT_TRUE(log.Contains("ScrapePlateUIForm.AutoComplete() 被调用，m_TotalPixels=" + std::to_string(total) +
                             ", m_MaskPixels=not null"));

    // Every stamp of the sweep is checked and uploaded: one upload a frame while it runs.
    const int64_t uploads = form->Mask()->UploadCount();
    Step(10);
    EXPECT_EQ(form->Mask()->UploadCount() - uploads, 10);
    EXPECT_GT(form->ErasedPixels(), 0);

    const int frames = RunUntilClosed();
    // Rows every 60 pixels from the top dirty row down, 35 stamps a row, one stamp a frame.
    EXPECT_LE(frames, (top / 60 + 1) * 35 + 60);
    EXPECT_FALSE(ui->HasUIForm(serial));
    EXPECT_FALSE(PlateOnTable());
    EXPECT_EQ(CleanedByPlate(), 1);
    EXPECT_EQ(CleanedByForm(form), 0);
    EXPECT_EQ(Coins(), coinsBefore + 1);
    // The form's finish sound and the plate's.
    EXPECT_EQ(audio.Count(shell::MusicNames::completed), 1);
    EXPECT_EQ(CountPlayed(shell::MusicNames::completed), 1);
    EXPECT_EQ(Count(shell::MusicNames::UI_Water), 1);
    EXPECT_EQ(form->Mask()->CountCovered(scratch::kCoveredAlpha), 0);
    EXPECT_GE(form->ErasedShare(), 0.99f);
    EXPECT_FALSE(form->IsAutoMode()); // closing turned it off
}

TEST_F(ScrapePlateFormTest, TheShovelSweepDropsItsDiscsDownThePlate) {
    Script({});
    ScrapePlateUIForm* form = OpenPlate(10.f, 0);
    ASSERT_TRUE(form->IsDirtReady());
    // Three discs of 1023 (and the dirt left under none of them is cleared at the end).
    ScriptedRandom* source = Script({3});
    form->AutoComplete();
    int frames = RunUntilClosed();
    EXPECT_EQ(source->asks[0].min, 3);
    EXPECT_EQ(source->asks[0].max, 6);
    ASSERT_GE(source->asks.size(), 2u);
    EXPECT_EQ(source->asks[1].min, 1023); // the first disc's centre
    EXPECT_EQ(source->asks[1].max, 1025);
    EXPECT_LE(frames, 3 * 7 + 30); // 0.1 s of real time between discs
    EXPECT_FALSE(PlateOnTable());
    EXPECT_EQ(audio.Count(shell::MusicNames::completed), 1);
}

TEST_F(ScrapePlateFormTest, StopAutoModeLeavesTheRestForTheHand) {
    ScrapePlateUIForm* form = OpenPlate(1.f, 8);
    form->AutoComplete();
    Step(20);
    form->StopAutoMode();
    const int64_t erased = form->ErasedPixels();
    EXPECT_FALSE(form->PlateAutoScrapeRoutine());
    Step(20);
    EXPECT_EQ(form->ErasedPixels(), erased);
    EXPECT_FALSE(form->IsCompleted());
    EXPECT_GT(form->Mask()->CountCovered(scratch::kCoveredAlpha), 0);
    EXPECT_TRUE(PlateOnTable());
}

TEST_F(ScrapePlateFormTest, AutoAskedForBeforeTheDirtWaitsForItThenSweeps) {
    // The first opening counts its dirt; the second asks for auto mode before its own dirt is
    // there: the old count must not pass for it.
    ScrapePlateUIForm* form = OpenPlate();
    ASSERT_GT(form->TotalPixels(), 0);
    ui->CloseUIForm(serial);
    Step(2);
    form = OpenPlate(1.f, 0, false);
    ASSERT_NE(form, nullptr);
    if (!form->IsDirtReady()) {
        form->AutoComplete();
        EXPECT_TRUE(log.Contains("ScrapePlateUIForm: 污渍还未加载完成，延迟启动自动模式"));
        EXPECT_FALSE(form->PlateAutoScrapeRoutine());
        EXPECT_FALSE(form->IsAutoMode());
        for (int i = 0; i < 30 && !form->PlateAutoScrapeRoutine(); ++i) Step();
        EXPECT_TRUE(form->IsDirtReady());
        EXPECT_TRUE(form->PlateAutoScrapeRoutine());
        EXPECT_TRUE(log.Contains("ScrapePlateUIForm: 污渍加载完成，m_TotalPixels="));
    } else {
        ADD_FAILURE() << "the pooled form's dirt was ready inside the opening";
    }
    RunUntilClosed();
    EXPECT_FALSE(PlateOnTable());
    EXPECT_EQ(Coins(), coinsBefore + 1);
}

TEST_F(ScrapePlateFormTest, AutoWaitsTwoSecondsOfGameTimeForDirtThatNeverComesThenStaysByHand) {
    ScrapePlateUIForm* form = OpenPlate();
    ui->CloseUIForm(serial);
    Step(2);
    // The pooled form opens inside the call; its dirt picture waits on the resource component,
    // which is stopped before it can answer.
    auto* bag = shell::UIParams::Create();
    bag->Set<int32_t>("PlateId", plateId);
    serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::ScrapePlateUIForm, bag);
    ASSERT_TRUE(ui->HasUIForm(serial));
    resource->GetGameObject()->SetActive(false);
    form = Plate();
    ASSERT_FALSE(form->IsDirtReady());
    form->AutoComplete();
    int frames = 0;
    while (!log.Contains("ScrapePlateUIForm: 污渍加载超时") && frames < 300) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 120, 3); // 20 polls of 0.1 s
    EXPECT_TRUE(
        log.Contains("ScrapePlateUIForm: 污渍加载超时，无法启动自动模式。m_TotalPixels=0, m_MaskPixels=not null"));
    EXPECT_FALSE(form->IsAutoMode());
    EXPECT_FALSE(form->PlateAutoScrapeRoutine());
    resource->GetGameObject()->SetActive(true);
}

TEST_F(ScrapePlateFormTest, ADirtPictureThatFailsToLoadGivesPlainDiscs) {
    // Every picture the draw can pick is broken.
    for (int n = 1; n <= 10; ++n) assets.Write("Sprites/Plate/" + std::to_string(n) + ".png", "not a picture");
    engine::PrefabLoader::ClearCache();
    log.ExpectError("couldn't be decoded");
    ScrapePlateUIForm* form = OpenPlate();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsDirtReady());
    // Three to five discs of radius 250 to 495.
    const int64_t total = form->TotalPixels();
    EXPECT_GE(total, scratch::DiscShape(250).PixelCount());
    EXPECT_LE(total, 5 * scratch::DiscShape(495).PixelCount());
    EXPECT_TRUE(log.Contains("UIExtension.LoadTexture"));
}

TEST_F(ScrapePlateFormTest, APictureTooLargeForTheLayerFallsBackToDiscs) {
    // 420 on a side would put its stamps' centres outside the layer.
    engine::Texture2D big(420, 420);
    big.Fill({255, 255, 255, 255});
    std::filesystem::create_directories(assets.Dir() + "/Sprites/Plate");
    for (int n = 1; n <= 10; ++n)
        ASSERT_TRUE(big.SavePng(assets.Dir() + "/Sprites/Plate/" + std::to_string(n) + ".png"));
    ScrapePlateUIForm* form = OpenPlate();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsDirtReady());
    EXPECT_TRUE(log.Contains("ScrapePlateUIForm: 污渍图片过大 420x420"));
    EXPECT_TRUE(log.Contains("Dirt Texture not readable, falling back to procedural generation."));
    EXPECT_LE(form->TotalPixels(), 5 * scratch::DiscShape(495).PixelCount());
}

TEST_F(ScrapePlateFormTest, ALateAnswerForAnEarlierOpeningAddsNoDirt) {
    ScrapePlateUIForm* form = OpenPlate();
    ui->CloseUIForm(serial);
    Step(2);
    // Opening 2 asks for picture 1 while the loads are held, and closes; opening 3 (the same
    // pooled form) asks for picture 2. Both answers then come, 1 first: only 2 is stamped.
    resource->GetGameObject()->SetActive(false);
    Script({1});
    form = OpenPlate(1.f, 0, false);
    ASSERT_FALSE(form->IsDirtReady());
    ui->CloseUIForm(serial);
    Step(2);
    Script({2, 3, 900, 1000}, {0.25});
    form = OpenPlate(1.f, 0, false);
    ASSERT_FALSE(form->IsDirtReady());
    resource->GetGameObject()->SetActive(true);
    for (int i = 0; i < 10 && !form->IsDirtReady(); ++i) Step();
    Step(3);
    ASSERT_TRUE(form->IsDirtReady());
    const auto withLate = form->Mask()->Texture()->Pixels();
    const int64_t total = form->TotalPixels();
    ui->CloseUIForm(serial);
    Step(2);

    // Picture 2 alone, with the same draws.
    Script({2, 3, 900, 1000}, {0.25});
    form = OpenPlate();
    Step(3);
    ASSERT_TRUE(form->IsDirtReady());
    EXPECT_EQ(form->TotalPixels(), total);
    EXPECT_TRUE(form->Mask()->Texture()->Pixels() == withLate);
    const Color32 tint = ScrapePlateUIForm::s_DirtColors[3];
    for (const Color32& p : form->Mask()->Texture()->Pixels())
        if (p.a) {
            ASSERT_TRUE(p.r == tint.r && p.g == tint.g && p.b == tint.b);
        }
}

TEST_F(ScrapePlateFormTest, TheLabelShowsZeroWhileNoDirtIsCounted) {
    ScrapePlateUIForm* form = OpenPlate();
    SetDirt(form, 0);
    EXPECT_EQ(form->TotalPixels(), 0);
    EXPECT_EQ(form->ErasedShare(), 0.f);
    // A pixel drawn after the count is erased by a stamp: the share of nothing counted is 0,
    // never "NaN%" or "inf%", and nothing completes.
    form->Mask()->SetPixel(5, 5, {1, 2, 3, 255});
    Tap(DirtCentre(form) - Vector2{275.f, 275.f});
    EXPECT_EQ(form->ErasedPixels(), 1);
    EXPECT_EQ(Label(form), "0.0%");
    EXPECT_FALSE(form->IsCompleted());
}

TEST_F(ScrapePlateFormTest, AFormWithoutItsLabelOrHighlightStillWashesAndCloses) {
    assets.Write("Prefabs/UI/ScrapePlateUIForm.prefab",
                 R"({"name":"ScrapePlateUIForm","rect":true,"components":[{"type":"ScrapePlateUIForm",
                   "m_DirtMaskImage":{"ref":"Plate/Dirt","component":"RawImage"}}],
                   "children":[{"name":"Plate","rect":true,"children":[{"name":"Dirt","rect":true,
                   "transform":{"sizeDelta":[400,400]},"components":[{"type":"RawImage"}]}]}]})");
    engine::PrefabLoader::ClearCache();
    ScrapePlateUIForm* form = OpenPlate();
    ASSERT_NE(form, nullptr);
    SetDirt(form, 400);
    Tap(DirtCentre(form) - Vector2{195.f, 195.f});
    EXPECT_EQ(form->ErasedPixels(), 400);
    EXPECT_TRUE(form->IsCompleted());
    // No highlight to flash: the finish waits instead and the form still closes.
    RunUntilClosed();
    EXPECT_FALSE(ui->HasUIForm(serial));
    EXPECT_TRUE(log.Contains("FlashOverallBackground: 闪烁高亮UI为 null，等待0.4秒"));
}
