// The lottery card base on a small test card: strokes, the 5 × 5 grid, uploads, debris,
// completion by hand and in auto mode, shovel, charm, preload and the faults it mends.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "LotteryTestSupport.h"
#include "data/models/GameProgressDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "scratch/LuckyCharmBar.h"
#include "scratch/mask/AlphaThreshold.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/params/RefParams.h"

using engine::Vector2;
using scratch::ScrapeLotteryUIFormBase;
using namespace scratch_test;

namespace {

// Adds the models' side to the card fixture: shovels, charms and upgrade events. Tests that need a
// certain progress write the mask counters directly instead of scratching, which makes the
// thresholds exact.
class LotteryCardBaseTest : public LotteryCardTest {
protected:
    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }
    // Call this before the card opens: the shovel is taken at the opening, so a card that is
    // already open does not notice it.
    void GiveShovels(int n) {
        registry->GetOrCreate<data::GameProgressDataModel>()->SetIsShovelUnlocked(true);
        Player()->SetShovelCount(n);
    }
    // The card looks for charms when it opens, so one that is already open has to be closed and
    // reopened to see this.
    void GiveRedCharm() {
        registry->GetOrCreate<data::LuckyCharmsDataModel>()->ActivateCharm(3, "Red", 10, 600.f,
                                                                           data::LuckyCharmQuality::Red);
    }
    // Two frames let the close run through. Tests go on reading the closed card's masks and brush
    // afterwards.
    void CloseCard() {
        ui->CloseUIForm(serial);
        Step(2);
    }
    int OpenForms(const std::string& name) { return static_cast<int>(FormsOf(name).size()); }
    // Sets a mask's counters to the share scraped / 1000 of a total of 1000.
    static void SetShare(scratch::LotteryMask* mask, float scraped) {
        // Changes the numbers but no pixels: 800 gives a share of 0.8 while the coating stays
        // whole. Pixel checks after this therefore show what the card itself cleared.
        mask->Counters().totalWeight = 1000.f;
        mask->Counters().scrapedWeight = scraped;
    }
    // FireNow delivers the event before it returns, so the brush can be checked on the next line
    // without a step.
    void FireUpgraded(int upgradeId) {
        auto* bag = shell::RefParams::Create();
        bag->Set<std::string>(shell::GameplayKeys::P_Cmd, std::string(shell::GameplayCommands::Upgraded));
        bag->Set<int32_t>(shell::GameplayKeys::P_UpgradeId, upgradeId);
        events->FireNow(this, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
    }
};

} // namespace

// ---- strokes -----------------------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, APressAndAStillFingerScrapeNothingAndAFastStrokeMakesAtMost120EvenStamps) {
    // Cells are numbered row by row from the top left, so the stroke from cell 20 to cell 4 runs
    // up the rising diagonal.
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->UseMultipleMasks());
    const engine::Rect first = CellRect(card, 20); // bottom left
    const engine::Rect last = CellRect(card, 4);   // top right
    const Vector2 from{first.x + 2, first.y + 2};
    const Vector2 to{last.xMax() - 2, last.yMax() - 2};
    PointerDown(from);
    Step();
    EXPECT_TRUE(card->IsDrawing());
    // Holding still must not add stamps, however many frames pass.
    Step(3);
    EXPECT_TRUE(card->screenStamps.empty());

    // Spacing max(100 × 30 / 256 × 1 × 0.35, 2) = 4.1 px: the 750 px stroke would take 184.
    PointerMove(to);
    Step();
    // The cap thins the stamps out instead of cutting the stroke short: 750 px over 120 stamps is
    // about 6.3 px apart.
    ASSERT_EQ(card->screenStamps.size(), 120u);
    const Vector2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    for (int i = 0; i < 120; ++i) {
        // The press itself gets no stamp, so the first lies one step along, at 1/120, and the
        // last, at 120/120, lies exactly on the finger.
        const Vector2 expected = from + d * (static_cast<float>(i + 1) / 120.f);
        ASSERT_NEAR(card->screenStamps[static_cast<size_t>(i)].p.x, expected.x, 1e-3f) << i;
        ASSERT_NEAR(card->screenStamps[static_cast<size_t>(i)].p.y, expected.y, 1e-3f) << i;
        ASSERT_NEAR(card->screenStamps[static_cast<size_t>(i)].dir.x, d.x / len, 1e-5f);
    }
    EXPECT_EQ(card->screenStamps.back().p, to);
    // The stroke went through the diagonal cells.
    EXPECT_GT(card->GetMaskProgress(20), 0.f);
    EXPECT_GT(card->GetMaskProgress(12), 0.f);
    EXPECT_GT(card->GetMaskProgress(4), 0.f);

    // A short stroke is spaced by its own length.
    card->screenStamps.clear();
    PointerMove(to + Vector2{-10.f, 0.f});
    Step();
    // The quotient of about 2.4 is rounded up, so the steps become 3.3 px and never exceed the
    // spacing.
    EXPECT_EQ(card->screenStamps.size(), 3u); // 10 / 4.1 → 3
    PointerUp(to);
    Step();
    EXPECT_FALSE(card->IsDrawing());
}

