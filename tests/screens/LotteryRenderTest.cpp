// The lottery cards as the player sees them, drawn by the software renderer and saved as PNG:
// each card fresh, then half scratched by injected strokes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "data/models/GameRandom.h"
#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "scratch/ScratchTypes.h"
#include "screens/lottery/GreenLotteryUIForm.h"
#include "screens/lottery/LotteryPrizes.h"
#include "screens/lottery/LotteryTypes.h"
#include "screens/lottery/RedLotteryUIForm.h"
#include "screens/lottery/YellowLotteryUIForm.h"
#include "shell/ShellTypes.h"
#include "shell/params/UIParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/StartupTypes.h"
#include "support/FormsTestSupport.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"

namespace {

// Draws the three lottery cards at a fixed screen size, scratches part of each with injected
// pointer events and compares the frames before and after. Each test builds the framework, seeds
// the random source, opens its card and saves a fresh picture, then rubs and saves a second one. A
// scratched region must have changed and an untouched one must match to within a small colour
// tolerance. Seeding comes before the opening because the card's contents are drawn then, and the
// region positions are tied to this screen size and the cards' layout.
constexpr int kW = 1920;
constexpr int kH = 1080;

class LotteryRenderTest : public testing_support::HeadlessScreenTest {
protected:
    LotteryRenderTest() : HeadlessScreenTest(kW, kH) {}
    // The seeded source is global, so it is reset here and does not leak into later tests.
    ~LotteryRenderTest() override { data::GameRandom::SetSource(nullptr); }

    // Kept out of the constructor so that a test can first assert that the screen started; nothing
    // here checks for that itself.
    void Build() {
        startup::RegisterStartupTypes();
        framework::RegisterFrameworkTypes();
        shell::RegisterShellTypes();
        scratch::RegisterScratchTypes();
        screens::RegisterLotteryTypes();
        engine::PrefabLoader::ClearCache();
        engine::GameObject* root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        framework_test::AddOnChild<shell::VariablePoolComponent>(root, "VariablePool");
        ui = forms_test::AddGameUI(root);
        forms_test::AddWarmBackdrop();
        for (const char* name :
             {"UITable", "UIGroupTable", "RedLotteryDataTable", "YellowLotteryDataTable", "GreenLotteryDataTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        // Needs UIGroupTable, so it follows the loading loop.
        forms_test::AddGameUIGroups(*ui);
        Frames(1);
    }

    template <class T> T* Open(shell::UIViews view) {
        const int serial = shell::UIExtension::OpenUIForm(ui, view, shell::UIParams::Create());
        // Polls for at most 60 frames while the form loads. Null means that it did not arrive or
        // that its logic is not a T.
        for (int i = 0; i < 60 && !ui->GetUIForm(serial); ++i) Frames(1);
        framework::UIForm* form = ui->GetUIForm(serial);
        if (!form) return nullptr;
        Frames(30); // pictures arrive, the grow-in ends
        return dynamic_cast<T*>(form->Logic());
    }

    std::unique_ptr<engine::Texture2D> Save(const std::string& file) {
        // The output folder is looked up once per test and then reused for its other pictures.
        if (m_Dir.empty()) m_Dir = testing_support::TestOutputDir();
        EXPECT_TRUE(platform.SaveScreenshot((m_Dir / file).string()));
        return platform.CaptureFrame();
    }
    void Pointer(engine::InputEvent::Type type, engine::Vector2 p) {
        E().Input().Push(engine::InputEvent::Pointer(type, p));
        // One frame per event, so the card handles each position by itself, as it would a real
        // drag.
        Frames(1);
    }
    // Rubs back and forth over a box: lines `gap` apart from the top, in segments of `seg`.
    void Rub(engine::Rect box, float gap, float seg) {
        Pointer(engine::InputEvent::Type::PointerDown, {box.xMin(), box.yMax()});
        bool right = true;
        // Neighbouring lines run in opposite directions, so the pointer steps straight down
        // between them instead of cutting back across the box. It stays pressed throughout, making
        // the rub a single stroke. The box needs a positive width and gap: no width would divide
        // by zero below, and no gap would not end the loop.
        for (float y = box.yMax(); y >= box.yMin(); y -= gap) {
            // Rounded up so that a step is no longer than seg: a width of 776 with seg 90 gives 9
            // steps, hence 10 moves per line.
            const int n = static_cast<int>(std::ceil(box.width / seg));
            for (int i = 0; i <= n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                Pointer(engine::InputEvent::Type::PointerMove,
                        {right ? box.xMin() + t * box.width : box.xMax() - t * box.width, y});
            }
            right = !right;
        }
        Pointer(engine::InputEvent::Type::PointerUp, {box.xMin(), box.yMin()});
    }

    framework::UIComponent* ui = nullptr;
    framework::DataTableComponent* tables = nullptr;

private:
    std::filesystem::path m_Dir;
};

// Pixels of a region that differ clearly between two frames.
int Changed(const engine::Texture2D& a, const engine::Texture2D& b, engine::Rect r) {
    int n = 0;
    // The upper bounds are exclusive and the region is not clipped, so it must lie inside both
    // frames.
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // Summing the channels ignores slight shading: a shift of 8 in each gives 24 and does
            // not count, 9, 8 and 8 does.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++n;
        }
    return n;
}

bool IsCoating(engine::Color32 c) {
    // Accepts each channel from 123 to 133, a narrow band around the coating's mid grey.
    return std::abs(c.r - 128) < 6 && std::abs(c.g - 128) < 6 && std::abs(c.b - 128) < 6;
}

TEST_F(LotteryRenderTest, ARedCardHalfScratched) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    data::GameRandom::Seed(20261226);
    auto* card = Open<screens::RedLotteryUIForm>(shell::UIViews::RedLotteryUIForm);
    ASSERT_NE(card, nullptr);
    auto fresh = Save("red-fresh.png");

