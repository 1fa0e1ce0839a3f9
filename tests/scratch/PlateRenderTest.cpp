// The plate washing form as the player sees it: a dirty plate, then the same plate after a few
// strokes over its left half, drawn by the software renderer and saved as PNG.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/models/GameRandom.h"
#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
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
#include "scratch/ScrapePlateUIForm.h"
#include "scratch/ScratchTypes.h"
#include "scratch/mask/AlphaThreshold.h"
#include "shell/ShellTypes.h"
#include "shell/params/UIParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/StartupTypes.h"
#include "support/FormsTestSupport.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"

namespace {

// The test works out the plate's centre from this size: (960, 510), with y growing upwards.
constexpr int kW = 1920;
constexpr int kH = 1080;

class PlateRenderTest : public testing_support::HeadlessScreenTest {
protected:
    PlateRenderTest() : HeadlessScreenTest(kW, kH) {}
    // The test draws on GameRandom through static calls, so the fixture hands back a null source
    // when it goes, even if an assertion ended the test early.
    ~PlateRenderTest() override { data::GameRandom::SetSource(nullptr); }

    // The order matters: types are registered and the prefab cache emptied before anything is
    // opened, the components hang under one root, and both tables are loaded before the UI groups
    // are added. The test calls this only after checking that the screen started.
    void Build() {
        startup::RegisterStartupTypes();
        framework::RegisterFrameworkTypes();
        shell::RegisterShellTypes();
        scratch::RegisterScratchTypes();
        engine::PrefabLoader::ClearCache();
        engine::GameObject* root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        auto* tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        framework_test::AddOnChild<shell::VariablePoolComponent>(root, "VariablePool");
        ui = forms_test::AddGameUI(root);
        forms_test::AddWarmBackdrop();
        data::DataTableExtension::LoadDataTable(*tables, "UITable", "", false, nullptr);
        data::DataTableExtension::LoadDataTable(*tables, "UIGroupTable", "", false, nullptr);
        forms_test::AddGameUIGroups(*ui);
        Frames(1);
    }

    // Writes the picture for a person to look at and returns a separate capture for the pixel
    // checks. A failed save is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::unique_ptr<engine::Texture2D> Save(const std::string& file) {
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "scratch-render";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }
    // Each event gets a frame of its own, so a stroke reaches the form as separate moves and not
    // as one batch.
    void Pointer(engine::InputEvent::Type type, engine::Vector2 p) {
        E().Input().Push(engine::InputEvent::Pointer(type, p));
        Frames(1);
    }

    // Null until Build has run.
    framework::UIComponent* ui = nullptr;
};

// Pixels of a region that differ clearly between two frames.
int Changed(const engine::Texture2D& a, const engine::Texture2D& b, engine::Rect r) {
    int n = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            // The channels are summed and alpha is ignored. A shift of 8 in each channel gives 24
            // and does not count; 9, 8 and 8 give 25 and do.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++n;
        }
    return n;
}

// Near white with a cool lean: the darkest colour accepted is (226, 231, 236), so a neutral grey
// of 230 already fails on green.
bool IsPorcelain(engine::Color32 c) {
    return c.r > 225 && c.g > 230 && c.b > 235;
}

} // namespace