TEST_F(LotteryCardBaseTest, ASingleMaskStrokeIsCappedAtTwentyStamps) {
    // With 0 cells the card has one large mask, here of 512 pixels. Such a card records its stamps
    // in the card's local units and not in screen pixels.
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->UseMultipleMasks());
    const Vector2 c = CellCentre(card, 0);
    PointerDown({c.x - 150.f, c.y + 20.f});
    Step();
    EXPECT_TRUE(card->localStamps.empty());
    // Spacing 30 / 512 × 400 × 0.5 = 11.7 local units; 300 units would take 26.
    PointerMove({c.x + 150.f, c.y + 20.f});
    Step();
    // 300 units over 20 stamps gives steps of 15, which puts the first stamp at -135 and the last
    // at the end of the stroke.
    ASSERT_EQ(card->localStamps.size(), 20u);
    EXPECT_NEAR(card->localStamps.front().x, -150.f + 15.f, 1e-3f);
    EXPECT_NEAR(card->localStamps.back().x, 150.f, 1e-3f);
    EXPECT_NEAR(card->localStamps.back().y, 20.f, 1e-3f);
    EXPECT_GT(card->GetCurrentProgress(), 0.f);
    PointerUp({c.x + 150.f, c.y + 20.f});
    Step();
}

// ---- the grid ----------------------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, TheGridMapsScreenPlacesToMasksWhateverTheirOrder) {
    // Entry i is the grid place of mask i, in a shuffled order. Mask 0 stands at place 7, row 1
    // and column 2, so asking the grid for (1, 2) must give 0. An identity order would hide a
    // mix-up of mask and place.
    std::vector<int> place = {7, 19, 0, 24, 3, 12, 5, 21, 14, 1, 9, 16, 22, 2, 11, 18, 6, 23, 13, 4, 20, 8, 15, 10, 17};
    TestLotteryCard* card = OpenCard(25, place);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->HasMultiMaskGridCache());
    for (int mask = 0; mask < 25; ++mask) {
        const int at = place[static_cast<size_t>(mask)];
        EXPECT_EQ(card->GridMaskIndex(at / 5, at % 5), mask) << at;
    }
    // 30 × max(100 / 256, 100 / 256) = 11.7 screen pixels.
    EXPECT_NEAR(card->GetBrushRadiusInScreenForMultiMask(), 30.f * 100.f / 256.f, 1e-3f);
}

TEST_F(LotteryCardBaseTest, AStampOnASharedBorderStampsBothCellsAtTheirEdgesAndTheFirstThrowsTheDebris) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    const engine::Rect left = CellRect(card, 11);
    const engine::Rect right = CellRect(card, 12);
    // Halfway between the two facing edges, so the brush reaches both cells even if there is a gap
    // between them.
    const Vector2 p{(left.xMax() + right.xMin()) / 2.f, left.y + left.height / 2.f};
    card->ScrapeAtScreenPosition(p, {1.f, 0.f});
    ASSERT_EQ(card->maskStamps.size(), 2u);
    // The point is brought to the nearest column of each 256-wide mask: the last one, 255, on the
    // left cell and the first one, 0, on the right. Row 128 is the middle of both.
    EXPECT_EQ(card->maskStamps[0], (TestLotteryCard::MaskStamp{11, 255, 128}));
    EXPECT_EQ(card->maskStamps[1], (TestLotteryCard::MaskStamp{12, 0, 128}));
    EXPECT_GT(card->GetMaskProgress(11), 0.f);
    EXPECT_GT(card->GetMaskProgress(12), 0.f);
    // Two cells were scraped by one stamp, yet debris is thrown once, from the cell that was
    // stamped first.
    ASSERT_EQ(card->particleRects.size(), 1u);
    EXPECT_EQ(card->particleRects[0], card->Image(11)->GetGameObject()->GetRectTransform());
    EXPECT_EQ(card->Particles()->ParticleCount(), 1);
}

TEST_F(LotteryCardBaseTest, OutOfReachTheGridFailsAndTheSlowPathClearsNothing) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    const engine::Rect corner = CellRect(card, 0);
    // 40 px off in both directions is about 57 px from the corner, far beyond the brush radius of
    // 11.7.
    const Vector2 far{corner.x - 40.f, corner.yMax() + 40.f};
    EXPECT_FALSE(card->TryScrapeMultiMaskGridAtScreenPosition(far, {1, 0}, card->GetBrushRadiusInScreenForMultiMask()));
    // The grid's refusal hands the point on to the slow path, which must not stamp anything out
    // here either.
    card->ScrapeAtScreenPosition(far, {1, 0});
    EXPECT_TRUE(card->maskStamps.empty());
    for (int i = 0; i < 25; ++i) EXPECT_EQ(card->GetMaskProgress(i), 0.f);
    // The slow path alone stamps the same cell as the grid for a point inside it.
    const Vector2 inside{corner.x + 30.f, corner.y + 60.f};
    card->ScrapeAtScreenPositionSlowPath(inside, {1, 0});
    ASSERT_EQ(card->maskStamps.size(), 1u);
    const TestLotteryCard::MaskStamp slow = card->maskStamps[0];
    // Cleared so that the grid's stamp stands alone and can be compared with the slow one.
    card->maskStamps.clear();
    EXPECT_TRUE(card->TryScrapeMultiMaskGridAtScreenPosition(inside, {1, 0}, 11.7f));
    ASSERT_EQ(card->maskStamps.size(), 1u);
    EXPECT_EQ(card->maskStamps[0], slow);
    // Cells are 100 px wide on a mask of 256: 30 gives 76.8 and 60 gives 153.6, both cut down to
    // whole pixels.
    EXPECT_EQ(slow, (TestLotteryCard::MaskStamp{0, 76, 153}));
}

