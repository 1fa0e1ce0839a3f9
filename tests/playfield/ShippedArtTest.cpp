/*
 * Checks the shipped art against what the code expects of it, so that a renamed animation, a lost
 * picture or a changed prefab fails here. Skeleton files and pictures are loaded directly by path,
 * while prefabs are shown as entities and then searched for their logic, touch shape and art.
 * Failure messages name the asset, since one test goes through many of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "kit/skeleton/SkeletonData.h"
#include "playfield/effects/EffectEntities.h"
#include "playfield/entity/InteractiveEntity.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "support/PlayfieldTestSupport.h"

namespace {

class ShippedArtTest : public playfield_test::PlayfieldTest {};

TEST_F(ShippedArtTest, EverySkeletonReadsWithItsPicturesAndTheAnimationsTheCodeNames) {
    struct Case {
        const char* file;
        std::vector<const char*> animations;
    };
    // Pairs each skeleton file with the animation names it must contain. A renamed animation has
    // to be changed here as well as in the file.
    const Case cases[] = {{"WorkerCat", {"shuapanzi", "xiuxi", "chiyu"}},
                          {"FishFood", {"animation"}},
                          {"Egg_red", {"idle"}},
                          {"Egg_blue", {"idle"}},
                          {"Egg_gold", {"idle"}},
                          {"Egg_purple", {"idle"}},
                          {"Egg_green", {"idle"}}};
    for (const Case& c : cases) {
        std::string error;
        // The loader's error text is printed with the failed assert, so a file that cannot be read
        // says why. A failed load ends the test, as the checks below need the data.
        auto data = kit::SkeletonData::LoadAsset(std::string("Assets/ZIVAvav/Skeletons/") + c.file + ".json", &error);
        ASSERT_NE(data, nullptr) << c.file << ": " << error;
        for (const char* name : c.animations) EXPECT_NE(data->FindAnimation(name), nullptr) << c.file << " " << name;
        // A bone without a picture path carries no picture and is skipped. A path that is set must
        // have led to a loaded sprite.
        for (const kit::BoneData& bone : data->Bones())
            if (!bone.spritePath.empty()) {
                EXPECT_NE(bone.sprite, nullptr) << c.file << ": " << bone.spritePath;
            }
    }
    // Pins the length of this animation, so an edit that makes it longer or shorter is noticed
    // here.
    EXPECT_FLOAT_EQ(
        kit::SkeletonData::LoadAsset("Assets/ZIVAvav/Skeletons/WorkerCat.json")->FindAnimation("chiyu")->Duration(),
        1.6f);
}

TEST_F(ShippedArtTest, TheItemPicturesCarryTheirWorldScale) {
    // The scale sets the size on the table: at 20 pixels per unit, a side of 100 pixels spans 5
    // world units before the entity's own scale, and 1 unit at the scale of 0.2 used for plates.
    EXPECT_FLOAT_EQ(engine::Sprite::LoadAsset("Assets/ZIVAvav/Sprites/Items/plate.png")->pixelsPerUnit, 20.f);
    for (const char* card : {"小绿彩票", "小黄彩票", "小红彩票"}) {
        auto sprite = engine::Sprite::LoadAsset(std::string("Assets/ZIVAvav/Sprites/Test/") + card + ".png");
        ASSERT_NE(sprite, nullptr) << card;
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 115.f);
    }
}

TEST_F(ShippedArtTest, EveryItemPrefabHasItsLogicATouchShapeAndItsArt) {
    // A failed ASSERT inside the lambda returns from the lambda alone, so the prefabs after a
    // broken one are still checked.
    auto check = [&](playfield::InteractiveEntity* item, const char* asset, bool skeleton) {
        ASSERT_NE(item, nullptr) << asset;
        EXPECT_TRUE(item->GetCollider() && item->GetCollider()->IsTrigger()) << asset;
        // Counted through the base type, so a second logic component of any item kind, added when
        // the entity is shown, would make this 2.
        EXPECT_EQ(item->GetGameObject()->GetComponents<playfield::InteractiveEntity>().size(), 1u)
            << asset << ": the prefab's own logic is the one shown";
        if (!skeleton) return;
        auto* art = item->GetGameObject()->GetComponent<kit::SkeletonAnimation>();
        ASSERT_NE(art, nullptr) << asset;
        EXPECT_TRUE(art->IsValid()) << asset;
    };
    // Makes a new bag for each show, because the bag's id serves as the id of the entity shown
    // with it.
    auto bag = [] { return shell::EntityParams::Create(engine::Vector3{}); };
    check(Show<playfield::PlateEntity>("Plate", bag()), "Plate", false);
    check(Show<playfield::LotteryEntity>("Lottery", bag()), "Lottery", false);
    check(Show<playfield::WorkerCatEntity>("WorkerCat", bag()), "WorkerCat", true);
    for (const char* egg : {"Eggs/RedEggs", "Eggs/BlueEggs", "Eggs/GoldEggs", "Eggs/PurpleEggs", "Eggs/GreenEggs"})
        check(Show<playfield::PaintedEggsEntity>(egg, bag()), egg, true);
}

TEST_F(ShippedArtTest, TheEffectPrefabsCarryTheirLabelAndSkeleton) {
    auto* text = Show<playfield::BillboardEntity>("Effect/MoneyText", shell::EntityParams::Create(engine::Vector3{}));
    ASSERT_NE(text, nullptr);
    // The label may sit on a child of the prefab, so the children are searched too; the fish's
    // skeleton below must be on the root object itself.
    EXPECT_NE(text->GetGameObject()->GetComponentInChildren<engine::Text>(true), nullptr);
    auto* fish = Show<playfield::SampleEntity>("Effect/Fish", shell::EntityParams::Create(engine::Vector3{}));
    ASSERT_NE(fish, nullptr);
    auto* art = fish->GetGameObject()->GetComponent<kit::SkeletonAnimation>();
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->useUnscaledTime) << "the fish flies while the game is paused";
}

} // namespace
