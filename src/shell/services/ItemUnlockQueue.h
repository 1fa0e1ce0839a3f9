#pragma once
// The tutorial guide's queue of feature-unlock popups, as the layers under the play field reach
// it. The guide (the play field's GuideSystem) implements it and installs itself when its single
// instance is made; it opens the item-unlock form (UI view 30) with each queued bag, one at a
// time and in the order queued.
//
// The player model queues one bag per newly unlocked feature: "ItemType" (int32, the
// GameProgressType number) and "NextIndex" (int32, the next entry of its chain, or -1). The form
// reports back with a Custom gameplay event holding "UnlockIndex" = NextIndex when that is 0 or
// more. Main thread only.
namespace shell {

class UIParams;

class IItemUnlockQueue {
public:
    virtual ~IItemUnlockQueue() = default;
    // Takes the bag (nullptr is ignored) and shows it after those queued before it.
    virtual void EnqueueItemUnlock(UIParams* uiParams) = 0;
};

class ItemUnlockQueue {
public:
    // The installed queue; nullptr before the guide exists.
    static IItemUnlockQueue* Get();
    // queue must outlive its installation; nullptr removes it.
    static void Install(IItemUnlockQueue* queue);
    // Hands the bag to the installed queue: true. Without one the bag goes back to its pool with
    // a warning, since no popup can show: false (also for nullptr).
    static bool Enqueue(UIParams* uiParams);
};

} // namespace shell