// ---- uploads -----------------------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, TwentyFiveChangedCellsUploadFourAPassAtMostEvery33Milliseconds) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    Step(3); // any pass of the opening is over
    std::vector<int64_t> count(25);
    for (int i = 0; i < 25; ++i) {
        card->ScrapeAtPositionForMask(i, 128, 128, {1, 0});
        // Counted after the stamp, so an upload made by the stamp itself would not be taken for a
        // pass.
        count[static_cast<size_t>(i)] = card->MaskAt(i)->UploadCount();
    }
    EXPECT_TRUE(card->IsTextureDirty());
    std::vector<std::pair<int64_t, int>> passes; // frame, uploads
    // The limit ends the loop if the card never gets clean; seven passes two frames apart need far
    // fewer than 40.
    for (int frame = 0; frame < 40 && card->IsTextureDirty(); ++frame) {
        Step();
        int sent = 0;
        for (int i = 0; i < 25; ++i) {
            const int64_t now = card->MaskAt(i)->UploadCount();
            sent += static_cast<int>(now - count[static_cast<size_t>(i)]);
            count[static_cast<size_t>(i)] = now;
        }
        if (sent) passes.emplace_back(engine::Time::FrameCount(), sent);
    }
    // Six passes of four and one of the last cell: 6 × 4 + 1 = 25.
    ASSERT_EQ(passes.size(), 7u);
    for (size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].second, i < 6 ? 4 : 1) << i;
        // Frames of 1/60 s: a pass at most every second frame.
        if (i) {
            // Two frames are 33.3 ms, just over the interval, while one frame of 16.7 ms is too
            // soon.
            EXPECT_GE(passes[i].first - passes[i - 1].first, 2);
        }
    }
    EXPECT_FALSE(card->IsTextureDirty());
    EXPECT_EQ(card->UploadSchedule().Cursor(), 7);
}

TEST_F(LotteryCardBaseTest, FiveChangedAreasUploadInOnePass) {
    TestLotteryCard* card = OpenCard(5, {6, 8, 12, 16, 18});
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->HasMultiMaskGridCache()); // only 25-cell cards have the grid
    Step(3);
    for (int i = 0; i < 5; ++i) card->ScrapeAtPositionForMask(i, 100, 100, {1, 0});
    // All five go out in this one step; the limit of four a pass seen with 25 cells does not hold
    // them back.
    Step();
    EXPECT_FALSE(card->IsTextureDirty());
    // The slow path serves a card without a grid.
    const Vector2 c = CellCentre(card, 2);
    card->maskStamps.clear();
    // The ordinary entry point is called here: with no grid to ask, it has to find the cell by the
    // slow path itself.
    card->ScrapeAtScreenPosition(c, {1, 0});
    ASSERT_EQ(card->maskStamps.size(), 1u);
    EXPECT_EQ(card->maskStamps[0].mask, 2);
}

// ---- debris ------------------------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, OneParticleAStampAndAFullSystemIsClearedAtMostEveryHalfSecond) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    engine::ParticleSystem* ps = card->Particles();
    ASSERT_NE(ps, nullptr);
    // 40 frames are 0.67 s, more than the half second between cleans, so the opening's clean no
    // longer holds back the next one.
    Step(40); // well past the opening's clean
    int stampIndex = 0;
    auto stamp = [&] {
        const int i = stampIndex++;
        // Goes through the cells in turn and moves 60 pixels along after every 25 stamps. Scraping
        // a spot again would remove nothing, and each stamp here must find fresh coating to throw
        // debris. The test makes 62 stamps, so x goes no further than 160.
        const scratch::ScrapeInfo info = card->ScrapeAtPositionForMask(i % 25, 40 + (i / 25) * 60, 40, {1, 0});
        ASSERT_GT(info.scrapedPixelCount, 0);
        card->PlayScratchParticleForMask(i % 25, info);
    };
    for (int i = 0; i < 30; ++i) stamp();
    // 30 is the point where the system is full, which the next stamp relies on.
    EXPECT_EQ(ps->ParticleCount(), 30);
    // Long after the opening's clean: a full system is cleared, then the stamp's one particle.
    stamp();
    EXPECT_EQ(ps->ParticleCount(), 1);
    for (int i = 0; i < 29; ++i) stamp();
    ASSERT_EQ(ps->ParticleCount(), 30);
    Step(18); // 0.3 s
    stamp();
    // Full again, but only 0.3 s after the last clear: the system is left as it is and the new
    // particle finds no room.
    EXPECT_EQ(ps->ParticleCount(), 30);
    Step(18); // 0.6 s
    stamp();
    // By now 0.6 s have passed since the clear, so the system is emptied again and holds just this
    // stamp's particle.
    EXPECT_EQ(ps->ParticleCount(), 1);
    // Closing clears it.
    CloseCard();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

