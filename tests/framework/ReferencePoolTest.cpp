/*
 * Follows records through ReferencePool: Acquire hands out a free record or makes one, Release
 * resets it through Clear and keeps it for the next Acquire. Counters from GetInfo show what
 * happened at each step. The tests also cover wrong releases, records that hold other records, and
 * emptying the pool while a record is in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/reference/ReferencePool.h"

using framework::FrameworkError;
using framework::IReference;
using framework::ReferencePool;

namespace {

// Each test uses record types of its own: the pool is shared by the whole process.
struct Bag : IReference {
    int Id = 0;
    std::vector<std::string> Keys;
    // Left alone by Clear on purpose of counting: it survives the reset and shows how often the
    // hook ran.
    int Clears = 0;
    void Clear() override {
        Id = 0;
        Keys.clear();
        ++Clears;
    }
};

TEST(ReferencePoolTest, ReleasedRecordIsResetAndComesBackAtTheNextAcquire) {
    Bag* a = ReferencePool::Acquire<Bag>();
    a->Id = 42;
    a->Keys = {"Cmd", "LotteryType"};
    ReferencePool::Release(a);
    EXPECT_EQ(a->Clears, 1); // the reset hook ran at release

    Bag* b = ReferencePool::Acquire<Bag>();
    // The same address comes back, so the record was reused and not replaced by an equal one.
    EXPECT_EQ(b, a);
    EXPECT_EQ(b->Id, 0);
    EXPECT_TRUE(b->Keys.empty());
    Bag* c = ReferencePool::Acquire<Bag>(); // none free: a new one
    EXPECT_NE(c, b);

    auto info = ReferencePool::GetInfo<Bag>();
    // Three acquires made two records, because the second acquire reused the first record. One
    // release came between them, and b and c are both out now.
    EXPECT_EQ(info.UsingCount, 2);
    EXPECT_EQ(info.UnusedCount, 0);
    EXPECT_EQ(info.AcquireCount, 3);
    EXPECT_EQ(info.ReleaseCount, 1);
    EXPECT_EQ(info.AddCount, 2);
    ReferencePool::Release(b);
    ReferencePool::Release(c);
    EXPECT_EQ(ReferencePool::GetInfo<Bag>().UnusedCount, 2);
}

struct Twice : IReference {
    void Clear() override {}
};

TEST(ReferencePoolTest, ReleasingARecordNotInUseThrowsAndChangesNothing) {
    Twice* t = ReferencePool::Acquire<Twice>();
    ReferencePool::Release(t);
    auto before = ReferencePool::GetInfo<Twice>();
    EXPECT_THROW(ReferencePool::Release(t), FrameworkError);
    // An object that did not come from the pool. Accepting it would let the pool hand out stack
    // memory after this function has returned.
    Twice onStack;
    EXPECT_THROW(ReferencePool::Release(&onStack), FrameworkError);
    EXPECT_THROW(ReferencePool::Release(nullptr), FrameworkError);
    auto after = ReferencePool::GetInfo<Twice>();
    EXPECT_EQ(after.UnusedCount, before.UnusedCount);
    EXPECT_EQ(after.ReleaseCount, before.ReleaseCount);
    // A record released twice would be handed out twice.
    Twice* x = ReferencePool::Acquire<Twice>();
    // One record is free at this point, so x takes it and y must be a new one.
    Twice* y = ReferencePool::Acquire<Twice>();
    EXPECT_NE(x, y);
    ReferencePool::Release(x);
    ReferencePool::Release(y);
}

struct Child : IReference {
    void Clear() override {}
};
struct Parent : IReference {
    Child* child = nullptr;
    // A record that holds pooled records gives them back when it is reset.
    void Clear() override {
        // Calls Release while the parent's own Release is still running, so the pool has to allow
        // nested calls.
        if (child) ReferencePool::Release(child);
        // Without this, a reused parent would still point to the old child and release it a second
        // time, which throws.
        child = nullptr;
    }
};

TEST(ReferencePoolTest, ResetHookMayReleaseTheRecordsItHolds) {
    Parent* p = ReferencePool::Acquire<Parent>();
    p->child = ReferencePool::Acquire<Child>();
    ReferencePool::Release(p);
    EXPECT_EQ(ReferencePool::GetInfo<Child>().UsingCount, 0);
    EXPECT_EQ(ReferencePool::GetInfo<Parent>().UsingCount, 0);
}

struct Kept : IReference {
    void Clear() override {}
};

// Traces the free records: 3 added, 1 taken leaves 2, ClearAll leaves 0, and the late release
// brings the count to 1.
TEST(ReferencePoolTest, ClearAllDropsKeptRecordsButRecordsInUseStayReleasable) {
    ReferencePool::Add<Kept>(3);
    Kept* inUse = ReferencePool::Acquire<Kept>();
    EXPECT_EQ(ReferencePool::GetInfo<Kept>().UnusedCount, 2);
    ReferencePool::ClearAll();
    EXPECT_EQ(ReferencePool::GetInfo<Kept>().UnusedCount, 0);
    EXPECT_NO_THROW(ReferencePool::Release(inUse));
    EXPECT_EQ(ReferencePool::GetInfo<Kept>().UnusedCount, 1);
}

} // namespace
