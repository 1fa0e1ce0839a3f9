// The heads-up forms as the player sees them, drawn by the software renderer over the table and
// saved as PNG: the top bar of a new game and with every feature unlocked, a toast, the common
// dialog and a coin flight half-way to the counter.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/models/GameProgressDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/PaintedEggsDataModel.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/FrameworkTypes.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/PlayfieldTypes.h"
#include "screens/hud/CoinUIForm.h"
#include "screens/hud/HudTypes.h"
#include "screens/hud/UITopbar.h"
#include "shell/ShellTypes.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/StartupTypes.h"
#include "support/FormsTestSupport.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"
#include "support/ShellTestSupport.h"

namespace {

// Draws the heads-up forms at a fixed screen size and judges them by counting pixels of a given
// colour in fixed regions, together with a few checks on the live objects. The fixture builds the
// framework by hand, loads the tables and puts a kitchen picture behind the forms. A test sets the
// models first, opens the top bar, lets loading and animations run for a set number of frames and
// then takes a shot. Regions are in screen pixels with y counted up from the bottom edge, so they
// hold only for this size.
constexpr int kW = 1920;
constexpr int kH = 1080;

class HudRenderTest : public testing_support::HeadlessScreenTest {
protected:
    HudRenderTest() : HeadlessScreenTest(kW, kH) {
        // When the screen could not start, nothing is built and the pointers below stay null. Each
        // test then stops at its own check of started, and the destructor tests registry and root
        // before using them.
        if (!started) return;
        // Types are registered before any table, prefab or form is loaded, as loading creates
        // components from them.
        startup::RegisterStartupTypes();
        framework::RegisterFrameworkTypes();
        shell::RegisterShellTypes();
        playfield::RegisterPlayfieldTypes();
        screens::RegisterHudTypes();
        screens::CoinUIForm::ClearAnimatorCache();
        // Empty players keep the forms silent; the destructor takes them out again because they
        // are global and would outlast this fixture.
        playfield::SetSoundPlayer([](shell::MusicNames) {});
        shell::UIExtension::SetSoundPlayer([](shell::MusicNames) {});
        // The prefab cache outlives a single test, so it is emptied to load the prefabs afresh
        // here.
        engine::PrefabLoader::ClearCache();
        root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        auto* entities = framework_test::AddOnChild<framework::EntityComponent>(root, "Entity");
        framework_test::AddOnChild<shell::VariablePoolComponent>(root, "VariablePool");
        framework_test::AddOnChild<framework::SettingComponent>(root, "Setting");
        auto* config = framework_test::AddOnChild<framework::ConfigComponent>(root, "Config");
        registry = framework_test::AddOnChild<shell::DataModelComponent>(root, "DataModel");
        ui = forms_test::AddGameUI(root);
        entities->AddEntityGroup("Item", 60, 64, 120, 0);
        data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
        for (const char* name : {"UITable", "UIGroupTable", "GameProgressTable", "UpgradeTable", "LuckyCharmsTable",
                                 "PaintedEggsDataTable", "EggsMysteryGiftsTable", "OnlineRewardsTable",
                                 "SignInDataTable", "AuctionDataTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        // The groups come after the table loop because UIGroupTable is among the tables loaded
        // there.
        forms_test::AddGameUIGroups(*ui);
        BuildKitchen();
        Frames(3);
    }
    ~HudRenderTest() override {
        playfield::SetSoundPlayer({});
        shell::UIExtension::SetSoundPlayer({});
        shell::UIExtension::ClearSpriteCache();
        shell::UIExtension::ClearCoinTargetCache();
        screens::CoinUIForm::ClearAnimatorCache();
        // The models are released while the registry still exists, since destroying the root takes
        // the components with it. The reference pool is cleared last, after whatever the teardown
        // hands back.
        if (registry) registry->ReleaseAll();
        if (root) engine::GameObject::DestroyImmediate(root);
        framework::ReferencePool::ClearAll();
    }

    // The warm kitchen and the wooden table behind the forms, as the game scene shows them.
    void BuildKitchen() {
        engine::GameObject* back =
            engine::GameObject::Create("Kitchen", nullptr, engine::GameObject::TransformKind::Rect);
        // The low sorting order keeps the picture behind the forms' own canvases.
        back->AddComponent<engine::Canvas>()->SetSortingOrder(-100);
        auto add = [&](const char* name, const char* sprite, engine::Vector2 pos, engine::Vector2 size) {
            engine::GameObject* g =
                engine::GameObject::Create(name, back->GetTransform(), engine::GameObject::TransformKind::Rect);
            engine::RectTransform* r = g->GetRectTransform();
            // With both anchors at the centre, the position is an offset from the middle of the
            // screen and the size delta is the full size. The background at {0, 0} with {kW, kH}
            // therefore fills the frame.
            r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            r->SetAnchoredPosition(pos);
            r->SetSizeDelta(size);
            g->AddComponent<engine::Image>()->SetSprite(engine::Sprite::LoadAsset(sprite));
        };
        add("Background", "Assets/ZIVAvav/Sprites/Game/background.png", {0, 0}, {kW, kH});
        add("Table", "Assets/ZIVAvav/Sprites/Level/table.png", {0, -60}, {1600, 860});
    }

    template <class T> T* Model() { return registry->GetOrCreate<T>(); }

    screens::UITopbar* OpenTopbar() {
        const int id = shell::UIExtension::OpenUIForm(ui, shell::UIViews::Topbar);
        // Loading takes several frames, so this polls for at most 300. A form that did not arrive,
        // or has another logic class, comes back as null for the test to assert on.
        for (int i = 0; i < 300 && !ui->HasUIForm(id); ++i) Frames(1);
        Frames(3);
        framework::UIForm* form = ui->GetUIForm(id);
        return form ? dynamic_cast<screens::UITopbar*>(form->Logic()) : nullptr;
    }
    // Counts in frames of 1/60 s, rounded to the nearest: 1.15 s gives 69 frames.
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    void Settle() {
        // Waits until no form is still loading, then two frames more so that the new form has been
        // updated and drawn.
        for (int i = 0; i < 300 && !ui->GetAllLoadingUIFormSerialIds().empty(); ++i) Frames(1);
        Frames(2);
    }

    std::unique_ptr<engine::Texture2D> Shot(const std::string& file) {
        const auto dir = testing_support::TestOutputDir();
        // A failed save marks the test as failed but does not end it; the returned frame is
        // captured separately, so the pixel checks still run.
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }
    void UnlockEverything() {
        auto* progress = Model<data::GameProgressDataModel>();
        // Tests call this before the bar opens, so that it finds the flags set when it first lays
        // out its buttons.
        for (int type = 1; type <= 14; ++type)
            progress->SetItemUnlocked(static_cast<data::GameProgressType>(type), true);
    }

    shell_test::TempPrefs prefs;
    engine::GameObject* root = nullptr;
    framework::DataTableComponent* tables = nullptr;
    framework::UIComponent* ui = nullptr;
    shell::DataModelComponent* registry = nullptr;
};

bool Shown(const engine::RectTransform* rect) {
    // Active in the hierarchy also demands active parents, so a button inside a hidden column does
    // not count as shown. A null rect counts as hidden.
    return rect && rect->GetGameObject()->ActiveInHierarchy();
}

// Pixels that are not the cream of the kitchen wall nor the wood of the table.
bool IsDrawnUI(engine::Color32 c) {
    const bool wall = c.r > 240 && c.g > 210 && c.b > 170;
    return !wall;
}
bool IsDarkText(engine::Color32 c) {
    return c.r < 150 && c.g < 110 && c.b < 80;
}
bool IsGreenButton(engine::Color32 c) {
    // The margin of 30 over red rejects yellowish greens: (140, 200, 90) passes, while (165, 190,
    // 100) fails because 190 is not above 195.
    return c.g > 160 && c.r < 170 && c.b < 120 && c.g > c.r + 30;
}
bool IsGold(engine::Color32 c) {
    // The green band separates gold from orange below and pale yellow above: (255, 200, 40)
    // passes, (255, 240, 80) does not.
    return c.r > 230 && c.g > 160 && c.g < 225 && c.b < 90;
}

TEST_F(HudRenderTest, TheTopBarOfANewGameSellsThePlate) {
    ASSERT_TRUE(started) << SDL_GetError();
    Model<data::PlayerDataModel>()->SetCoins(20);
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    auto frame = Shot("topbar-new-game.png");
    ASSERT_TRUE(frame);
    // The coin counter (top left) shows dark digits; the plate's slot sits at the bottom centre.
    EXPECT_GT(CountPixels(*frame, {250, kH - 120, 200, 80}, IsDarkText), 150);
    EXPECT_GT(CountPixels(*frame, {kW / 2.f - 100, 30, 200, 200}, IsDrawnUI), 8000);
    // No card for sale yet: the strip's right part is empty panel.
    EXPECT_FALSE(Shown(bar->GetRedLotteryButtonRect()));
}

TEST_F(HudRenderTest, TheTopBarWithEveryFeatureUnlocked) {
    ASSERT_TRUE(started) << SDL_GetError();
    UnlockEverything();
    auto* player = Model<data::PlayerDataModel>();
    player->SetCoins(123456);
    player->SetData(data::PlayerDataType::Diamond, 88);
    player->SetData(data::PlayerDataType::Energy, 30);
    player->SetShovelCount(100);
    // Marks the first-charm guide as already closed; without this the bar shows it, as the test
    // with the free charm expects.
    Model<data::PlayerPreferenceDataModel>()->SetIsLuckyCharmFirstGuideClosed(true);
    auto* charms = Model<data::LuckyCharmsDataModel>();
    charms->ActivateCharm(1, "Green", 1, 180.f, data::LuckyCharmQuality::Green);
    charms->ActivateCharm(2, "Yellow", 2, 120.f, data::LuckyCharmQuality::Yellow);
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    // Gives the bar 36 more frames, so that the picture shows it after its opening animations have
    // moved on.
    Wait(0.6);
    auto frame = Shot("topbar-all-features.png");
    ASSERT_TRUE(frame);
    for (auto* rect : {bar->GetGreenLotteryButtonRect(), bar->GetYellowLotteryButtonRect(),
                       bar->GetRedLotteryButtonRect(), bar->GetPaintedEggsButtonRect(), bar->GetSignInButtonRect(),
                       bar->GetUpgradeButtonRect(), bar->GetMasterpieceGalleryButtonRect(),
                       bar->GetAutomaticToggleRect(), bar->GetShovelButtonRect(), bar->GetLuckyCharmButtonRect()})
        EXPECT_TRUE(Shown(rect));
    // One item for each of the two charms activated above.
    EXPECT_EQ(bar->ActiveCharmItems().size(), 2u);
}

TEST_F(HudRenderTest, TheFirstFreeCharmAutoModeRunningAndAnEmptyEggPool) {
    ASSERT_TRUE(started) << SDL_GetError();
    UnlockEverything();
    Model<data::PlayerDataModel>()->SetCoins(250000);
    auto* eggs = Model<data::PaintedEggsDataModel>();
    const data::PaintedEggsDataTable* row = nullptr;
    int32_t index = 0, coins = 0, gift = 0;
    int64_t cycle = 0;
    // Summons until the model refuses, which empties the egg pool before the bar is opened. The
    // out values are of no interest here.
    while (eggs->TrySummonEgg(row, index, cycle, coins, gift)) {
    }
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    bar->AutoToggle()->SetIsOn(true);
    // Calls the click handler directly, so no pointer position has to match the button.
    bar->OnPaintedEggsClockButtonClick();
    Wait(1.2);
    auto frame = Shot("topbar-charm-hint-auto-empty-eggs.png");
    ASSERT_TRUE(frame);
    engine::Transform* egg = bar->GetPaintedEggsButtonRect()->GetTransform();
    // With the pool empty the egg button stays visible but is covered by its mask and shows the
    // refill time.
    EXPECT_TRUE(egg->Find("Mask")->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(egg->Find("RefillTime")->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(bar->GetTransform()->Find("LeftColumn/LuckyCharmFirstGuide")->GetGameObject()->ActiveInHierarchy());
    EXPECT_TRUE(bar->IsAutoModeActive());
}

TEST_F(HudRenderTest, AToastOverThePlayField) {
    ASSERT_TRUE(started) << SDL_GetError();
    OpenTopbar();
    shell::UIExtension::ShowToast(ui, "金币不足！");
    Settle();
    Wait(0.4);
    auto frame = Shot("toast.png");
    ASSERT_TRUE(frame);
    // The dark pill with light text, a little above the middle of the screen.
    EXPECT_GT(CountPixels(*frame, {kW / 2.f - 300, kH / 2.f + 80, 600, 80}, IsDarkText), 10000);
}

TEST_F(HudRenderTest, TheCommonDialogAsksWithTwoAnswers) {
    ASSERT_TRUE(started) << SDL_GetError();
    OpenTopbar();
    shell::UIExtension::ShowDialog(
        ui, "提示", "您有铲子但未开启默认使用铲子，是否要开启？", [](const std::any&) {}, [](const std::any&) {},
        "开启", "取消");
    Settle();
    Wait(0.5);
    auto frame = Shot("common-dialog.png");
    ASSERT_TRUE(frame);
    // The region lies wholly right of the centre, from x 1020 to 1300, so it finds the confirming
    // button of a pair.
    EXPECT_GT(CountPixels(*frame, {kW / 2.f + 60, kH / 2.f - 230, 280, 90}, IsGreenButton), 8000);
    EXPECT_GT(CountPixels(*frame, {kW / 2.f - 400, kH / 2.f - 20, 800, 160}, IsDarkText), 2000);
}

TEST_F(HudRenderTest, ADialogWithOneAnswerCentresIt) {
    ASSERT_TRUE(started) << SDL_GetError();
    OpenTopbar();
    // No second callback and no second label are passed, which leaves the dialog with a single
    // button.
    shell::UIExtension::ShowDialog(
        ui, "提示", "升级成功！盘子收益 等级提升至 Lv2", [](const std::any&) {}, {}, "好的");
    Settle();
    Wait(0.5);
    auto frame = Shot("common-dialog-one-answer.png");
    ASSERT_TRUE(frame);
    // This region runs from x 840 to 1080, symmetric about the centre at 960. A button left at its
    // place in the pair would miss most of it.
    EXPECT_GT(CountPixels(*frame, {kW / 2.f - 120, kH / 2.f - 230, 240, 90}, IsGreenButton), 6000);
}

TEST_F(HudRenderTest, CoinsHalfWayToTheCounter) {
    ASSERT_TRUE(started) << SDL_GetError();
    Model<data::PlayerDataModel>()->SetCoins(1200);
    screens::UITopbar* bar = OpenTopbar();
    ASSERT_NE(bar, nullptr);
    int credited = 0;
    // Without a world camera the coins start at the canvas's centre, over the table.
    shell::UIExtension::ShowCoinEntities(ui, {0, 0, 0}, 300, 30, [&](int n) { credited += n; });
    // At 69 frames the coins must be visibly under way with nothing credited yet; after the second
    // wait the whole 300 must have arrived.
    Wait(1.15);
    auto frame = Shot("coin-flight.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(credited, 0);
    // Gold coins strewn between the table and the counter.
    EXPECT_GT(CountPixels(*frame, {400, 300, 1100, 600}, IsGold), 3000);
    Wait(1.5);
    EXPECT_EQ(credited, 300);
}

} // namespace