// ---- completion --------------------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, ASingleMaskByHandSettlesOnceAt80PercentThenFadesFlashesAndCloses) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    scratch::LotteryMask* mask = card->SingleLotteryMask();
    // Just under the threshold of 0.8, held for three frames to show that waiting does not
    // complete the card.
    SetShare(mask, 799.9f);
    Step(3);
    EXPECT_FALSE(card->IsCompleted());
    SetShare(mask, 800.f);
    Step();
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_EQ(card->settlements, 1);
    int frames = 0;
    // The frame limit keeps a card that never closes from hanging the test.
    while (!card->IsClosing() && frames < 300) {
        Step();
        ++frames;
    }
    // Fade 0.5 s, the background flash without backgrounds 0.4 s, 0.5 s: 1.4 s.
    EXPECT_NEAR(frames / 60.0, 1.4, 0.06);
    EXPECT_EQ(card->settlements, 1); // the check ran every frame meanwhile
    // The test moved only the counters, so the coating must have been removed by the card's own
    // fade.
    EXPECT_EQ(card->SingleMask()->CountCovered(scratch::kCoveredAlpha), 0);
}

TEST_F(LotteryCardBaseTest, ASingleMaskInAutoModeSettlesAt999AndClosesAtOnce) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    card->SetAutoFlag(true);
    // The automatic sweep has a stricter limit than the hand's 0.8: 998.9 of 1000 is not enough,
    // 999 is.
    EXPECT_FLOAT_EQ(card->CompletionThreshold(), 0.999f);
    SetShare(card->SingleLotteryMask(), 998.9f);
    Step(2);
    EXPECT_FALSE(card->IsCompleted());
    SetShare(card->SingleLotteryMask(), 999.f);
    Step();
    EXPECT_TRUE(card->IsCompleted());
    // Settling and closing happen in the same step, unlike by hand, where about 1.4 s of effects
    // come in between.
    EXPECT_TRUE(card->IsClosing());
    // No fade: the coating is as it was.
    EXPECT_EQ(card->SingleMask()->At(256, 256).a, 255);
}

TEST_F(LotteryCardBaseTest, TwentyFiveCellsByHandSettleOnceWhenTwoFinishInTheSameFrame) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    // 23 of 25 cells: each one is completed and cleared alone, but the card must not settle while
    // two are open.
    for (int i = 0; i < 23; ++i) SetShare(card->LotteryMaskAt(i), 800.f);
    Step();
    for (int i = 0; i < 23; ++i) EXPECT_TRUE(card->IsMaskCompleted(i)) << i;
    EXPECT_FALSE(card->IsMaskCompleted(23));
    Step(40); // their fades and clears are over
    EXPECT_EQ(card->settlements, 0);
    EXPECT_EQ(card->MaskAt(0)->CountCovered(scratch::kCoveredAlpha), 0);
    SetShare(card->LotteryMaskAt(23), 850.f);
    // Given in the same frame as cell 23, so both cells can find all the others done at the same
    // time. Without a guard each would settle the card and pay twice.
    SetShare(card->LotteryMaskAt(24), 999.f);
    int frames = 0;
    while (CardOpen() && !card->IsClosing() && frames < 400) {
        Step();
        ++frames;
    }
    EXPECT_EQ(card->paid, 1);
    EXPECT_EQ(card->settlements, 1);
    EXPECT_TRUE(card->IsCompleted());
}

TEST_F(LotteryCardBaseTest, TwentyFiveCellsInAutoModeClearAt999AndSettleAndClose) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->SetAutoFlag(true);
    // One cell is held at 0.998, just short of the limit, so the other 24 can be seen to clear
    // while the card waits.
    for (int i = 0; i < 25; ++i) SetShare(card->LotteryMaskAt(i), i == 7 ? 998.f : 999.f);
    Step();
    EXPECT_FALSE(card->IsMaskCompleted(7));
    EXPECT_TRUE(card->IsMaskCompleted(8));
    EXPECT_EQ(card->MaskAt(8)->CountCovered(scratch::kCoveredAlpha), 0); // cleared at once
    EXPECT_FALSE(card->IsCompleted());
    SetShare(card->LotteryMaskAt(7), 999.f);
    Step();
    EXPECT_TRUE(card->IsCompleted());
    EXPECT_EQ(card->paid, 1);
    EXPECT_TRUE(card->IsClosing());
}

TEST_F(LotteryCardBaseTest, ManyStampsOnACellAskForOneCheckTheNextFrame) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    Step();
    card->maskChecks.clear();
    // 100 stamps on each of two cells, with the places wrapped into the mask. A stamp just marks
    // its cell, so the checks are still empty afterwards.
    for (int k = 0; k < 200; ++k) card->ScrapeAtPositionForMask(k % 2 ? 3 : 17, (k * 7) % 256, (k * 13) % 256, {1, 0});
    EXPECT_TRUE(card->maskChecks.empty());
    Step();
    // Sorted because the order of the two checks is not part of the rule; their number is.
    std::sort(card->maskChecks.begin(), card->maskChecks.end());
    EXPECT_EQ(card->maskChecks, (std::vector<int>{3, 17}));
    Step(2);
    EXPECT_EQ(card->maskChecks.size(), 2u); // nothing more asked
}

