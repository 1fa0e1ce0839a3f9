/*
 * Passes popup bags to an installed queue through one static pointer, and disposes of the bag here
 * when there is no queue.
 */
#include "shell/services/ItemUnlockQueue.h"

#include "framework/core/FrameworkLog.h"
#include "framework/reference/ReferencePool.h"
#include "shell/params/UIParams.h"

namespace shell {

namespace {
IItemUnlockQueue*& Slot() {
    static IItemUnlockQueue* s_Queue = nullptr;
    return s_Queue;
}
} // namespace

IItemUnlockQueue* ItemUnlockQueue::Get() {
    return Slot();
}

void ItemUnlockQueue::Install(IItemUnlockQueue* queue) {
    Slot() = queue;
}

bool ItemUnlockQueue::Enqueue(UIParams* uiParams) {
    if (!uiParams) return false;
    if (IItemUnlockQueue* queue = Slot()) {
        queue->EnqueueItemUnlock(uiParams);
        return true;
    }
    // The type is read before the release, because the bag must not be touched once it is back in
    // the pool.
    framework::Log::Warning("No guide to show the unlock popup of feature {0}.", uiParams->Get<int32_t>("ItemType"));
    framework::ReferencePool::Release(uiParams);
    return false;
}

} // namespace shell
