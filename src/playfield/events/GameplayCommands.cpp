#include "playfield/events/GameplayCommands.h"

#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/reference/ReferencePool.h"
#include "shell/params/RefParams.h"
#include "shell/ui/FrameworkComponents.h"

namespace playfield {

using shell::GameplayEventArgs;
using shell::GameplayEventType;
using shell::GameplayKeys;

namespace {
bool Send(const void* sender, GameplayEventType type, shell::RefParams* bag, std::string_view what) {
    framework::EventComponent* events = shell::fw::Event();
    if (!events) {
        framework::Log::Error("No event component: the gameplay event '{0}' is dropped.", what);
        if (bag) framework::ReferencePool::Release(bag);
        return false;
    }
    events->Fire(sender, GameplayEventArgs::Create(type, bag));
    return true;
}
} // namespace

bool GameplayCommands::FireCommand(const void* sender, std::string_view cmd, const Fill& fill) {
    shell::RefParams* bag = shell::RefParams::Create();
    bag->Set(GameplayKeys::P_Cmd, cmd);
    if (fill) fill(*bag);
    return Send(sender, GameplayEventType::Custom, bag, cmd);
}

bool GameplayCommands::FireKeyNamed(const void* sender, std::string_view key, int32_t value) {
    shell::RefParams* bag = shell::RefParams::Create();
    bag->Set<int32_t>(key, value);
    return Send(sender, GameplayEventType::Custom, bag, key);
}

bool GameplayCommands::FireTyped(const void* sender, GameplayEventType type) {
    return Send(sender, type, nullptr, shell::EnumMemberName(type));
}

const void* GameplayCommands::EventIdSender() {
    static const int boxed = GameplayEventArgs::EventId();
    return &boxed;
}

std::string GameplayCommands::LotteryTypeOf(const shell::RefParams& bag) {
    return bag.Get<std::string>(GameplayKeys::P_LotteryType, std::string(GameplayKeys::kDefaultLotteryType));
}

bool GameplayCommands::UseAdOf(const shell::RefParams& bag) {
    return bag.Get<bool>(GameplayKeys::P_UseAd, false);
}

bool GameplayCommands::IsFreeOf(const shell::RefParams& bag) {
    return bag.Get<bool>(GameplayKeys::P_IsFree, false);
}

bool GameplayCommands::IsConfirmedOf(const shell::RefParams& bag) {
    return bag.Get<bool>(GameplayKeys::P_IsConfirmed, false);
}

std::optional<int32_t> GameplayCommands::KeyNamedValue(const framework::GameEventArgs& e, std::string_view key) {
    const shell::RefParams* bag = GameplayEventArgs::CustomParams(e);
    int32_t value = 0;
    if (!bag || !bag->TryGet<int32_t>(key, value)) return std::nullopt;
    return value;
}

} // namespace playfield