TEST_F(LotteryCardBaseTest, AutoModeDoesNotSurviveClosingTheCard) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    card->AutoComplete();
    EXPECT_TRUE(card->IsAutoMode());
    // The sweep has scraped something by now, so the progress of 0 after reopening shows a new
    // mask and not an untouched one.
    Step(5);
    CloseCard();
    card = Reopen();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsAutoMode());
    // No sweep routine may be left over either, or it would go on scraping the new card.
    EXPECT_FALSE(card->AutoScrapeRoutine());
    EXPECT_FLOAT_EQ(card->CompletionThreshold(), 0.8f);
    EXPECT_EQ(card->GetCurrentProgress(), 0.f);
}

// ---- shovel, charm, guarantee, preload, upgrade ------------------------------------------------

TEST_F(LotteryCardBaseTest, TheLastShovelIsSpentOnceWithTheBigBrushAndTheEmptyDialog) {
    GiveShovels(1);
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512, true);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsShovelMode());
    EXPECT_EQ(card->BrushSize(), 300.f);
    EXPECT_FLOAT_EQ(card->ScratchInterval(), 0.005f);
    // The shovel is taken by the opening itself, before anything is scratched.
    EXPECT_EQ(Player()->ShovelCount(), 0);
    Settle();
    EXPECT_EQ(OpenForms("ShovelEmptyDialog"), 1);
    // Every pixel weighs the same with the shovel.
    EXPECT_EQ(card->GetWeightForPixel(0, 0), 1.f);
    // The upgrade does not shrink the shovel's brush.
    FireUpgraded(2);
    // The same event does resize an ordinary card's brush, so the shovel has to take precedence
    // over it here.
    EXPECT_EQ(card->BrushSize(), 300.f);
    Step(30);
    // The count stays at 0 through these frames: the shovel is taken once per opening, not once
    // per frame.
    EXPECT_EQ(Player()->ShovelCount(), 0);

    // The next card has no shovel left: by hand with the upgraded brush.
    CloseCard();
    card = Reopen();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->IsShovelMode());
    EXPECT_EQ(card->BrushSize(), 30.f);
    // By hand the weights are back, and a pixel at the edge counts less than one with the shovel,
    // 0.3 instead of 1.
    EXPECT_FLOAT_EQ(card->GetWeightForPixel(0, 256), 0.3f);
    // Still the one dialog from the first card; opening without a shovel does not bring up
    // another.
    EXPECT_EQ(OpenForms("ShovelEmptyDialog"), 1);
}

TEST_F(LotteryCardBaseTest, ThreeShovelsLastThreeCards) {
    GiveShovels(3);
    TestLotteryCard* card = OpenCard(25);
    ASSERT_NE(card, nullptr);
    // The opening takes the count from 3 to 2. A multi-mask card gets the big brush as well, with
    // a radius of 300 mask pixels.
    EXPECT_EQ(Player()->ShovelCount(), 2);
    EXPECT_EQ(card->BrushRadiusPixels(), 300);
    CloseCard();
    Reopen();
    EXPECT_EQ(Player()->ShovelCount(), 1);
    Settle();
    // One shovel is left, so neither opening counted as the last.
    EXPECT_EQ(OpenForms("ShovelEmptyDialog"), 0);
}

TEST_F(LotteryCardBaseTest, ARedCharmSkipsTheGuaranteeAndGivesTheBestReward) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->HasRedCharm());
    EXPECT_EQ(card->guaranteeChecks, 1);
    EXPECT_FALSE(card->ShouldGiveBestReward());
    // Takes effect at the next opening, because the guarantee is asked for once per opening and
    // not when the reward is read.
    card->guaranteeDue = true;
    CloseCard();
    card = Reopen();
    EXPECT_TRUE(card->IsGuaranteedReward());
    EXPECT_TRUE(card->ShouldGiveBestReward());
    EXPECT_EQ(card->guaranteeChecks, 2);

    GiveRedCharm();
    CloseCard();
    card = Reopen();
    EXPECT_TRUE(card->HasRedCharm());
    EXPECT_FALSE(card->IsGuaranteedReward());
    // With a red charm the best reward is certain anyway, so the guarantee is not consulted and
    // its count stays at 2.
    EXPECT_EQ(card->guaranteeChecks, 2); // not asked
    EXPECT_TRUE(card->ShouldGiveBestReward());
}

TEST_F(LotteryCardBaseTest, ThePreloadOpeningSpendsNoShovelAndLooksAtNoCharm) {
    GiveShovels(2);
    GiveRedCharm();
    auto* bag = shell::UIParams::Create();
    // The flag belongs to this opening's parameters alone; the plain Reopen below is an ordinary
    // opening again.
    bag->Set<bool>("IsPreload", true);
    TestLotteryCard* card = OpenCard(25, {}, bag);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsPreloadOpening());
    EXPECT_FALSE(card->IsShovelMode());
    EXPECT_FALSE(card->HasRedCharm());
    EXPECT_EQ(card->guaranteeChecks, 0);
    EXPECT_EQ(card->BrushSize(), 30.f);
    EXPECT_EQ(Player()->ShovelCount(), 2);
    // The charm is active in the model, so the card's own false above comes from not looking and
    // not from a lack of one.
    EXPECT_TRUE(registry->GetOrCreate<data::LuckyCharmsDataModel>()->HasRedCharm());
    Settle();
    EXPECT_EQ(OpenForms("ShovelEmptyDialog"), 0);
    // The next, ordinary opening does spend one.
    CloseCard();
    card = Reopen();
    EXPECT_FALSE(card->IsPreloadOpening());
    EXPECT_TRUE(card->IsShovelMode());
    EXPECT_EQ(Player()->ShovelCount(), 1);
}

