/*
 * Advances the two time-driven models once per call and turns what the auction model reports into
 * gameplay events. The models are reached through a set of three functions, either one installed
 * by SetModels or the default set that asks the registry, and Step picks between them on each
 * call. The auction callbacks carry the sender along, so a listener sees the calling procedure as
 * the source.
 */
#include "game/procedures/FrameClocks.h"

#include <optional>
#include <string_view>

#include "data/models/AuctionDataModel.h"
#include "data/models/SignInRewardDataModel.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/host/GF.h"
#include "shell/params/RefParams.h"
#include "startup/host/GFBuiltin.h"

namespace game {

namespace {
// An empty optional means that Step uses the registry's models.
std::optional<FrameClocks::Models>& Installed() {
    static std::optional<FrameClocks::Models> s_Models;
    return s_Models;
}

// Sends a bag holding a single key with the item's id. The bag is created only after the event
// component has been found, so the early return leaves none behind.
void FireKeyed(const void* sender, std::string_view key, int itemId) {
    framework::EventComponent* events = startup::GFBuiltin::Event();
    if (!events) {
        framework::Log::Warning("No event component to announce {0} of auction item {1}.", key, itemId);
        return;
    }
    shell::RefParams* bag = shell::RefParams::Create();
    bag->Set(key, static_cast<int32_t>(itemId));
    events->Fire(sender, shell::GameplayEventArgs::Create(shell::GameplayEventType::Custom, bag));
}
} // namespace

void FrameClocks::SetModels(Models models) {
    // One function is enough to install the set, and it replaces the default as a whole. With only
    // UpdateAuction given, the online time stands still and a timed-out offer is announced without
    // being cancelled.
    if (!models.UpdateOnlineTime && !models.UpdateAuction && !models.CancelAuctionEvent)
        Installed().reset();
    else
        Installed() = std::move(models);
}

FrameClocks::Models FrameClocks::RegistryModels() {
    // A registry that is not there yet (or any more) skips the frame's step.
    Models models;
    // The registry is looked up inside each function, at the time of the call. A pointer captured
    // here would go stale when the framework restarts, because Step keeps this set for the whole
    // run.
    models.UpdateOnlineTime = [](float elapse) {
        if (shell::DataModelComponent* registry = shell::GF::DataModel())
            registry->GetOrCreate<data::SignInRewardDataModel>()->UpdateOnlineTime(elapse);
    };
    models.UpdateAuction = [](float elapse, const ItemCallback& onTriggered, const ItemCallback& onCoolingEnded,
                              const ItemCallback& onTimedOut) {
        shell::DataModelComponent* registry = shell::GF::DataModel();
        if (!registry) return;
        // These wrappers hold references to the caller's callbacks, so they are valid only for the
        // duration of this call.
        registry->GetOrCreate<data::AuctionDataModel>()->UpdateAuction(
            elapse, [&onTriggered](int32_t id) { onTriggered(id); },
            [&onCoolingEnded](int32_t id) { onCoolingEnded(id); }, [&onTimedOut](int32_t id) { onTimedOut(id); });
    };
    models.CancelAuctionEvent = [](int itemId) {
        if (shell::DataModelComponent* registry = shell::GF::DataModel())
            registry->GetOrCreate<data::AuctionDataModel>()->CancelAuctionEvent(itemId);
    };
    return models;
}

void FrameClocks::Step(const void* sender, float elapseSeconds) {
    static const Models s_Registry = RegistryModels();
    // This is a reference into the chosen set, not a copy, and the timed-out callback uses it too.
    // SetModels must therefore not be called from inside a callback, since that would replace
    // functions still running.
    const Models& models = Installed() ? *Installed() : s_Registry;
    if (models.UpdateOnlineTime) models.UpdateOnlineTime(elapseSeconds);
    if (!models.UpdateAuction) return;
    auto onTriggered = [sender](int id) { FireKeyed(sender, "TriggerAuctionEvent", id); };
    auto onCoolingEnded = [sender](int id) {
        framework::Log::Info("【Procedure】拍卖品冷却结束回调：ID={0}", id);
        FireKeyed(sender, "AuctionItemUnlocked", id);
        framework::Log::Info("【Procedure】已发送AuctionItemUnlocked事件：ID={0}", id);
    };
    auto onTimedOut = [sender, &models](int id) {
        if (models.CancelAuctionEvent) models.CancelAuctionEvent(id);
        FireKeyed(sender, "MerchantEventCancelled", id);
        framework::Log::Info("拍卖事件超时：ID={0}", id);
    };
    models.UpdateAuction(elapseSeconds, onTriggered, onCoolingEnded, onTimedOut);
}

} // namespace game
