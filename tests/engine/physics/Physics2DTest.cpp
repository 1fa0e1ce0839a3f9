/*
 * Checks point queries against 2D colliders and the movement of bodies in fixed steps. Colliders
 * join the physics world when they are enabled and leave it when disabled, deactivated or
 * destroyed, and queries list hits in that order of joining. Their shapes are taken through the
 * transform, with offset, scale and rotation applied. Bodies move only inside fixed steps of 0.02
 * s, while the transform may show a pose between two steps. For that reason the tests choose frame
 * times that end just before, on or after a step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/world/SpriteRenderer.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
using Physics2DTest = EngineTest;

// The position is set before the component is added, so a body or collider starts out there and is
// not moved there afterwards.
template <class C> C* Make(const char* name, Vector3 position) {
    GameObject* g = GameObject::Create(name);
    g->GetTransform()->SetPosition(position);
    return g->AddComponent<C>();
}

// Keeps the order of the hits, so comparing names also checks the sequence.
std::vector<std::string> Names(const std::vector<Collider2D*>& hits) {
    std::vector<std::string> names;
    for (Collider2D* c : hits) names.push_back(c->GetName());
    return names;
}
} // namespace

// The point (0.2, 0.1) lies in the card, the coin, the table and the collider on layer 5. For the
// coin the distance is about 0.32 against a radius of 0.6. OverlapPoint returns the first hit of
// the full list, which is the collider enabled earliest.
TEST_F(Physics2DTest, PointQueryReturnsOverlappingCollidersInTheOrderTheyWereEnabled) {
    auto* card = Make<BoxCollider2D>("card", {0, 0, 0});
    card->SetSize({2, 1});
    auto* coin = Make<CircleCollider2D>("coin", {0.5f, 0, 0});
    coin->SetRadius(0.6f);
    auto* table = Make<PolygonCollider2D>("table", {0, 0, 0});
    table->SetPoints({{-3, -2}, {3, -2}, {0, 3}});
    auto* far = Make<BoxCollider2D>("far", {10, 0, 0});
    auto* ui = Make<BoxCollider2D>("onLayer5", {0, 0, 0});
    ui->GetGameObject()->SetLayer(5);

    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.1f})),
              (std::vector<std::string>{"card", "coin", "table", "onLayer5"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.1f}, ~(1 << 5))),
              (std::vector<std::string>{"card", "coin", "table"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0.1f}), card);
    EXPECT_EQ(Physics2D::OverlapPointAll({10.4f, 0.4f}), (std::vector<Collider2D*>{far}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({-2.9f, 2.9f}).empty()) << "inside the table's box, outside its triangle";

    // The order holds query after query; disabling takes a collider out, enabling puts it last.
    card->SetEnabled(false);
    // Mask 1 admits layer 0 only, which keeps the collider on layer 5 out of these lists.
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.1f}, 1)), (std::vector<std::string>{"coin", "table"}));
    card->SetEnabled(true);
    coin->GetGameObject()->SetActive(false);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.2f, 0.1f}, 1)), (std::vector<std::string>{"table", "card"}));
    GameObject::Destroy(table->GetGameObject());
    // Lets a frame pass so that the destruction has gone through before the next query.
    Step();
    std::vector<Collider2D*> hits;
    // Fills the caller's vector and returns the number of hits. With the coin inactive and the
    // table destroyed, the card is the only one left on layer 0.
    EXPECT_EQ(Physics2D::OverlapPointNonAlloc({0.2f, 0.1f}, hits, 1), 1u);
    EXPECT_EQ(hits.front(), card);
}

TEST_F(Physics2DTest, ShapesFollowTheirTransformAndOffset) {
    struct Case {
        const char* what;
        Vector2 point;
        bool box, circle, polygon;
    } cases[] = {
        // Box 2 x 1 with offset (1, 0), turned 90 degrees and scaled 2: spans x -1..1, y 0..4.
        // Circle radius 0.5, offset (1, 0), on the same transform: centre (0, 2), radius 1.
        // Triangle (0,0) (2,0) (0,2), offset (1, 0): turned and scaled to (0,2) (0,6) (-4,2).
        {"centre of the box", {0, 2}, true, true, true},
        {"just inside the box corner", {0.99f, 3.99f}, true, false, false},
        {"past the box's top", {0, 4.05f}, false, false, true},
        {"circle rim", {0.99f, 2}, true, true, false},
        {"triangle only", {-3, 2.5f}, false, false, true},
        {"nothing", {3, 3}, false, false, false},
    };
    // Scaling by 2 and turning by 90 degrees takes a local point (x, y) to (-2y, 2x), and the
    // offset is added before that. The triangle's corner (2, 0) thus becomes (3, 0) and ends at
    // (0, 6). The points with x 0 in the table lie on the triangle's edge, and they are expected
    // to count as inside.
    GameObject* g = GameObject::Create("turned");
    g->GetTransform()->SetEulerAngles({0, 0, 90});
    g->GetTransform()->SetLocalScale({2, 2, 1});
    auto* box = g->AddComponent<BoxCollider2D>();
    box->SetSize({2, 1});
    box->SetOffset({1, 0});
    auto* circle = g->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    circle->SetOffset({1, 0});
    auto* polygon = g->AddComponent<PolygonCollider2D>();
    polygon->SetPoints({{0, 0}, {2, 0}, {0, 2}});
    polygon->SetOffset({1, 0});
    for (const Case& c : cases) {
        EXPECT_EQ(box->OverlapPoint(c.point), c.box) << c.what;
        EXPECT_EQ(circle->OverlapPoint(c.point), c.circle) << c.what;
        EXPECT_EQ(polygon->OverlapPoint(c.point), c.polygon) << c.what;
    }
    // The bounds enclose the shape after it was turned and scaled. The circle's radius of 0.5
    // doubles with the scale, which makes its box 2 wide.
    Rect b = polygon->GetBounds();
    EXPECT_NEAR(b.xMin(), -4, 1e-4f);
    EXPECT_NEAR(b.xMax(), 0, 1e-4f);
    EXPECT_NEAR(b.yMin(), 2, 1e-4f);
    EXPECT_NEAR(b.yMax(), 6, 1e-4f);
    Rect cb = circle->GetBounds();
    EXPECT_NEAR(cb.center().x, 0, 1e-4f);
    EXPECT_NEAR(cb.width, 2, 1e-4f);
}

TEST_F(Physics2DTest, ABoxAddedToASpriteFitsIt) {
    GameObject* g = GameObject::Create("plate");
    auto* r = g->AddComponent<SpriteRenderer>();
    auto sprite = Sprite::FromTexture(std::make_shared<Texture2D>(200, 100));
    // The pivot in the corner makes the plate reach from (0, 0) to (2, 1) at 100 pixels per unit.
    // The fitted box therefore needs an offset of (1, 0.5) to cover it.
    sprite->pivot = {0, 0};
    r->SetSprite(sprite);
    // Has to be added after the sprite is set, because the box takes its size from the sprite on
    // being added.
    auto* box = g->AddComponent<BoxCollider2D>();
    // A trigger is still found by point queries.
    box->SetIsTrigger(true);
    EXPECT_EQ(box->GetSize(), (Vector2{2, 1}));
    EXPECT_EQ(box->GetOffset(), (Vector2{1, 0.5f}));
    EXPECT_TRUE(box->OverlapPoint({1.9f, 0.9f}));
    EXPECT_FALSE(box->OverlapPoint({-0.1f, 0.5f}));
}

TEST_F(Physics2DTest, MovePositionLandsInTheFixedStepAndDrawsInterpolated) {
    auto* body = Make<Rigidbody2D>("cat", {0, 0, 3});
    auto* plain = Make<Rigidbody2D>("plain", {0, 0, 0});
    plain->SetInterpolation(RigidbodyInterpolation2D::None);
    // The frame times below are chosen around this step length and would mean something else with
    // another one.
    ASSERT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);

    // The move is only stored here. It takes effect in the next fixed step, which falls at 0.02 s,
    // so the frame ending at 0.015 s leaves the body where it was.
    body->MovePosition({3, 0});
    plain->MovePosition({3, 0});
    Step(1, 0.015); // no step yet
    EXPECT_EQ(body->GetPosition(), (Vector2{0, 0}));
    EXPECT_TRUE(body->HasPendingMove());
    EXPECT_FLOAT_EQ(body->GetTransform()->GetPosition().x, 0.f);
    Step(1, 0.015); // 0.03 s: one step, 0.01 s into the next
    EXPECT_EQ(body->GetPosition(), (Vector2{3, 0}));
    EXPECT_FALSE(body->HasPendingMove());
    // The body is already at 3, but its transform is drawn 0.01 / 0.02 = half a step after the
    // previous pose at 0, which gives 1.5. The z of 3 is kept throughout.
    EXPECT_NEAR(body->GetTransform()->GetPosition().x, 1.5f, 1e-4f) << "halfway between the last two steps";
    EXPECT_FLOAT_EQ(body->GetTransform()->GetPosition().z, 3.f);
    EXPECT_FLOAT_EQ(plain->GetTransform()->GetPosition().x, 3.f) << "without interpolation it jumps";
    Step(1, 0.015); // 0.045 s: a second step with no move; the pose catches up
    EXPECT_NEAR(body->GetTransform()->GetPosition().x, 3.f, 1e-4f);

    // Moving the transform by hand is a teleport.
    body->GetTransform()->SetPosition({-1, 2, 3});
    Step(1, 0.02);
    EXPECT_EQ(body->GetPosition(), (Vector2{-1, 2}));
    EXPECT_NEAR(body->GetTransform()->GetPosition().x, -1.f, 1e-4f);
    // So is SetPosition, at once.
    body->SetPosition({5, 5});
    EXPECT_EQ(body->GetTransform()->GetPosition(), (Vector3{5, 5, 3}));
}

// A frame runs eight steps at most, so a slow frame can't cause ever more work in the next. Of the
// fifteen due here seven are dropped. Less than one whole step is carried over, and the following
// 0.01 s completes a single step, the ninth.
TEST_F(Physics2DTest, ALongStallRunsAtMostEightStepsAndStandingTimeRunsNone) {
    auto* body = Make<Rigidbody2D>("cat", {0, 0, 0});
    PhysicsWorld2D& world = E().Physics2DWorld();
    // Steps are counted from here, so the test doesn't depend on what ran before.
    const uint64_t before = world.StepCount();
    Step(1, 0.3); // fifteen steps due
    EXPECT_EQ(world.StepCount() - before, 8u);
    EXPECT_LT(world.InterpolationFraction(), 1.f);
    Step(1, 0.01); // the stall is dropped, not caught up later
    EXPECT_EQ(world.StepCount() - before, 9u);

    // Steps are paid for with scaled time, so three frames of 0.1 s add nothing and the move stays
    // pending. Once the scale is 1 again the next step carries it out.
    Time::SetTimeScale(0);
    body->MovePosition({7, 0});
    Step(3, 0.1);
    EXPECT_EQ(world.StepCount() - before, 9u);
    EXPECT_TRUE(body->HasPendingMove()) << "no steps while the game's time stands";
    Time::SetTimeScale(1);
    Step(2, 0.02);
    EXPECT_EQ(body->GetPosition(), (Vector2{7, 0}));
}

TEST_F(Physics2DTest, CollidersAndBodiesComeFromPrefabJson) {
    RegisterEngineComponents();
    auto doc = nlohmann::json::parse(R"({
        "name": "Level", "children": [
          { "name": "Table", "transform": {"position": [1, 0, 0]}, "components": [
              { "type": "PolygonCollider2D", "points": [[-2, -1], [2, -1], [2, 1], [-2, 1], "bad"], "isTrigger": true } ] },
          { "name": "Card", "layer": 8, "components": [
              { "type": "BoxCollider2D", "size": [1, 2], "offset": [0, 1] },
              { "type": "Rigidbody2D", "bodyType": "Dynamic", "interpolation": "None" } ] },
          { "name": "Egg", "components": [ { "type": "CircleCollider2D", "radius": 0.25, "enabled": false } ] } ] })");
    GameObject* level = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(level, nullptr);
    // The bad point is skipped with a message, which leaves the four valid corners. The body type
    // Dynamic is reported too, but the component is still created.
    EXPECT_TRUE(log.Contains("skips a point that is not [x, y]"));
    EXPECT_TRUE(log.Contains("only kinematic bodies are simulated"));
    auto* table = level->GetTransform()->Find("Table")->GetGameObject()->GetComponent<PolygonCollider2D>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetPoints().size(), 4u);
    EXPECT_TRUE(table->IsTrigger());
    // The table's points are relative to its position (1, 0), so it spans x -1 to 3.
    EXPECT_TRUE(table->OverlapPoint({2.9f, 0.9f}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0.5f})), (std::vector<std::string>{"Table", "Card"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0.5f}, 1 << 8)), (std::vector<std::string>{"Card"}));
    auto* body = level->GetTransform()->Find("Card")->GetGameObject()->GetComponent<Rigidbody2D>();
    EXPECT_EQ(body->GetInterpolation(), RigidbodyInterpolation2D::None);
    // The box finds its body although the JSON lists the body after it.
    EXPECT_EQ(body->GetGameObject()->GetComponent<BoxCollider2D>()->GetAttachedRigidbody(), body);
    // The egg would contain this point, being 0.1 from its centre with a radius of 0.25, and the
    // mask leaves out the card on layer 8. One hit therefore means the table alone.
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0.1f}, 1 << 0).size() == 1) << "the disabled egg is not found";
}
