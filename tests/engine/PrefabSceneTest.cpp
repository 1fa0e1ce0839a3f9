/*
 * Checks how JSON documents become object trees and scenes, how references survive loading and
 * cloning, which asset paths are refused, and how RectTransform computes rectangles. Linker is the
 * probe for references: Deserialize turns a path into a Ref, Awake notes whether it was already
 * set, and OnCloned moves it to the copy. The fixture registers Linker by name before a test loads
 * a document that uses it. Tests that provoke a logged error announce it with ExpectError
 * beforehand.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// A component with a value field and a reference to another object of the same document.
class Linker : public Behaviour {
public:
    int value = 0;
    Ref<GameObject> target;
    // Recorded inside Awake, because a look at target after loading couldn't tell whether it was
    // set in time.
    bool awakeSawTarget = false;
    void Awake() override { awakeSawTarget = static_cast<bool>(target); }
    void Deserialize(const nlohmann::json& d, PrefabContext& ctx) override {
        value = d.value("value", 0);
        // Without the key the Ref stays empty. The path names a child of the object that holds
        // this component, so the tree must be known before the components' fields are read.
        if (d.contains("target")) target = ctx.ResolveObject(d["target"]);
    }
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override {
        // The Ref still holds the id of the template's target here; remap gives the id of its
        // counterpart. An empty Ref is left alone.
        if (target.Id()) target = Ref<GameObject>(static_cast<GameObject*>(Object::Find(remap(target.Id()))));
    }
};

// The reference points to an object that comes later in the document and is inactive, so neither
// order nor the active flag may stop it from resolving.
const char* kDoc = R"({
  "name": "Root", "rect": true,
  "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "TestLinker", "value": 7, "target": {"ref": "Body/Label"}}],
  "children": [
    {"name": "Body", "rect": true, "transform": {"sizeDelta": [200, 100]},
     "children": [{"name": "Label", "rect": true, "active": false}]}
  ]
})";
} // namespace

class PrefabSceneTest : public EngineTest {
protected:
    PrefabSceneTest() { ComponentRegistry::Register<Linker>("TestLinker"); }
};

TEST_F(PrefabSceneTest, BuildsTreeResolvesReferencesBeforeAwake) {
    GameObject* root = PrefabLoader::Instantiate(nlohmann::json::parse(kDoc), nullptr);
    ASSERT_NE(root, nullptr);
    auto* l = root->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->value, 7);
    EXPECT_TRUE(l->awakeSawTarget) << "fields are read before anything wakes";
    EXPECT_EQ(l->target->GetName(), "Label");
    EXPECT_FALSE(l->target->ActiveSelf());
    ASSERT_NE(root->GetRectTransform(), nullptr);

    GameObject* copy = GameObject::Instantiate(*root);
    auto* lc = copy->GetComponent<Linker>();
    // Without the remapping in OnCloned, the copy's target would still be the Label under the
    // first root.
    EXPECT_EQ(lc->target.Get(), copy->GetTransform()->Find("Body/Label")->GetGameObject())
        << "references inside a cloned tree point at the copies";
}

TEST_F(PrefabSceneTest, UnknownComponentTypeIsLoggedAndSkipped) {
    log.ExpectError("not registered");
    auto doc = nlohmann::json::parse(R"({"name": "X", "components": [{"type": "NoSuchThing"}]})");
    GameObject* g = PrefabLoader::Instantiate(doc, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Components().size(), 1u); // only the transform
    EXPECT_EQ(log.Count("NoSuchThing", LogLevel::Error), 1);
}

TEST_F(PrefabSceneTest, SceneLoadsAtEndOfFrameAndSingleModeReplaces) {
    // Wraps the prefab as the only entry of a scene's object list. The std::string is needed
    // because kDoc is a pointer, which can't be added to a literal.
    auto doc = nlohmann::json::parse(std::string(R"({"objects": [)") + kDoc + "]}");
    Scene* first = E().Scenes().LoadSceneFromJson("First", doc, LoadSceneMode::Single);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(GameObject::Find("Root"), nullptr);
    Scene* second =
        E().Scenes().LoadSceneFromJson("Second", nlohmann::json::parse(R"({"objects": []})"), LoadSceneMode::Single);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);
    // Looked up by name, not through first, since the single-mode load has replaced that scene.
    EXPECT_EQ(E().Scenes().GetSceneByName("First"), nullptr);
    EXPECT_EQ(E().Scenes().GetSceneByName("Untitled"), nullptr) << "no placeholder scene is left behind";
    EXPECT_EQ(&E().Scenes().ActiveScene(), second);

    log.ExpectError("couldn't be loaded");
    auto op = E().Scenes().LoadSceneAsync("DoesNotExist", LoadSceneMode::Additive);
    // Even a load that must fail finishes only in Step. It then counts as done, so a caller
    // waiting on IsDone has to ask Failed as well.
    EXPECT_FALSE(op->IsDone());
    Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
}

TEST(AssetPathsTest, RefuseEscapesFromTheAssetRoot) {
    for (const char* bad : {"Assets/ZIVAvav/../CMakeLists.txt", "../CMakeLists.txt", "/etc/passwd",
                            "Scene/../../CMakeLists.txt", "C:/x", ""})
        EXPECT_FALSE(AssetPaths::Resolve(bad).has_value()) << bad;
    // On Linux a backslash is an ordinary character in a file name, so the check has to treat it
    // as a separator itself. This path goes one folder down and two up, ending above its start.
    EXPECT_FALSE(AssetPaths::IsSafeRelative("a\\..\\..\\b"));
    EXPECT_TRUE(AssetPaths::IsSafeRelative("Scene/Launch.scene"));
}

TEST_F(EngineTest, RectTransformAnchorsPivotAndStretch) {
    GameObject* parent = GameObject::Create("P", nullptr, GameObject::TransformKind::Rect);
    auto* pr = parent->GetRectTransform();
    // Centred on the origin, the parent spans -200 to 200 in x and -100 to 100 in y; the numbers
    // below follow from that.
    pr->SetSizeDelta({400, 200});
    GameObject* child = GameObject::Create("C", pr, GameObject::TransformKind::Rect);
    auto* cr = child->GetRectTransform();

    // Anchored to the top-right corner with the pivot there: a 50x20 box inside the corner.
    cr->SetAnchors({1, 1}, {1, 1});
    cr->SetPivot({1, 1});
    cr->SetSizeDelta({50, 20});
    Vector3 corners[4];
    cr->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[2].x, 200);
    EXPECT_FLOAT_EQ(corners[2].y, 100);
    // Corner 0 is the bottom left and corner 2 the top right: 200 - 50 = 150 and 100 - 20 = 80.
    EXPECT_FLOAT_EQ(corners[0].x, 150);
    EXPECT_FLOAT_EQ(corners[0].y, 80);

    // Stretch with insets: offsets shrink the rectangle from every side.
    cr->StretchToParent();
    cr->SetOffsetMin({10, 10});
    cr->SetOffsetMax({-10, -10});
    // The insets come off both sides: 400 - 10 - 10 = 380 and 200 - 10 - 10 = 180.
    EXPECT_FLOAT_EQ(cr->GetRect().width, 380);
    EXPECT_FLOAT_EQ(cr->GetRect().height, 180);

    // A parent scale reaches the world corners.
    pr->SetLocalScale({2, 2, 1});
    // The array holds values from the earlier call, so it must be filled again. The width is now
    // 380 * 2 = 760.
    cr->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(corners[3].x - corners[0].x, 760);

    cr->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 30);
    // The left edge lies 5 inside the parent's, at -195, and the position is that of the pivot:
    // -180 for a pivot x of 0.5, -165 for 1. The parent's scale doesn't enter, as the position is
    // local.
    EXPECT_FLOAT_EQ(cr->GetLocalPosition().x, -200 + 5 + 30 * cr->Pivot().x);
}
