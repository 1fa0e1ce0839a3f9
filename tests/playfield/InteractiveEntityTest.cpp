/*
 * Checks what an interactive item does when it is shown, picked, made to jump and hidden, and how
 * coin gains are worded, sized and credited. Items are shown through small prefabs written by the
 * fixture, with a parameter bag supplying the sorting order, preset rotation and jump target. Time
 * moves only when a test calls Step or Settle, so an expectation placed before such a call checks
 * the immediate effect, and one placed after it checks the finished animation. The coin tests work
 * on the player model shared through the registry and load the shipped data first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "data/models/PlayerDataModel.h"
#include "engine/assets/Serialization.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "kit/tween/Tweens.h"
#include "playfield/entity/InteractiveEntity.h"
#include "support/PlayfieldTestSupport.h"

using engine::Vector3;
using playfield::InteractiveEntity;
using shell::EntityParams;

namespace {

// Counts the picks that get past OnInteract's own check, which makes a swallowed second pick
// visible. The count is not reset by a hide, so it adds up over several shows of one pooled
// instance.
class TouchProbe : public InteractiveEntity {
public:
    TouchProbe() = default;
    TouchProbe(const TouchProbe&) = default;
    void Interact() override { ++interactions; }
    int interactions = 0;
};

class InteractiveEntityTest : public playfield_test::PlayfieldTest {
protected:
    InteractiveEntityTest() {
        engine::ComponentRegistry::Register<TouchProbe>("TouchProbe");
        // Card has a picture and no collider, Round a collider and no picture; the collider test
        // relies on this difference.
        assets.Write("Prefabs/Entity/Card.prefab",
                     R"({"name":"Card","components":[{"type":"SpriteRenderer",
                         "sprite":"Assets/ZIVAvav/Sprites/Test/小绿彩票.png"}]})");
        assets.Write("Prefabs/Entity/Round.prefab",
                     R"({"name":"Round","components":[{"type":"CircleCollider2D","radius":0.5}]})");
    }
    TouchProbe* ShowCard(EntityParams* bag) { return Show<TouchProbe>("Card", bag); }
    data::PlayerDataModel* Player() { return registry->GetOrCreate<data::PlayerDataModel>(); }
    // The camera sits at z -10, in front of items lying at z 0. A test that skips this call runs
    // with Camera::Main() being null.
    void AddCamera() {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();
    }
};

TEST_F(InteractiveEntityTest, TheSortingOrderOrdersTheSpriteAndAMissingOneIsZero) {
    EntityParams* bag = EntityParams::Create(Vector3{});
    bag->Set<int32_t>("SortingOrder", 30);
    TouchProbe* card = ShowCard(bag);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->SortingOrder, 30);
    EXPECT_EQ(card->GetGameObject()->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 30);

    TouchProbe* plain = ShowCard(EntityParams::Create(Vector3{}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->SortingOrder, 0);
}

TEST_F(InteractiveEntityTest, APresetRotationIsKeptAndWithoutOneTheItemTurnsAboutZ) {
    // The bag asks for a turn of 50 degrees and the preset for 0, so a result of 0 can come only
    // from the preset.
    EntityParams* bag = EntityParams::Create(Vector3{}, Vector3{0, 0, 50});
    bag->Set("PresetRotation", Vector3{0, 0, 0});
    TouchProbe* straight = ShowCard(bag);
    ASSERT_NE(straight, nullptr);
    EXPECT_NEAR(straight->GetTransform()->GetEulerAngles().z, 0.f, 1e-3f) << "the preset wins over the bag's turn";

    // Lies outside the valid range of 0 to 360, so it marks that no turn has been stored yet.
    float first = -1;
    bool differs = false;
    for (int i = 0; i < 6; ++i) {
        TouchProbe* turned = ShowCard(EntityParams::Create(Vector3{}));
        ASSERT_NE(turned, nullptr);
        Vector3 e = turned->GetTransform()->GetEulerAngles();
        EXPECT_NEAR(e.x, 0.f, 1e-3f);
        EXPECT_NEAR(e.y, 0.f, 1e-3f);
        EXPECT_GE(e.z, 0.f);
        EXPECT_LT(e.z, 360.f);
        if (first < 0) first = e.z;
        // One turn that differs from the first by more than 0.01 degrees is enough; six shows make
        // an accidental match of them all very unlikely.
        differs = differs || std::fabs(e.z - first) > 1e-2f;
    }
    EXPECT_TRUE(differs) << "random turns";
}

TEST_F(InteractiveEntityTest, AnItemReactsToOnePickPerShow) {
    TouchProbe* card = ShowCard(EntityParams::Create(Vector3{}));
    ASSERT_NE(card, nullptr);
    card->OnInteract();
    card->OnInteract();
    EXPECT_EQ(card->interactions, 1);
    shell::EntityExtension::HideEntitySafe(entities, card);
    // Lets the hide finish, so that the next show can take the instance back from the pool.
    Step();
    TouchProbe* again = ShowCard(EntityParams::Create(Vector3{}));
    // The count of 2 below means something only if this is the same object, still carrying its
    // first pick.
    ASSERT_EQ(again, card);
    again->OnInteract();
    EXPECT_EQ(again->interactions, 2) << "a new show may be picked again";
}

TEST_F(InteractiveEntityTest, AnItemWithoutAColliderGetsABoxTriggerAndOneWithAColliderKeepsIt) {
    TouchProbe* card = ShowCard(EntityParams::Create(Vector3{}));
    ASSERT_NE(card, nullptr);
    auto* box = dynamic_cast<engine::BoxCollider2D*>(card->GetCollider());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_GT(box->GetSize().x, 1.f) << "fitted to the card's picture";
    EXPECT_TRUE(box->OverlapPoint({0.5f, 0.2f}));

    TouchProbe* round = Show<TouchProbe>("Round", EntityParams::Create(Vector3{3, 0, 0}));
    ASSERT_NE(round, nullptr);
    EXPECT_NE(dynamic_cast<engine::CircleCollider2D*>(round->GetCollider()), nullptr);
    // Exactly one collider means that no box was added beside the prefab's circle.
    EXPECT_EQ(round->GetGameObject()->GetComponents<engine::Collider2D>().size(), 1u);
}

// The mid point is the middle of the path plus a sideways push of half the path's length times the
// tangent, along the travel direction turned 90 degrees counter-clockwise. From (0,0) to (4,0) the
// half length is 2, so the point is (2, 2 * tangent). A path with no extent in x and y gives no
// direction, and the plain middle must come out without a division by zero.
TEST_F(InteractiveEntityTest, TheJumpMidPointLiesHalfwayAndAsideByTheArcsTangent) {
    struct Case {
        Vector3 s, t;
        float tangent;
        Vector3 mid;
    };
    const float k10 = InteractiveEntity::kTan10;
    const Case cases[] = {
        {{0, 0, 0}, {4, 0, 0}, k10, {2, 2 * k10, 0}},                // to the right: pushed up (counter-clockwise)
        {{0, 0, 0}, {0, -6, 0}, k10, {3 * k10, -3, 0}},              // downwards: pushed to the right
        {{-5.5f, 1.8f, 0}, {-5.5f, 1.8f, 0}, k10, {-5.5f, 1.8f, 0}}, // in place: no mid point of its own
        {{0, 0, 0}, {0, 0, 8}, k10, {0, 0, 4}},                      // along z only: no side
        {{0, 0, 0}, {4, 0, 0}, InteractiveEntity::kTan15, {2, 2 * InteractiveEntity::kTan15, 0}},
    };
    for (const Case& c : cases) {
        Vector3 m = InteractiveEntity::JumpMidPoint(c.s, c.t, c.tangent);
        EXPECT_NEAR(m.x, c.mid.x, 1e-4f);
        EXPECT_NEAR(m.y, c.mid.y, 1e-4f);
        EXPECT_NEAR(m.z, c.mid.z, 1e-4f);
    }
}

TEST_F(InteractiveEntityTest, TheJumpCarriesTheItemOnAnArcToItsTargetInHalfASecond) {
    EntityParams* bag = EntityParams::Create(Vector3{-5.5f, 1.8f, 0});
    bag->Set("JumpTargetPos", Vector3{1.5f, -1.2f, 0});
    TouchProbe* card = ShowCard(bag);
    ASSERT_NE(card, nullptr);
    engine::Transform* t = card->GetTransform();
    Step(15); // a quarter of a second in: off the straight line, to the left of the travel
    const Vector3 p = t->GetPosition();
    const Vector3 s{-5.5f, 1.8f, 0}, target{1.5f, -1.2f, 0};
    const Vector3 u = (target - s).Normalized();
    // Signed distance from the straight line, taken with the left-hand normal (-u.y, u.x). Here u
    // is about (0.92, -0.39), so a positive value lies above and to the right of the line, which
    // is left of the travel.
    const float side = -u.y * (p.x - s.x) + u.x * (p.y - s.y);
    EXPECT_GT(side, 0.1f) << "the arc bulges counter-clockwise";
    // Makes 35 steps in all, about 0.58 s, which is past the end of the half-second jump.
    Step(20);
    EXPECT_NEAR(t->GetPosition().x, 1.5f, 1e-3f);
    EXPECT_NEAR(t->GetPosition().y, -1.2f, 1e-3f);

    // Without a target the item stays where the show put it.
    TouchProbe* still = ShowCard(EntityParams::Create(Vector3{2, 2, 0}));
    // Longer than a whole jump, so a jump started by mistake would have moved the item by now.
    Step(40);
    EXPECT_NEAR(still->GetTransform()->GetPosition().x, 2.f, 1e-5f);
}

TEST_F(InteractiveEntityTest, AHideStopsTheJumpWhereItIs) {
    EntityParams* bag = EntityParams::Create(Vector3{0, 0, 0});
    bag->Set("JumpTargetPos", Vector3{4, 0, 0});
    TouchProbe* card = ShowCard(bag);
    ASSERT_NE(card, nullptr);
    // About a sixth of a second, so the jump is still running when the hide comes.
    Step(10);
    EXPECT_TRUE(kit::Tweens::IsTweening(card->GetTransform()));
    shell::EntityExtension::HideEntitySafe(entities, card);
    // Checked without a Step in between: the hide itself has to end the tween, or it would go on
    // moving a pooled transform.
    EXPECT_FALSE(kit::Tweens::IsTweening(card->GetTransform()));
}

TEST_F(InteractiveEntityTest, TheCoinTextsWordsAndSizes) {
    struct Case {
        int32_t n;
        const char* text;
        float size;
    };
    // The size is 80 + 240 * log10(|n|) / 6, held between 80 and 320: 10 gives 80 + 40 = 120 and
    // 1000 gives 200. One million reaches the cap, so fifty million looks the same. Zero has no
    // logarithm and gets the smallest size, and a negative amount is sized by its magnitude.
    const Case cases[] = {{0, "+0", 80},
                          {1, "+1", 80},
                          {10, "+10", 120},
                          {1000, "+1000", 200},
                          {1000000, "+1000000", 320},
                          {50000000, "+50000000", 320},
                          {-500, "-500", 80 + 240 * std::log10(500.f) / 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(InteractiveEntity::CoinPopText(c.n), c.text);
        EXPECT_NEAR(InteractiveEntity::CoinPopFontSize(c.n), c.size, 0.01f) << c.n;
    }
    // The magnitude of INT32_MIN does not fit in an int32_t, so negating it in that type would
    // overflow; text and size must both cope.
    EXPECT_EQ(InteractiveEntity::CoinPopText(INT32_MIN), "-2147483648");
    EXPECT_NEAR(InteractiveEntity::CoinPopFontSize(INT32_MIN), 320.f, 0.01f);
}

TEST_F(InteractiveEntityTest, CoinsAreCreditedOnceAndSavedWithTheirToast) {
    LoadShippedData();
    AddCamera();
    data::PlayerDataModel* player = Player();
    player->SetCoins(10);
    InteractiveEntity::ShowCoinPopTextStatic(75);
    Settle();
    // 10 + 75 = 85. A sum over the flying coins would give 60, and a second credit would give 160.
    EXPECT_EQ(player->Coins(), 85) << "75 coins fly as 50 but credit 75, once";
    EXPECT_NE(settings->GetString("PlayerDataModel").find("85"), std::string::npos) << "saved";
    shell::UIParams* toast = OnlyFormParams("ToastTips");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Get<std::string>("Text"), "+75");
    EXPECT_EQ(toast->Get<uint32_t>("Style"), static_cast<uint32_t>(shell::UIExtension::ToastStyle::Null));
    EXPECT_NEAR(toast->Get<shell::VarFloat>("FontSize").Value, InteractiveEntity::CoinPopFontSize(75), 1e-3f);

    InteractiveEntity::ShowCoinPopTextStatic(-500);
    // Read before any Settle, because a loss does not wait for an animation; 85 - 500 would be
    // -415 and is held at 0.
    EXPECT_EQ(player->Coins(), 0) << "deducted at once, never below 0";
    InteractiveEntity::ShowCoinPopTextStatic(0);
    Settle();
    EXPECT_EQ(player->Coins(), 0);
}

TEST_F(InteractiveEntityTest, WithoutACameraTheCoinsAreStillCredited) {
    LoadShippedData();
    ASSERT_EQ(engine::Camera::Main(), nullptr);
    data::PlayerDataModel* player = Player();
    // Read rather than assumed, so the test does not depend on the player's starting coins.
    const int32_t before = player->Coins();
    InteractiveEntity::ShowCoinPopTextStatic(40);
    // Read before Settle: with no camera the credit is made inside the call instead of after a
    // flight.
    EXPECT_EQ(player->Coins(), before + 40);
    Settle();
    EXPECT_EQ(player->Coins(), before + 40) << "and only once";
}

TEST_F(InteractiveEntityTest, ACreditNearTheTopSaturatesInsteadOfWrapping) {
    LoadShippedData();
    AddCamera();
    data::PlayerDataModel* player = Player();
    // Leaves room for 5 more coins, so adding 1000 would overflow a 32-bit sum.
    player->SetCoins(INT32_MAX - 5);
    InteractiveEntity::ShowCoinPopTextStatic(1000);
    Settle();
    EXPECT_EQ(player->Coins(), INT32_MAX);
}

} // namespace