TEST_F(LotteryCardBaseTest, OnlyTheScratchRangeUpgradeResizesTheBrushAtOnce) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->BrushSize(), 30.f);
    auto* upgrades = registry->GetOrCreate<data::UpgradeDataModel>();
    upgrades->Upgrade(static_cast<int>(data::UpgradeType::ScratchRange));
    upgrades->Upgrade(static_cast<int>(data::UpgradeType::ScratchRange));
    // Two upgrades give an effect above 0, which makes a resized brush distinguishable from the
    // basic 30.
    const float effect = upgrades->GetEffectValue(data::UpgradeType::ScratchRange);
    ASSERT_GT(effect, 0.f);
    FireUpgraded(1);
    // The model is already upgraded at this point, so an unfiltered event would have changed the
    // brush here.
    EXPECT_EQ(card->BrushSize(), 30.f);
    FireUpgraded(2);
    EXPECT_FLOAT_EQ(card->BrushSize(), effect + 30.f);
    EXPECT_TRUE(log.Contains("刮擦范围升级！新画笔大小"));
    // Closed, the card hears nothing.
    CloseCard();
    upgrades->Upgrade(static_cast<int>(data::UpgradeType::ScratchRange));
    FireUpgraded(2);
    // The third upgrade comes after the close. The effect was read before it, so this value shows
    // that the brush was not touched again.
    EXPECT_FLOAT_EQ(card->BrushSize(), effect + 30.f);
}

// ---- masks from artwork, the colour sampler, the label -----------------------------------------

TEST_F(LotteryCardBaseTest, AnArtworkMaskKeepsTheArtworksShapeAtTheMaskSize) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    // 1024 × 512, its left half transparent, its right half a colour.
    auto art = std::make_shared<engine::Texture2D>(1024, 512, "Cover");
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
            art->SetPixel(x, y, x < 512 ? engine::Color32{9, 9, 9, 20} : engine::Color32{200, 100, 50, 255});
    card->GenerateMaskFromImageTexture(art);
    scratch::MaskBuffer* mask = card->SingleMask();
    // The artwork is scaled so that its longer side fills the mask: 1024 × 512 is halved to 512 ×
    // 256.
    ASSERT_EQ(mask->Width(), 512);
    ASSERT_EQ(mask->Height(), 256);
    // The image has to be given the new mask's texture, or the screen would go on showing the old
    // coating.
    EXPECT_EQ(card->Image(0)->GetTexture(), mask->Texture());
    // Scale 0.5, offsets 0, dots of half-size 1: source x 512 lands on 256, its dot from 255.
    EXPECT_EQ(mask->At(254, 100).a, 0);
    EXPECT_EQ(mask->At(255, 100), (engine::Color32{200, 100, 50, 255}));
    EXPECT_EQ(mask->At(511, 255).a, 255);
    // Columns 255 to 511 are 257, one more than half because the dot at the border reaches a pixel
    // to the left.
    EXPECT_EQ(mask->CountCovered(scratch::kCoveredAlpha), 257 * 256);
    EXPECT_GT(card->SingleLotteryMask()->Counters().totalWeight, 0.f);

    auto tall = std::make_shared<engine::Texture2D>(300, 600, "Tall");
    tall->Fill({1, 2, 3, 255});
    card->GenerateMaskFromImageTexture(tall);
    // Here the height is the longer side: 300 × 600 becomes 256 × 512, with the proportions kept.
    EXPECT_EQ(card->SingleMask()->Width(), 256);
    EXPECT_EQ(card->SingleMask()->Height(), 512);
}

