/*
 * Checks when object pools hand out, take back and let go of their entries. Crate wraps a
 * GameObject and writes every callback from the pool into g_Trace, so a test can compare the exact
 * order of events. Tests create a pool through the component, register crates as free or already
 * spawned, and often clear the trace before the step that matters. Expiry and automatic release
 * are driven by stepping time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/core/FrameworkError.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

std::vector<std::string> g_Trace;

// An entry around a plain object that records what the pool does with it.
class Crate final : public ObjectBase {
public:
    // Entries come from the reference pool and may be reused ones, so Initialize has to set name,
    // target, lock and priority anew.
    static Crate* Make(const std::string& name, engine::GameObject* target, bool locked = false, int priority = 0) {
        auto* c = ReferencePool::Acquire<Crate>();
        c->Initialize(name, target, locked, priority);
        return c;
    }
    bool CustomCanReleaseFlag() const override { return releasable; }
    void OnSpawn() override { g_Trace.push_back("spawn " + Label()); }
    void OnUnspawn() override { g_Trace.push_back("unspawn " + Label()); }
    void Release(bool isShutdown) override {
        // The trace line is written first because the label is read from the target, which is
        // destroyed next.
        g_Trace.push_back(std::string(isShutdown ? "shutdown " : "release ") + Label());
        if (engine::Object* t = Target()) engine::GameObject::Destroy(t);
    }
    void Clear() override {
        ObjectBase::Clear();
        // A crate that refused release in one use would otherwise refuse in its next one too.
        releasable = true;
    }
    std::string Label() const {
        auto* g = dynamic_cast<engine::GameObject*>(Target());
        // Covers an entry without a target, or one that is no GameObject.
        return g ? g->GetName() : "gone";
    }
    bool releasable = true;
};

class ObjectPoolTest : public testing_support::EngineTest {
protected:
    ObjectPoolTest() {
        // The trace is global and outlives a fixture, so lines left by an earlier test are dropped
        // before this one starts.
        g_Trace.clear();
        root = framework_test::MakeRoot();
        pools = framework_test::AddOnChild<ObjectPoolComponent>(root, "ObjectPool");
    }
    ~ObjectPoolTest() override { g_Trace.clear(); }
    engine::GameObject* Box(const char* name) { return engine::GameObject::Create(name); }

    engine::GameObject* root = nullptr;
    ObjectPoolComponent* pools = nullptr;
};

TEST_F(ObjectPoolTest, AnEntryOutCanNotBeSpawnedAgainUntilItComesBack) {
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates");
    engine::GameObject* a = Box("a");
    Crate* entry = Crate::Make("row", a);
    // Registering with true counts as the first spawn, hence the first "spawn a" in the trace. The
    // refused Spawn calls leave no line.
    pool->Register(entry, true);
    EXPECT_FALSE(pool->CanSpawn("row"));
    EXPECT_EQ(pool->Spawn("row"), nullptr);
    // Gives back by target, not by entry: the pool has to find the crate that wraps this object.
    EXPECT_TRUE(pool->Unspawn(static_cast<const engine::Object*>(a)));
    EXPECT_TRUE(pool->CanSpawn("row"));
    EXPECT_EQ(pool->Spawn("other"), nullptr); // names match exactly
    EXPECT_EQ(pool->Spawn("row"), entry);
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"spawn a", "unspawn a", "spawn a"}));
    EXPECT_EQ(pool->SpawnedCount(), 1);
}

TEST_F(ObjectPoolTest, GivingBackWhatThePoolDoesNotHoldIsAnErrorAndChangesNothing) {
    log.ExpectError("does not hold");
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates");
    pool->Register(Crate::Make("", Box("a")), true);
    EXPECT_FALSE(pool->Unspawn(static_cast<const engine::Object*>(Box("stranger"))));
    EXPECT_EQ(log.Count("Object pool 'Crates' does not hold that target", engine::LogLevel::Error), 1);
    EXPECT_EQ(pool->SpawnedCount(), 1);
}

TEST_F(ObjectPoolTest, ReleaseDropsExpiredFreeEntriesThenTheLowestPriorityOldestOverCapacity) {
    // Here the interval is 1000 s, so no automatic release interferes; the capacity is 10 and
    // entries expire after 5 s.
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates", 1000.f, 10, 5.f, 0);
    Crate* old = Crate::Make("", Box("old"), false, 0);
    pool->Register(old, false);
    Step(1, 3.0); // "old" was last used 3 s ago
    Crate* low = Crate::Make("", Box("low"), false, -1);
    Crate* high = Crate::Make("", Box("high"), false, 5);
    Crate* locked = Crate::Make("", Box("locked"), true, -9);
    Crate* out = Crate::Make("", Box("out"), false, -9);
    pool->Register(low, false);
    pool->Register(high, false);
    pool->Register(locked, false);
    pool->Register(out, true);
    g_Trace.clear();
    // Nothing has expired yet, as "old" is at 3 s of 5. Of the three that may go, "low" has
    // priority -1, "old" 0 and "high" 5, so the first two are released. "locked" and "out" have -9
    // and would go first if they were allowed to.
    pool->SetCapacity(3); // five entries: two must go, never the locked or the spawned one
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"release low", "release old"}));
    EXPECT_EQ(pool->Count(), 3);
    g_Trace.clear();
    Step(1, 6.0); // everything free is now past its expiry
    // "high" has now been free for 6 s, over the limit of 5. The count of 3 is within the
    // capacity, so expiry alone is the reason.
    pool->Release();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"release high"}));
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(ObjectPoolTest, AnEntryThatRefusesReleaseStaysAndReleaseAllUnusedTakesTheRest) {
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates");
    Crate* keep = Crate::Make("", Box("keep"));
    keep->releasable = false;
    pool->Register(keep, false);
    pool->Register(Crate::Make("", Box("free")), false);
    pool->Register(Crate::Make("", Box("busy")), true);
    g_Trace.clear();
    // Each of the two that stay has its own reason: "keep" refuses through CustomCanReleaseFlag,
    // "busy" is spawned.
    pool->ReleaseAllUnused();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"release free"}));
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(ObjectPoolTest, ThePoolReleasesByItselfEveryIntervalOfRealTime) {
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates", 2.f, 100, 1.f, 0);
    pool->Register(Crate::Make("", Box("a")), false);
    engine::Time::SetTimeScale(0.f); // real time runs on
    Step(90);                        // 1.5 s
    // The entry passed its expiry of 1 s already, but the pool looks only every 2 s.
    EXPECT_EQ(pool->Count(), 1);
    // 121 frames make about 2.02 s, just past the interval.
    Step(31);
    EXPECT_EQ(pool->Count(), 0);
    EXPECT_EQ(g_Trace.back(), "release a");
    // The time scale is global state, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.f);
}

TEST_F(ObjectPoolTest, PoolsAreKeyedByTypeAndNameAndDestroyingOneShutsItsEntriesDown) {
    auto* pool = pools->CreateSingleSpawnObjectPool<Crate>("Crates");
    EXPECT_THROW(pools->CreateSingleSpawnObjectPool<Crate>("Crates"), FrameworkError);
    EXPECT_TRUE(pools->HasObjectPool<Crate>("Crates"));
    EXPECT_FALSE(pools->HasObjectPool<Crate>("Barrels"));
    pool->Register(Crate::Make("", Box("free")), false);
    pool->Register(Crate::Make("", Box("busy")), true);
    g_Trace.clear();
    EXPECT_TRUE(pools->DestroyObjectPool<Crate>("Crates"));
    // Shutting down takes spawned entries as well, unlike a release, and tells them so through the
    // isShutdown flag.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"shutdown free", "shutdown busy"}));
    EXPECT_FALSE(pools->HasObjectPool<Crate>("Crates"));
    EXPECT_FALSE(pools->DestroyObjectPool<Crate>("Crates"));
    // Destroy takes effect with the frame, so the target can be looked for only after a step.
    Step();
    EXPECT_EQ(engine::GameObject::Find("free"), nullptr);
}

TEST_F(ObjectPoolTest, DestroyingTheComponentShutsEveryPoolDown) {
    pools->CreateSingleSpawnObjectPool<Crate>("A")->Register(Crate::Make("", Box("a")), true);
    pools->CreateSingleSpawnObjectPool<Crate>("B")->Register(Crate::Make("", Box("b")), false);
    g_Trace.clear();
    // The pools are not destroyed by name here; the component must shut them down itself as it
    // goes, including the entry still spawned in "A".
    engine::GameObject::Destroy(root);
    Step();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"shutdown a", "shutdown b"}));
}

} // namespace
