#include "game/procedures/FrameClocks.h"

#include <optional>
#include <string_view>

#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/params/RefParams.h"
#include "startup/host/GFBuiltin.h"

namespace game {

namespace {
std::optional<FrameClocks::Models>& Installed() {
    static std::optional<FrameClocks::Models> s_Models;
    return s_Models;
}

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
    if (!models.UpdateOnlineTime && !models.UpdateAuction && !models.CancelAuctionEvent)
        Installed().reset();
    else
        Installed() = std::move(models);
}

FrameClocks::Models FrameClocks::RegistryModels() {
    // The sign-in and auction models join here once they are stored models of the registry.
    return Models{};
}

void FrameClocks::Step(const void* sender, float elapseSeconds) {
    static const Models s_Registry = RegistryModels();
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