    // Cell (row, col) is 164 apart, its coating 138 wide, centred on the board.
    auto cellCentre = [](int row, int col) {
        // Row 0 is at the top while y grows upwards, hence 2 - row. Cell (0, 0) is centred at
        // (382, 796) and cell (4, 4) at (1038, 140).
        return engine::Vector2{kW * 0.5f - 250.f + (col - 2) * 164.f, kH * 0.5f - 72.f + (2 - row) * 164.f};
    };
    const engine::Vector2 topLeft = cellCentre(0, 0);
    const engine::Vector2 rowTwo = cellCentre(2, 1);
    // The top two rows whole, then the first two cells of the middle row.
    Rub({topLeft.x - 60.f, cellCentre(1, 0).y - 60.f, 4 * 164.f + 120.f, 164.f + 120.f}, 8.f, 90.f);
    Rub({topLeft.x - 60.f, rowTwo.y - 60.f, 164.f + 120.f, 120.f}, 8.f, 90.f);
    // A stroke over the middle of the grid throws up debris (drawn by the game's UI camera, not by
    // this screen's overlay canvas).
    const engine::Vector2 middle = cellCentre(3, 2);
    Pointer(engine::InputEvent::Type::PointerDown, {middle.x - 60.f, middle.y});
    for (int i = 1; i <= 6; ++i)
        Pointer(engine::InputEvent::Type::PointerMove, {middle.x - 60.f + 20.f * i, middle.y + 3.f * i});
    // Saved and counted with the pointer still down, because the debris may be gone after the 60
    // frames that follow the release.
    Save("red-scratching.png");
    auto* debris =
        card->GetTransform()->Find("ScratchParticle")->GetGameObject()->GetComponent<engine::ParticleSystem>();
    EXPECT_GT(debris->ParticleCount(), 0);
    Pointer(engine::InputEvent::Type::PointerUp, {middle.x + 60.f, middle.y});
    Frames(60); // the opened cells fade and glow
    auto half = Save("red-half-scratched.png");
    ASSERT_TRUE(fresh && half);

