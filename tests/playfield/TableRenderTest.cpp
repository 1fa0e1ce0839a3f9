/*
 * Renders a set table on a headless screen and checks it by pixel colour, by touch and by
 * animation. The fixture builds the component tree and loads the data tables; a test then calls
 * BuildTable, shows items with ShowItem and reads captured frames. World places become pixels
 * through Px, which needs the main camera that BuildTable brings in. The second test compares a
 * card's drawn caption with its source picture by correlation, over several turns. Models,
 * entities and tables hang from one root object, while the sound, skeleton and sprite hooks are
 * static and are reset at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/models/WorkerCatDataModel.h"
#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Texture2D.h"
#include "engine/world/Camera.h"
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
#include "kit/skeleton/SkeletonAnimation.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/PlayfieldTypes.h"
#include "playfield/camera/CameraController.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "shell/ShellTypes.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/EntityParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "support/FrameworkTestSupport.h"
#include "support/HeadlessScreen.h"
#include "support/ShellTestSupport.h"

using engine::Color32;
using engine::Vector3;
using shell::EntityParams;

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

// The game's table as the play field shows it: the game camera (perspective, 10.8 units of
// height in view), the floor and the wooden table, and on it a plate, three lottery cards, a
// golden egg and the worker cat, each shown through the entity component from its prefab.
class TableRenderTest : public testing_support::HeadlessScreenTest {
protected:
    // Types are registered before any prefab or table is loaded, and the components exist before
    // the config, groups and tables that use them. The closing Step runs once the three table
    // loads have been asked for, so a test body starts after it.
    TableRenderTest() : HeadlessScreenTest(kW, kH) {
        // Without a screen nothing is built and the pointers stay null. That is why the destructor
        // tests them and both tests assert started before touching anything else.
        if (!started) return;
        framework::RegisterFrameworkTypes();
        shell::RegisterShellTypes();
        playfield::RegisterPlayfieldTypes();
        // A player that does nothing: items may ask for sounds without an audio device.
        playfield::SetSoundPlayer([](shell::MusicNames) {});
        engine::PrefabLoader::ClearCache();
        root = framework_test::MakeRoot();
        framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        entities = framework_test::AddOnChild<framework::EntityComponent>(root, "Entity");
        framework_test::AddOnChild<shell::VariablePoolComponent>(root, "VariablePool");
        framework_test::AddOnChild<framework::SettingComponent>(root, "Setting");
        auto* config = framework_test::AddOnChild<framework::ConfigComponent>(root, "Config");
        registry = framework_test::AddOnChild<shell::DataModelComponent>(root, "DataModel");
        data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
        entities->AddEntityGroup("Item", 60, 64, 120, 0);
        entities->AddEntityGroup("Effect", 30, 32, 30, 0);
        for (const char* name : {"WorkerCatDataTable", "UpgradeTable", "CameraViewTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        Step();
    }
    // The order matters. The registry is a component below root, so its models are released while
    // it still exists; destroying root first would leave the pointer dangling. The static hooks
    // and caches are reset here because they would otherwise outlive the fixture and reach the
    // next test.
    ~TableRenderTest() override {
        playfield::SetSoundPlayer({});
        shell::EntityExtension::SetSkeletonPlayer({});
        shell::UIExtension::ClearSpriteCache();
        if (registry) registry->ReleaseAll();
        if (root) engine::GameObject::DestroyImmediate(root);
        framework::ReferencePool::ClearAll();
    }

    // The game scene's camera and room with the level's table (the wood and its cloth).
    void BuildTable() {
        // All three objects are made without a parent, so they stand beside root and not below it.
        // A test runs a frame after this call before it asks for the camera controller.
        engine::PrefabLoader::InstantiateAsset("Assets/ZIVAvav/Prefabs/Core/GameCamera.prefab", nullptr);
        auto* room = engine::GameObject::Create("Background");
        auto* roomArt = room->AddComponent<engine::SpriteRenderer>();
        roomArt->SetSprite(engine::Sprite::LoadAsset("Assets/ZIVAvav/Sprites/Game/background.png"));
        roomArt->SetSortingLayerName("Background");
        engine::PrefabLoader::InstantiateAsset("Assets/ZIVAvav/Prefabs/Entity/Level1.prefab", nullptr);
    }

    // Runs one frame, then up to 300 more while the entity is still loading, so a call takes at
    // most 301 frames. The result may be null if loading never ends, and callers assert on it
    // before use.
    template <class T> T* ShowItem(const char* asset, EntityParams* bag) {
        const int id = shell::EntityExtension::ShowEntity<T>(entities, asset, shell::Const::EntityGroup::Item, bag);
        Frames(1);
        // Assets load off the main thread: on a busy machine one may take a few more frames.
        for (int i = 0; i < 300 && entities->IsLoadingEntity(id); ++i) Frames(1);
        return shell::EntityExtension::GetEntity<T>(entities, id);
    }
    // The place given is where the item lands, not where it starts; the start is fixed. The turn
    // is in degrees and goes in twice, as the spawn rotation and as PresetRotation. The bag is
    // returned unshown so that a caller can still add keys such as LotteryType.
    EntityParams* Item(Vector3 at, float turn, float scale, int order) {
        // Every item jumps on from the table's edge, as the level spawns them.
        EntityParams* bag =
            EntityParams::Create(Vector3{-5.5f, 1.8f, 0}, Vector3{0, 0, turn}, Vector3{scale, scale, scale});
        bag->Set<int32_t>("SortingOrder", order);
        bag->Set("PresetRotation", Vector3{0, 0, turn});
        bag->Set("JumpTargetPos", at);
        return bag;
    }

    // The saved file is for a person to look at; the checks read the captured frame that is
    // returned. A failed save is an EXPECT because gtest's ASSERT cannot be used in a function
    // that returns a value.
    std::unique_ptr<engine::Texture2D> Shot(const char* file) {
        auto dir = std::filesystem::path(CATGAME_ASSET_BAKED_DIR).parent_path() / "test-output" / "playfield";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(platform.SaveScreenshot((dir / file).string()));
        return platform.CaptureFrame();
    }
    // Screen pixels of a world point on the table plane (z 0).
    static engine::Vector2 Px(float x, float y) {
        // The result indexes captured frames directly, with no flip of y, so the screen point and
        // GetPixel must count rows from the same edge.
        const engine::Vector3 s = engine::Camera::Main()->WorldToScreenPoint({x, y, 0});
        return {s.x, s.y};
    }
    // Half is half the side: 80 gives a square of 160 by 160, or 25,600 pixels.
    static engine::Rect Around(engine::Vector2 c, float half) { return {c.x - half, c.y - half, 2 * half, 2 * half}; }

    // Being a member, this is in place before the constructor body adds the setting component, and
    // it goes away after the destructor body has destroyed the tree.
    shell_test::TempPrefs prefs;
    // These four pointers are borrowed views into the object tree, valid until root is destroyed.
    engine::GameObject* root = nullptr;
    framework::DataTableComponent* tables = nullptr;
    framework::EntityComponent* entities = nullptr;
    shell::DataModelComponent* registry = nullptr;
};

// The last term asks for a warm tone: (200, 130, 80) passes, but (200, 165, 80) fails because 200
// is not above 205.
bool IsWood(Color32 c) {
    return c.r > 150 && c.r < 235 && c.g > 90 && c.g < 170 && c.b > 40 && c.b < 110 && c.r > c.g + 40;
}
// This range overlaps IsTubBlue: (100, 140, 200) passes both. The plate and the tub are told apart
// by the square that is counted, not by colour alone.
bool IsPlateBlue(Color32 c) {
    return c.b > 170 && c.r < 140 && c.g > 100 && c.g < 170;
}
// The gap to red matters for the lighter tones: with r at 120, g must exceed 150, while below 110
// the plain limit of 140 decides.
bool IsCardGreen(Color32 c) {
    return c.g > 140 && c.r < 150 && c.b < 120 && c.g > c.r + 30;
}
bool IsCardYellow(Color32 c) {
    return c.r > 220 && c.g > 150 && c.b < 90;
}
bool IsCardRed(Color32 c) {
    return c.r > 190 && c.g < 120 && c.b < 110;
}
// Whatever passes IsCardYellow passes here too, since r above 220 and b below 90 leave a gap over
// 130. The egg's count therefore depends on its square keeping clear of the yellow card.
bool IsGold(Color32 c) {
    return c.r > 200 && c.g > 150 && c.b < 120 && c.r > c.b + 90;
}
bool IsTubBlue(Color32 c) {
    return c.b > 180 && c.r < 140 && c.g > 120;
}

TEST_F(TableRenderTest, APlateThreeCardsAGoldenEggAndTheWorkerCatOnTheTable) {
    ASSERT_TRUE(started) << SDL_GetError();
    BuildTable();
    Frames(1);
    ASSERT_NE(playfield::CameraController::Instance(), nullptr);

    // A cat that already works for the player.
    auto* cat = registry->GetOrCreate<data::WorkerCatDataModel>();
    // Fed before it is shown, so the cat is already at work when its entity starts. The check for
    // the working animation below relies on this.
    cat->FeedFishFood(false);

    auto* plate = ShowItem<playfield::PlateEntity>("Plate", Item({0, 0.1f, 0}, 0, 0.2f, 0));
    auto* green = ShowItem<playfield::LotteryEntity>("Lottery", Item({-4.6f, 1.0f, 0}, 14, 1, 0));
    // The green card sets no LotteryType and is expected to come out green by default; this card
    // and the red one name theirs before they are shown.
    EntityParams* yellowBag = Item({-3.3f, -2.5f, 0}, -22, 1, 10);
    yellowBag->Set("LotteryType", "YellowLottery");
    auto* yellow = ShowItem<playfield::LotteryEntity>("Lottery", yellowBag);
    EntityParams* redBag = Item({3.4f, 1.3f, 0}, 28, 1, 20);
    redBag->Set("LotteryType", "RedLottery");
    auto* red = ShowItem<playfield::LotteryEntity>("Lottery", redBag);
    auto* egg = ShowItem<playfield::PaintedEggsEntity>("Eggs/GoldEggs", Item({1.6f, -3.1f, 0}, 0, 0.3f, 20));
    // Built by hand instead of with Item, so there is no JumpTargetPos: the cat stands where it is
    // spawned.
    EntityParams* catBag = EntityParams::Create(Vector3{5.7f, -2.9f, 0}, Vector3{}, Vector3::One());
    catBag->Set<int32_t>("SortingOrder", 1000);
    catBag->Set("PresetRotation", Vector3{});
    auto* worker = ShowItem<playfield::WorkerCatEntity>("WorkerCat", catBag);
    ASSERT_TRUE(plate && green && yellow && red && egg && worker);

    Frames(60); // every jump has landed and every card picture has loaded
    auto* skeleton = worker->GetGameObject()->GetComponent<kit::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(skeleton->GetAnimationState()->GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton->GetAnimationState()->GetCurrent(0)->AnimationName(), "shuapanzi");
    // The jump began at x -5.5, so 3.4 shows that the card has reached its target and the pixel
    // squares below are in the right places.
    EXPECT_NEAR(red->GetTransform()->GetPosition().x, 3.4f, 1e-3f);
    EXPECT_EQ(worker->GetGameObject()->GetComponent<engine::Renderer>()->SortingOrder(), 1000);

    auto frame = Shot("table.png");
    ASSERT_TRUE(frame);
    // A fifth of 1280 by 720 is 184,320 pixels, which leaves room for the items that cover the
    // wood.
    EXPECT_GT(CountPixels(*frame, {0, 0, float(kW), float(kH)}, IsWood), kW * kH / 5) << "the table fills the view";
    EXPECT_GT(CountPixels(*frame, Around(Px(0, 0.1f), 80), IsPlateBlue), 2000) << "the plate's blue rim";
    EXPECT_GT(CountPixels(*frame, Around(Px(-4.6f, 1.0f), 70), IsCardGreen), 3000) << "the green card";
    EXPECT_GT(CountPixels(*frame, Around(Px(-3.3f, -2.5f), 70), IsCardYellow), 3000) << "the yellow card";
    EXPECT_GT(CountPixels(*frame, Around(Px(3.4f, 1.3f), 70), IsCardRed), 3000) << "the red card";
    // The egg's place is y -3.1 but its picture is looked for 0.8 higher. The cat's tub is
    // likewise sought above the cat's own place, at -2.2 instead of -2.9.
    EXPECT_GT(CountPixels(*frame, Around(Px(1.6f, -2.3f), 50), IsGold), 1500) << "the golden egg";
    EXPECT_GT(CountPixels(*frame, Around(Px(5.7f, -2.2f), 90), IsTubBlue), 2500) << "the cat's wash tub";

    // A touch on each picture finds its item; a touch on the bare table finds none.
    auto picked = [](float x, float y) -> playfield::InteractiveEntity* {
        // Several colliders may overlap a point. The first one whose object carries an
        // InteractiveEntity wins, and colliders without one are passed over.
        for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll({x, y}))
            if (auto* item = c->GetGameObject()->GetComponent<playfield::InteractiveEntity>()) return item;
        return nullptr;
    };
    EXPECT_EQ(picked(0.5f, 0.5f), plate);
    EXPECT_EQ(picked(-4.6f, 1.0f), green);
    EXPECT_EQ(picked(-3.3f, -2.5f), yellow);
    EXPECT_EQ(picked(3.6f, 1.3f), red);
    EXPECT_EQ(picked(1.6f, -2.3f), egg);
    EXPECT_EQ(picked(5.7f, -1.6f), worker);
    EXPECT_EQ(picked(-1.5f, -2.8f), nullptr);
    EXPECT_EQ(picked(-6.5f, 3.0f), nullptr);

    // The cat scrubs: its frames differ while it works.
    const engine::Rect catBox = Around(Px(5.7f, -1.4f), 110);
    // Time for the animation to move on; the first frame is kept, and the same square is compared
    // in both.
    Frames(20);
    auto later = Shot("table-later.png");
    ASSERT_TRUE(later);
    int changed = 0;
    // Nothing clamps these coordinates, so the square of 220 by 220 pixels must lie wholly inside
    // the frame.
    for (int y = int(catBox.yMin()); y < int(catBox.yMax()); ++y)
        for (int x = int(catBox.xMin()); x < int(catBox.xMax()); ++x) {
            const Color32 a = frame->GetPixel(x, y), b = later->GetPixel(x, y);
            // The three channel differences are added, so small drawing noise does not count: 10 +
            // 10 + 10 is 30 and is ignored, 31 counts.
            changed += (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) > 30 ? 1 : 0;
        }
    EXPECT_GT(changed, 400) << "the worker cat is animated";
}

// The weights add up to 1, so the result stays within 0 to 255 like the channels.
double Brightness(Color32 c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}
// Pearson correlation: subtracting the means and dividing by the spreads makes an overall change
// in brightness or contrast irrelevant. For {1, 2, 3} and {10, 20, 30}, ab is 20 and sqrt(2 × 200)
// is 20, giving 1; with the second reversed it gives -1. Both lists must be non-empty and equally
// long. A flat list has no spread and gives 0, not a division by zero.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
    ma /= double(a.size()), mb /= double(b.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The card's "刮一刮" caption as the table draws it, at the table's scale, turned as cards land:
// the frame under the caption matches the card picture the right way round, clearly better than
// the picture mirrored, and well enough to read. A draw may sit a pixel off, so each side is
// compared at its best within one pixel.
TEST_F(TableRenderTest, ACardsCaptionReadsTheRightWayRoundAtEveryTurn) {
    ASSERT_TRUE(started) << SDL_GetError();
    BuildTable();
    Frames(1);
    auto picture = engine::Texture2D::LoadAsset("Assets/ZIVAvav/Sprites/Test/小绿彩票.png");
    ASSERT_TRUE(picture);
    constexpr float kPixelsPerUnit = 115.f;
    // The caption sits right of the middle, below it (rows count from the bottom).
    const int x0 = 136, x1 = 204, y0 = 56, y1 = 80;
    const float cx = picture->Width() / 2.f, cy = picture->Height() / 2.f, axis = (x0 + x1) / 2.f;
    // Both lists hold 68 × 24 = 1632 samples, row by row. The samples taken from the frame must
    // follow the same order, since they are matched by index.
    std::vector<double> upright, mirrored;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            upright.push_back(Brightness(picture->GetPixel(x, y)));
            // Mirrors about the caption's own middle, column 170, so the same columns are read
            // backwards: 136 reads 203 and 203 reads 136.
            mirrored.push_back(Brightness(picture->GetPixel(int(2 * axis - x - 1), y)));
        }
    for (float turn : {0.f, 14.f, -22.f, 28.f, 180.f}) {
        SCOPED_TRACE(turn);
        // No JumpTargetPos, so the card stays at the world origin and its turn is a plain rotation
        // about (0, 0).
        EntityParams* bag = EntityParams::Create(Vector3{}, Vector3{0, 0, turn}, Vector3::One());
        bag->Set<int32_t>("SortingOrder", 0);
        bag->Set("PresetRotation", Vector3{0, 0, turn});
        auto* card = ShowItem<playfield::LotteryEntity>("Lottery", bag);
        ASSERT_NE(card, nullptr);
        Frames(3);
        auto frame = platform.CaptureFrame();
        ASSERT_TRUE(frame);
        const float rad = turn * 3.14159265f / 180.f, cs = std::cos(rad), sn = std::sin(rad);
        // -1 is the lowest possible correlation, so the first shift tried can always replace it.
        double bestUpright = -1, bestMirrored = -1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                std::vector<double> seen;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        // Takes the pixel's centre, measured from the picture's middle, in world
                        // units. With 720 rows for 10.8 units, a picture pixel covers about 0.58
                        // of a screen pixel, so neighbouring samples may read the same one.
                        const float ox = (x + 0.5f - cx) / kPixelsPerUnit, oy = (y + 0.5f - cy) / kPixelsPerUnit;
                        // Turns the offset with the card: at 180 degrees (ox, oy) becomes (-ox,
                        // -oy), so an upside-down card is still read in its own direction.
                        const engine::Vector2 at = Px(ox * cs - oy * sn, ox * sn + oy * cs);
                        seen.push_back(Brightness(frame->GetPixel(int(at.x) + dx, int(at.y) + dy)));
                    }
                // The two bests may come from different shifts. The mirrored picture gets the same
                // nine chances, which keeps the comparison below even.
                bestUpright = std::max(bestUpright, Correlation(seen, upright));
                bestMirrored = std::max(bestMirrored, Correlation(seen, mirrored));
            }
        EXPECT_GT(bestUpright, 0.8) << "the caption as drawn looks like the picture's";
        EXPECT_GT(bestUpright, bestMirrored + 0.1) << "it looks more like the mirrored picture: " << bestMirrored;
        // The next card is shown at the same origin, so this one is hidden and given a frame to go
        // before the next turn.
        shell::EntityExtension::HideEntitySafe(entities, card);
        Frames(1);
    }
}

} // namespace