TEST_F(PlateRenderTest, APlateHalfWashedByStrokes) {
    ASSERT_TRUE(started) << SDL_GetError();
    Build();
    // A fixed seed, set before the form opens, keeps the random draws the same from run to run.
    data::GameRandom::Seed(20240611);
    auto* bag = shell::UIParams::Create();
    bag->Set<int32_t>("PlateId", 7);
    bag->Set<int32_t>("TotalCleaned", 9); // a later plate: several stains
    int serial = shell::UIExtension::OpenUIForm(ui, shell::UIViews::ScrapePlateUIForm, bag);
    Frames(3);
    auto* form = dynamic_cast<scratch::ScrapePlateUIForm*>(ui->GetUIForm(serial)->Logic());
    ASSERT_NE(form, nullptr);
    Frames(40); // the dirt, and the plate's grow-in
    ASSERT_TRUE(form->IsDirtReady());
    ASSERT_TRUE(form->Interactable());
    auto dirty = Save("plate-dirty.png");

    // The dirt layer: 600 wide, centred 30 below the screen's middle.
    const engine::Vector2 c{kW * 0.5f, kH * 0.5f - 30.f};
    const float half = 300.f;
    scratch::MaskBuffer* mask = form->Mask();
    // Works in mask pixels, not screen units, and looks at every fourth column and row, so the
    // result is about a sixteenth of the real count. Columns 0 to 900 give at most 225 × 512 =
    // 115200 samples. The calls below leave out columns 900 to 1099, around the middle, where the
    // strokes end.
    auto coveredIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 2048; y += 4)
            for (int x = x0; x < x1; x += 4) n += mask->At(x, y).a >= scratch::kCoveredAlpha;
        return n;
    };
    const int leftBefore = coveredIn(0, 900), rightBefore = coveredIn(1100, 2048);
    ASSERT_GT(leftBefore, 2000);
    // With no dirt on the right, the later check that its count is unchanged would pass without
    // proving anything.
    ASSERT_GT(rightBefore, 2000);

    // Back and forth over the left half, a row of strokes from top to bottom.
    Pointer(engine::InputEvent::Type::PointerDown, {c.x - half, c.y + half});
    bool right = true;
    // From 810 down to 210 in steps of 40 makes 16 rows of 9 moves, all with the pointer held
    // down.
    for (float y = c.y + half; y >= c.y - half; y -= 40.f) {
        for (int i = 0; i <= 8; ++i) {
            float t = static_cast<float>(i) / 8.f;
            // Rightward strokes run from x 660 to 920 and leftward ones back again, in steps of
            // 32.5. Each row starts on the side where the last one ended, so the drag between rows
            // is a short vertical one and never crosses the plate.
            float x = right ? c.x - half + t * (half - 40.f) : c.x - 40.f - t * (half - 40.f);
            Pointer(engine::InputEvent::Type::PointerMove, {x, y});
        }
        right = !right;
    }
    // The sixteenth row runs leftwards, so the release is at the point where the last move ended.
    Pointer(engine::InputEvent::Type::PointerUp, {c.x - half, c.y - half});
    Frames(2);
    auto washed = Save("plate-half-washed.png");
    ASSERT_TRUE(dirty && washed);

    // The left half is clean, the right half untouched.
    EXPECT_LT(coveredIn(0, 900), leftBefore / 50);
    EXPECT_EQ(coveredIn(1100, 2048), rightBefore);
    // Both areas are 180 × 560 and keep away from the edges: the left one spans x 680 to 860, well
    // short of the stroke ends at 920, and the right one 1060 to 1240.
    const engine::Rect leftArea{c.x - half + 20, c.y - half + 20, half - 120, 2 * half - 40};
    const engine::Rect rightArea{c.x + 100, c.y - half + 20, half - 120, 2 * half - 40};
    EXPECT_GT(Changed(*dirty, *washed, leftArea), 3000);
    EXPECT_EQ(Changed(*dirty, *washed, rightArea), 0);
    EXPECT_GT(CountPixels(*washed, leftArea, IsPorcelain), CountPixels(*dirty, leftArea, IsPorcelain) + 3000);

    // The label tells how far the washing has come.
    auto* label = form->GetTransform()->Find("Progress/Value")->GetGameObject()->GetComponent<engine::Text>();
    const std::string text = label->GetText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '%');
    // std::stof stops at the percent sign. A label rounded to one decimal can be off by 0.05,
    // which the tolerance of 0.06 lets through.
    const float shown = std::stof(text);
    EXPECT_NEAR(shown, form->ErasedShare() * 100.f, 0.06f);
    // Wide bounds on purpose: about half the dirt is gone, but the exact share depends on where
    // the stains fell.
    EXPECT_GT(shown, 15.f);
    EXPECT_LT(shown, 85.f);
    EXPECT_FALSE(form->IsCompleted());
}