    // Ten cells from the first rub and two from the second give the lower bound. The stroke
    // through cell (3, 2) may or may not open that one, so the count is not fixed.
    EXPECT_GE(card->UnlockedCount(), 12);
    EXPECT_LT(card->UnlockedCount(), 25);
    EXPECT_FALSE(card->IsCompleted());
    const engine::Vector2 untouched = cellCentre(4, 4);
    const engine::Rect bottomRight{untouched.x - 60.f, untouched.y - 60.f, 120.f, 120.f};
    const engine::Rect firstCell{topLeft.x - 60.f, topLeft.y - 60.f, 120.f, 120.f};
    // The region of 120 by 120 holds 14,400 pixels: nearly all are coating on the fresh card, and
    // under 600 may remain afterwards.
    EXPECT_GT(CountPixels(*fresh, firstCell, IsCoating), 12000);
    EXPECT_LT(CountPixels(*half, firstCell, IsCoating), 600);
    EXPECT_EQ(Changed(*fresh, *half, bottomRight), 0);
    EXPECT_GT(Changed(*fresh, *half, firstCell), 3000);
}

TEST_F(LotteryRenderTest, AYellowCardHalfScratched) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    data::GameRandom::Seed(7);
    auto* card = Open<screens::YellowLotteryUIForm>(shell::UIViews::YellowLotteryUIForm);
    ASSERT_NE(card, nullptr);
    auto fresh = Save("yellow-fresh.png");

    auto areaCentre = [](float x, float y) { return engine::Vector2{kW * 0.5f - 250.f + x, kH * 0.5f - 68.f + y}; };
    const engine::Vector2 first = areaCentre(-330.f, 178.f);
    const engine::Vector2 second = areaCentre(0.f, 178.f);
    const engine::Vector2 third = areaCentre(330.f, 178.f);
    const engine::Vector2 last = areaCentre(165.f, -212.f);
    // The first area whole, then the left half of the second.
    Rub({first.x - 110.f, first.y - 110.f, 220.f, 220.f}, 10.f, 80.f);
    // Stops 10 short of the area's centre, so the brush clears enough to register progress but not
    // enough to unlock it.
    Rub({second.x - 120.f, second.y - 110.f, 110.f, 220.f}, 10.f, 80.f);
    Frames(60);
    auto half = Save("yellow-half-scratched.png");
    ASSERT_TRUE(fresh && half);

    EXPECT_TRUE(card->IsUnlocked(0));
    EXPECT_FALSE(card->IsUnlocked(1));
    EXPECT_GT(card->GetMaskProgress(1), 0.05f);
    EXPECT_FALSE(card->IsCompleted());
    const engine::Rect untouched{last.x - 100.f, last.y - 100.f, 200.f, 200.f};
    EXPECT_EQ(Changed(*fresh, *half, untouched), 0);
    EXPECT_GT(Changed(*fresh, *half, {first.x - 100.f, first.y - 100.f, 200.f, 200.f}), 8000);
    // The third area is next to the half-rubbed one, so this also shows that the strokes did not
    // spill over.
    EXPECT_EQ(Changed(*fresh, *half, {third.x - 100.f, third.y - 100.f, 200.f, 200.f}), 0);
    // Each area's label tells its share.
    auto* label =
        card->GetTransform()->Find("Card/Board/Area1/Label/Value")->GetGameObject()->GetComponent<engine::Text>();
    // Compared through the same formatter with the current progress, so the check does not depend
    // on the exact share the brush cleared.
    EXPECT_EQ(label->GetText(), screens::LotteryPrizes::ProgressLabel(card->GetMaskProgress(1)));
}

TEST_F(LotteryRenderTest, AGreenCardHalfScratched) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    data::GameRandom::Seed(3);
    auto* card = Open<screens::GreenLotteryUIForm>(shell::UIViews::GreenLotteryUIForm);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->CurrentLotteryData(), nullptr);
    auto fresh = Save("green-fresh.png");

    const engine::Vector2 c{kW * 0.5f - 250.f, kH * 0.5f - 68.f};
    // The left half of the coating's middle.
    Rub({c.x - 250.f, c.y - 150.f, 250.f, 300.f}, 10.f, 80.f);
    Frames(10);
    auto half = Save("green-half-scratched.png");
    ASSERT_TRUE(fresh && half);

    EXPECT_FALSE(card->IsCompleted());
    EXPECT_GT(card->GetCurrentProgress(), 0.1f);
    EXPECT_GT(Changed(*fresh, *half, {c.x - 240.f, c.y - 140.f, 230.f, 280.f}), 20000);
    // Starts 60 right of the centre to leave room for the brush's reach beyond the rubbed box.
    EXPECT_EQ(Changed(*fresh, *half, {c.x + 60.f, c.y - 140.f, 180.f, 280.f}), 0);
}

} // namespace
