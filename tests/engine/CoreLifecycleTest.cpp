/*
 * Pins the order in which component hooks run and what becomes of objects and handles when they
 * are destroyed, cloned, disabled or looked up. A Tracer appends "name:hook" to the fixture's
 * trace, which the tests compare with an exact list or count. SetActive runs its hooks at once,
 * while start, update and destruction wait for Step, so clearing the trace in between shows which
 * call caused what.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "support/TestSupport.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// AddComponent<Tracer>() passes no arguments, so the tracers reach the running test's trace
// through this global.
std::vector<std::string>* g_Trace = nullptr;

class Tracer : public Behaviour {
public:
    void Awake() override { Rec("awake"); }
    void OnEnable() override { Rec("enable"); }
    void Start() override { Rec("start"); }
    void Update() override { Rec("update"); }
    void OnDisable() override { Rec("disable"); }
    void OnDestroy() override { Rec("destroy"); }
    void Rec(const char* what) {
        // ~LifecycleTest clears the pointer before the trace is gone and before the base fixture's
        // destructor runs, so a hook that runs that late records nothing.
        if (g_Trace) g_Trace->push_back(GetName() + ":" + what);
    }
};

class Passive : public Behaviour {};

class LifecycleTest : public EngineTest {
protected:
    LifecycleTest() { g_Trace = &trace; }
    ~LifecycleTest() override { g_Trace = nullptr; }
    std::vector<std::string> trace;
};
} // namespace

TEST_F(LifecycleTest, ThreeLevelTreeRunsHooksInDocumentedOrder) {
    // Built inactive, so the whole tree wakes in one activation.
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    GameObject* mid = GameObject::Create("mid", root->GetTransform());
    GameObject* leaf = GameObject::Create("leaf", mid->GetTransform());
    for (GameObject* g : {root, mid, leaf}) g->AddComponent<Tracer>();
    EXPECT_TRUE(trace.empty()) << "nothing wakes on an inactive object";

    root->SetActive(true);
    // Each object is awake and enabled before its child wakes, so a child's Awake can rely on its
    // parent. Start isn't due yet.
    EXPECT_EQ(trace, (std::vector<std::string>{"root:awake", "root:enable", "mid:awake", "mid:enable", "leaf:awake",
                                               "leaf:enable"}));
    trace.clear();
    Step();
    // Every start comes before the first update, so no Update here meets an object of the tree
    // that hasn't started.
    EXPECT_EQ(trace, (std::vector<std::string>{"root:start", "mid:start", "leaf:start", "root:update", "mid:update",
                                               "leaf:update"}));
    trace.clear();
    root->SetActive(false);
    // Disabling runs from the leaf up, the reverse of enabling.
    EXPECT_EQ(trace, (std::vector<std::string>{"leaf:disable", "mid:disable", "root:disable"}));
    trace.clear();
    root->SetActive(true);
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"root:enable", "mid:enable", "leaf:enable", "root:update", "mid:update",
                                               "leaf:update"}))
        << "awake and start run once only";
    trace.clear();

    GameObject::Destroy(root);
    EXPECT_TRUE(trace.empty()) << "destroy is deferred to the end of the frame";
    EXPECT_TRUE(Ref<GameObject>(leaf).Valid());
    Step();
    // The doomed tree still gets its update in this frame. Then the whole tree is disabled before
    // the first destroy, both from the leaf up.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"root:update", "mid:update", "leaf:update", "leaf:disable", "mid:disable",
                                        "root:disable", "leaf:destroy", "mid:destroy", "root:destroy"}));
}

TEST_F(LifecycleTest, RefsReadEmptyAfterDestroyAndNeverRevive) {
    GameObject* a = GameObject::Create("a");
    auto* t = a->AddComponent<Tracer>();
    Ref<GameObject> ra(a);
    Ref<Tracer> rt(t);
    GameObject::Destroy(a);
    GameObject::Destroy(a); // twice in a frame is harmless
    Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    // A new object may reuse the slot; the old handle stays empty.
    GameObject* b = GameObject::Create("b");
    EXPECT_FALSE(ra);
    // The ids differ even when the slot is reused, which is what keeps the old handle from finding
    // the new object.
    EXPECT_NE(Ref<GameObject>(b).Id(), ra.Id());
}

TEST_F(LifecycleTest, ParentAndChildDestroyedInOneFrame) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p->GetTransform());
    c->AddComponent<Tracer>();
    GameObject::Destroy(c);
    GameObject::Destroy(p);
    Step();
    // The child is doomed twice, by its own call and through its parent, yet its destroy hook must
    // run once.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "c:destroy"), 1);
    EXPECT_EQ(GameObject::Find("p"), nullptr);
}

TEST_F(LifecycleTest, OnlyOverridingBehavioursAreUpdated) {
    GameObject* g = GameObject::Create("g");
    g->AddComponent<Passive>();
    g->AddComponent<Tracer>();
    // Passive was added first, so its lack of an Update must not hold back the Tracer behind it: 2
    // frames give 2 updates.
    Step(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "g:update"), 2);
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdateAndStart) {
    GameObject* g = GameObject::Create("g");
    auto* t = g->AddComponent<Tracer>();
    // The object is active, so awake and enable already ran inside AddComponent; this comes too
    // late to prevent them but ahead of the first start.
    t->SetEnabled(false);
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"g:awake", "g:enable", "g:disable"}));
    trace.clear();
    t->SetEnabled(true);
    Step();
    // The start that was held back comes in the first frame with the component enabled, still
    // ahead of update; awake isn't repeated.
    EXPECT_EQ(trace, (std::vector<std::string>{"g:enable", "g:start", "g:update"}));
}

TEST_F(LifecycleTest, CloneCopiesTreeAndAddsCloneSuffix) {
    GameObject* tpl = GameObject::Create("Item");
    // Inactive before the Tracer is added, so the template never wakes and the trace at the end
    // can only come from the copy.
    tpl->SetActive(false);
    GameObject* child = GameObject::Create("Label", tpl->GetTransform());
    child->AddComponent<Tracer>();
    tpl->GetTransform()->SetLocalPosition({3, 4, 0});
    GameObject* copy = GameObject::Instantiate(*tpl);
    EXPECT_EQ(copy->GetName(), "Item(Clone)");
    EXPECT_FALSE(copy->ActiveSelf()) << "the copy keeps the template's active flag";
    copy->SetActive(true);
    ASSERT_NE(copy->GetTransform()->Find("Label"), nullptr);
    EXPECT_NE(copy->GetTransform()->Find("Label")->GetComponent<Tracer>(), child->GetComponent<Tracer>());
    EXPECT_EQ(copy->GetTransform()->GetLocalPosition(), (Vector3{3, 4, 0}));
    EXPECT_EQ(trace, (std::vector<std::string>{"Label:awake", "Label:enable"}));
}

TEST_F(LifecycleTest, FindSkipsInactiveObjects) {
    GameObject* a = GameObject::Create("GameEntry");
    EXPECT_EQ(GameObject::Find("GameEntry"), a);
    a->SetActive(false);
    // The object still exists but can't be found by name, so code that wants to activate it again
    // must keep its pointer.
    EXPECT_EQ(GameObject::Find("GameEntry"), nullptr);
}