TEST_F(LotteryCardBaseTest, AnUnreadableArtworkThrowsAfterTwoLogLines) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    auto art = std::make_shared<engine::Texture2D>(64, 64, "Locked");
    // The size stays at 64 × 64 and just the pixel data goes, so the failure comes from reading
    // and not from an empty texture.
    art->Pixels().clear(); // no CPU copy
    log.ExpectError("从纹理生成蒙版失败");
    log.ExpectError("异常详情");
    EXPECT_THROW(card->GenerateMaskFromImageTexture(art), std::runtime_error);
    EXPECT_EQ(log.Count("从纹理生成蒙版失败: ", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("纹理: Locked", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("异常详情: ", engine::LogLevel::Error), 1);
    // A card whose images held no cover can't build the unified mask.
    EXPECT_THROW(card->GenerateUnifiedMask(), std::runtime_error);
    // With a cover it builds from the first one.
    auto cover = std::make_shared<engine::Texture2D>(64, 32, "Cover");
    cover->Fill({10, 20, 30, 255});
    // The null entry comes first on purpose: it has to be skipped and the second cover used.
    card->SetCovers({nullptr, cover});
    card->GenerateUnifiedMask();
    // A small cover is scaled up as well: 64 × 32 times 8 gives 512 × 256.
    EXPECT_EQ(card->SingleMask()->Width(), 512);
    EXPECT_EQ(card->SingleMask()->Height(), 256);
    EXPECT_EQ(card->SingleMask()->At(100, 100), (engine::Color32{10, 20, 30, 255}));
}

TEST_F(LotteryCardBaseTest, TheColourSamplerAveragesTheOpaqueCoverPixelsUnderTheStamp) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    // No covers have been set yet, so this is the fallback colour.
    EXPECT_EQ(card->GetUnderlyingTextureColor(0, 10, 10, 4), ScrapeLotteryUIFormBase::kGreyDebris);
    // A 128 cover on a 256 mask: (5, 5) maps to 2.5 → 2 (half to even), (7, 5) to 3.5 → 4.
    auto cover = std::make_shared<engine::Texture2D>(128, 128, "Cover");
    cover->Fill({0, 0, 0, 0});
    cover->SetPixel(1, 2, {255, 0, 0, 255});
    cover->SetPixel(5, 2, {0, 0, 255, 255});
    cover->SetPixel(2, 2, {0, 255, 0, 20}); // too faint to count
    cover->SetPixel(4, 2, {0, 255, 255, 255});
    card->SetCovers({cover});
    // The brush of 2 mask pixels shrinks to 1 on the cover. Around (2, 2) only the red pixel at
    // (1, 2) is opaque: the one in the middle is too faint and (4, 2) is out of reach.
    EXPECT_EQ(card->GetUnderlyingTextureColor(0, 5, 5, 2), (engine::Color{1, 0, 0, 1}));
    // Around (4, 2): (4, 2) and (5, 2) count; the mean is taken channel by channel.
    const engine::Color mixed = card->GetUnderlyingTextureColor(0, 7, 5, 2);
    EXPECT_FLOAT_EQ(mixed.r, 0.f);
    // Green is (1 + 0) / 2, as the cyan pixel has it and the blue one does not. Both have full
    // blue and no red.
    EXPECT_FLOAT_EQ(mixed.g, 0.5f);
    EXPECT_FLOAT_EQ(mixed.b, 1.f);
    EXPECT_FLOAT_EQ(mixed.a, 1.f);
    // No opaque pixel under the stamp: grey; a mask without a cover: grey.
    EXPECT_EQ(card->GetUnderlyingTextureColor(0, 200, 200, 2), ScrapeLotteryUIFormBase::kGreyDebris);
    EXPECT_EQ(card->GetUnderlyingTextureColor(1, 5, 5, 2), ScrapeLotteryUIFormBase::kGreyDebris);
}

TEST_F(LotteryCardBaseTest, TheLabelShowsTheSingleMasksShareWithOneDecimal) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    auto* text = card->GetTransform()->Find("Progress")->GetGameObject()->GetComponent<engine::Text>();
    card->UpdateProgressDisplay();
    EXPECT_EQ(text->GetText(), "0.0%");
    SetShare(card->SingleLotteryMask(), 425.f);
    card->UpdateProgressDisplay();
    EXPECT_EQ(text->GetText(), "42.5%");
    // More scraped than there is in total: the share is capped, so the label never shows 150.0%.
    SetShare(card->SingleLotteryMask(), 1500.f);
    card->UpdateProgressDisplay();
    EXPECT_EQ(text->GetText(), "100.0%");
}

// ---- more of the base's life -------------------------------------------------------------------

TEST_F(LotteryCardBaseTest, TheSweepOfASingleMaskCardStampsOnceAFrameHoweverLongTheFrame) {
    TestLotteryCard* card = OpenCard(0, {}, nullptr, 512);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->generateCalls, 1); // one mask per opening
    card->AutoComplete();
    // AutoComplete makes the first stamp within the call, before any frame has passed; the five
    // frames below add five more.
    ASSERT_EQ(card->sweepStamps.size(), 1u);
    // Frames of 0.1 s hold 19 pauses of 0.00525 s each: still one stamp a frame.
    Step(5, 0.1);
    ASSERT_EQ(card->sweepStamps.size(), 6u);
    for (size_t i = 1; i < card->sweepStamps.size(); ++i) {
        EXPECT_EQ(card->sweepStamps[i].frame - card->sweepStamps[i - 1].frame, 1);
        // The sweep moves 15 pixels at a time along the mask's last row. Long frames slow it down
        // instead of leaving gaps or bunching stamps together.
        EXPECT_EQ(card->sweepStamps[i].x - card->sweepStamps[i - 1].x, 15);
        EXPECT_EQ(card->sweepStamps[i].y, 511);
    }
    card->StopAutoMode();
}

