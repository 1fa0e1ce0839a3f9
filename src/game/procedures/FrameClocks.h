#pragma once
// The per-frame step that the menu and the game procedures share: the game's main clock for its
// two time-driven models, advanced with the frame's game seconds (so a paused game advances
// neither the online time nor a merchant offer's remaining time; the auction's coolings follow
// the wall clock and still end while paused).
//
//   1. the sign-in model's online time advances by elapse;
//   2. the auction model's update runs with elapse and three callbacks, each with an item id,
//      which become Custom gameplay events fired through the queue (screens hear them at the
//      next framework update), with the procedure as sender:
//        triggered       "TriggerAuctionEvent" = id
//        cooling ended   "AuctionItemUnlocked" = id, between the lines
//                        "【Procedure】拍卖品冷却结束回调：ID={0}" and
//                        "【Procedure】已发送AuctionItemUnlocked事件：ID={0}"
//        timed out       the offer is cancelled in the model first (which starts the item's
//                        cooling and saves), then "MerchantEventCancelled" = id is fired and
//                        "拍卖事件超时：ID={0}" logged, so a listener reads the model already reset.
// The models are reached through Models: by default the data-model registry's sign-in and
// auction models (got or created each frame, so a model released by a pause comes back from
// the store); tests put their own in. Without a registry the step does nothing.
// Main thread only.
#include <functional>

namespace game {

class FrameClocks {
public:
    using ItemCallback = std::function<void(int itemId)>;
    struct Models {
        std::function<void(float elapse)> UpdateOnlineTime;
        std::function<void(float elapse, const ItemCallback& onTriggered, const ItemCallback& onCoolingEnded,
                           const ItemCallback& onTimedOut)>
            UpdateAuction;
        std::function<void(int itemId)> CancelAuctionEvent;
    };

    static void Step(const void* sender, float elapseSeconds);

    // Replaces the models (an empty Models restores the registry's).
    static void SetModels(Models models);
    static Models RegistryModels();
};

} // namespace game
