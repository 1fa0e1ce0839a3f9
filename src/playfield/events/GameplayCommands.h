#pragma once
// Sending and reading the gameplay vocabulary (names in shell/events/GameplayVocabulary.h).
//
// Sending. Every event goes through the framework's event queue and reaches its listeners at
// the event component's next update; the record and its bag go back to their pools after the
// delivery, taking the bag's values out of the variable pool.
//   FireCommand(sender, "SpawnLottery", [](RefParams& b) { b.Set(P_LotteryType, "RedLottery"); })
//   FireKeyNamed(sender, "UnlockIndex", 2)      one int32 under the event's own key, no "Cmd"
//   FireTyped(sender, PlateCleaned)             no bag
// The sender is the sending object or EventIdSender(); nobody reads it. Each returns false
// (with an error line, and nothing left in any pool) when there is no event component.
//
// Reading. Listeners read each argument with its default, one key at a time, so a bag that
// carries several known keys may start several branches (no sender does that):
//   SpawnLottery    LotteryTypeOf: "GreenLottery" when absent
//   FeedWorkerCat   UseAdOf: false when absent
//   DrawLuckyCharm  IsFreeOf: false;  FirstGuideDialogClosed  IsConfirmedOf: false
//   key-named       KeyNamedValue: the int32 under the key, or nothing
// A Custom event with neither "Cmd" nor a key a listener knows changes nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/events/GameplayEventArgs.h"
#include "shell/events/GameplayVocabulary.h"

namespace framework {
class GameEventArgs;
}
namespace shell {
class RefParams;
}

namespace playfield {

class GameplayCommands {
public:
    using Fill = std::function<void(shell::RefParams& bag)>;

    static bool FireCommand(const void* sender, std::string_view cmd, const Fill& fill = {});
    static bool FireKeyNamed(const void* sender, std::string_view key, int32_t value);
    static bool FireTyped(const void* sender, shell::GameplayEventType type);
    // The "boxed event id" that senders without an object of their own pass.
    static const void* EventIdSender();

    static std::string LotteryTypeOf(const shell::RefParams& bag);
    static bool UseAdOf(const shell::RefParams& bag);
    static bool IsFreeOf(const shell::RefParams& bag);
    static bool IsConfirmedOf(const shell::RefParams& bag);
    // The int32 of a key-named Custom event; nothing for another event, no bag, or another kind.
    static std::optional<int32_t> KeyNamedValue(const framework::GameEventArgs& e, std::string_view key);
};

} // namespace playfield