TEST_F(LotteryCardBaseTest, ClosingRunsOneMoreUploadPassWhichStillKeepsItsInterval) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    Step(3);
    // Long after the last pass: the close sends the changed cell.
    const int64_t before = card->MaskAt(0)->UploadCount();
    card->ScrapeAtPositionForMask(0, 128, 128, {1, 0});
    CloseCard();
    // Read after the close: the waiting change was sent on the way out and nothing is left dirty.
    EXPECT_EQ(card->MaskAt(0)->UploadCount(), before + 1);
    EXPECT_FALSE(card->IsTextureDirty());

    card = Reopen();
    ASSERT_NE(card, nullptr);
    Step(3);
    for (int i = 0; i < 6; ++i) card->ScrapeAtPositionForMask(i, 128, 128, {1, 0});
    Step(); // the pass sends 0–3
    // A pass takes four cells, so cells 4 and 5 are still waiting when the card is closed.
    const int64_t waiting = card->MaskAt(5)->UploadCount();
    Step(); // 17 ms later: too soon for a pass
    CloseCard();
    // The closing pass comes too soon after the last one and sends nothing; the interval is not
    // waived for a close.
    EXPECT_EQ(card->MaskAt(5)->UploadCount(), waiting);
}

namespace {
// A stand-in top bar that implements the charm row.
class FakeCharmBar final : public shell::UIFormBase, public scratch::ILuckyCharmBar {
public:
    FakeCharmBar() = default;
    FakeCharmBar(const FakeCharmBar&) = default;
    void CleanupExpiredCharmItems() override { calls.push_back("cleanup"); }
    void RefreshLuckyCharmItems() override { calls.push_back("refresh"); }
    // Both methods write to one list, so the test can check their order as well as their number.
    std::vector<std::string> calls;
};
} // namespace

TEST_F(LotteryCardBaseTest, TheLoadedTopBarTidiesThenRedrawsItsCharmItems) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    card->RefreshTopbarLuckyCharmItems(); // no top bar: nothing
    // The type is registered under the name the prefab uses before that prefab is opened, so the
    // form can be built with this class.
    engine::ComponentRegistry::Register<FakeCharmBar>("FakeCharmBar");
    assets.Write("Prefabs/UI/Topbar.prefab", forms_test::PlainForm("Topbar", "FakeCharmBar"));
    const int bar = Open(shell::UIViews::Topbar);
    Settle();
    auto* topbar = dynamic_cast<FakeCharmBar*>(Form(bar));
    ASSERT_NE(topbar, nullptr);
    card->RefreshTopbarLuckyCharmItems();
    // Expired charms are removed first, then the rest are drawn; the other way round they would be
    // drawn once more.
    EXPECT_EQ(topbar->calls, (std::vector<std::string>{"cleanup", "refresh"}));
}

TEST_F(LotteryCardBaseTest, ACellsFlashDimsBrightensAndRestoresItsPictureWithTheCompletedSound) {
    TestLotteryCard* card = OpenCard(25, {}, nullptr, 256, false, true);
    ASSERT_NE(card, nullptr);
    engine::Image* back = card->backgrounds[3];
    ASSERT_NE(back, nullptr);
    // Kept before the flash starts, since dimming, brightening and restoring are all measured
    // against it.
    const engine::Color rest = back->GetColor();
    card->StartRoutine(card->FlashBackground(3));
    EXPECT_EQ(audio.Count(shell::MusicNames::completed), 1);
    Step(6); // 0.1 s: dimmed to alpha × 0.3
    EXPECT_NEAR(back->GetColor().a, rest.a * 0.3f, 0.02f);
    Step(12); // 0.3 s: brightened to alpha × 1.5
    // The alpha is limited to 1: a picture that rests at full alpha cannot get brighter, as 1 ×
    // 1.5 is cut back to 1.
    EXPECT_NEAR(back->GetColor().a, std::min(rest.a * 1.5f, 1.f), 0.02f);
    Step(12); // past 0.45 s: back at rest
    // An exact comparison: the flash must put the stored colour back, not end near it.
    EXPECT_EQ(back->GetColor(), rest);
    // Without a picture: nothing plays.
    card->backgrounds[4] = nullptr;
    card->StartRoutine(card->FlashBackground(4));
    // The count is still 1 from the first flash, so the missing picture stopped this one before
    // its sound.
    EXPECT_EQ(audio.Count(shell::MusicNames::completed), 1);
    EXPECT_TRUE(log.Contains("FlashBackground: 蒙版 4 的底板图片为 null"));
}

TEST_F(LotteryCardBaseTest, TheGridFollowsACardThatMovedAfterItOpened) {
    TestLotteryCard* card = OpenCard();
    ASSERT_NE(card, nullptr);
    engine::Transform* cells = card->GetTransform()->Find("Cells");
    // Moves the whole grid at once, by more than a cell's width, so rectangles from the opening
    // would point to the wrong cells.
    cells->SetLocalPosition(cells->GetLocalPosition() + engine::Vector3{300.f, -40.f, 0.f});
    const engine::Rect moved = CellRect(card, 12);
    EXPECT_NE(card->MultiMaskScreenRects()[12], moved); // as it was at the opening
    const Vector2 c{moved.x + 50.f, moved.y + 50.f};
    PointerDown(c);
    Step();
    // The press renewed the stored rectangles, before the first stamp of the stroke needs them.
    EXPECT_EQ(card->MultiMaskScreenRects()[12], moved);
    PointerMove(c + Vector2{5.f, 0.f});
    Step();
    ASSERT_FALSE(card->maskStamps.empty());
    // The stroke stays near the middle of cell 12 in its new place, so another index would mean
    // that old rectangles were used.
    for (const auto& s : card->maskStamps) EXPECT_EQ(s.mask, 12);
    PointerUp(c);
    Step();
}
