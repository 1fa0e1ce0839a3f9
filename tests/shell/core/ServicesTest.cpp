/*
 * Covers two static access points of the shell: a queue that hands unlock popups to an installed
 * receiver, and a top bar looked up through a finder function. Both can be used while nothing is
 * installed: the popup is dropped and the lookup gives null. A bag passed to the queue is given
 * away, so the receiver, or the queue itself when there is none, has to release it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/reference/ReferencePool.h"
#include "shell/params/UIParams.h"
#include "shell/services/ItemUnlockQueue.h"
#include "shell/services/Topbar.h"
#include "support/ShellTestSupport.h"

namespace {

class TakesBags final : public shell::IItemUnlockQueue {
public:
    void EnqueueItemUnlock(shell::UIParams* bag) override {
        // Read before the release, which drops the bag's values; afterwards the type would read as
        // the default.
        types.push_back(bag->Get<int32_t>("ItemType"));
        framework::ReferencePool::Release(bag);
    }
    std::vector<int32_t> types;
};

class ServicesTest : public shell_test::ShellTest {
protected:
    ServicesTest() { BuildRoot(); }
    // Both settings are static and may point at locals of a test body, so they are cleared before
    // another test can reach them.
    ~ServicesTest() override {
        shell::ItemUnlockQueue::Install(nullptr);
        shell::Topbar::SetFinder(nullptr);
    }
    static shell::UIParams* Popup(int32_t itemType) {
        shell::UIParams* bag = shell::UIParams::Create();
        bag->Set<int32_t>("ItemType", itemType);
        return bag;
    }
};

TEST_F(ServicesTest, WithoutAGuideAnUnlockPopupIsDroppedWithAWarningAndItsBagGoesBack) {
    // Measured before the popup takes its bag, so an equal count afterwards means that the bag was
    // released.
    const int inUse = framework::ReferencePool::GetInfo<shell::UIParams>().UsingCount;
    EXPECT_FALSE(shell::ItemUnlockQueue::Enqueue(Popup(13)));
    EXPECT_EQ(framework::ReferencePool::GetInfo<shell::UIParams>().UsingCount, inUse);
    EXPECT_EQ(log.Count("No guide to show the unlock popup of feature 13.", engine::LogLevel::Warning), 1);
    EXPECT_FALSE(shell::ItemUnlockQueue::Enqueue(nullptr)); // ignored
}

TEST_F(ServicesTest, TheInstalledGuideGetsThePopupsInOrder) {
    TakesBags guide;
    shell::ItemUnlockQueue::Install(&guide);
    EXPECT_EQ(shell::ItemUnlockQueue::Get(), &guide);
    EXPECT_TRUE(shell::ItemUnlockQueue::Enqueue(Popup(3)));
    shell::ItemUnlockQueue::Enqueue(Popup(4));
    EXPECT_EQ(guide.types, (std::vector<int32_t>{3, 4}));
}

TEST_F(ServicesTest, NoTopBarIsLoadedUntilSomethingCanFindOne) {
    EXPECT_EQ(shell::Topbar::FindLoaded(), nullptr);
    struct Bar final : shell::ITopbar {
        engine::RectTransform* GetPaintedEggsButtonRect() const override { return nullptr; }
    } bar;
    // The finder captures the local bar by reference, so it must be removed before bar goes out of
    // scope.
    shell::Topbar::SetFinder([&] { return &bar; });
    EXPECT_EQ(shell::Topbar::FindLoaded(), &bar);
    shell::Topbar::SetFinder(nullptr);
    EXPECT_EQ(shell::Topbar::FindLoaded(), nullptr);
}

} // namespace
