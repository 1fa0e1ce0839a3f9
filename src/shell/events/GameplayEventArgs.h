#pragma once
// A gameplay event: a type and, for Custom and GameOver, a parameter bag. The record owns its
// bag: when the framework has delivered the record to every handler, both go back to their
// pools and the bag's values leave the variable pool. A handler copies what it needs at once.
//
// A Custom event is a command (the bag's text "Cmd" names it, with its arguments beside it) or
// an announcement (one int32 under a key that names it). The names are in
// GameplayVocabulary.h. Every gameplay event also reaches the tutorial guide, which matches
// EnumMemberName(EventType()).
//
//   GF::Event()->Fire(this, GameplayEventArgs::Create(GameplayEventType::Custom, bag));
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/event/GameEventArgs.h"

namespace shell {

class RefParams;

enum class GameplayEventType : int32_t {
    GameOver = 0,
    Custom = 1,
    PlateCleaned = 2,
    LotteryCompleted = 3,
    SpawnLottery = 4,
    PlateSpawned = 5,
    WorkerCatSpawned = 6,
};
// The member name ("PlateSpawned"); empty for a value that is no member.
std::string_view EnumMemberName(GameplayEventType type);

class GameplayEventArgs final : public framework::GameEventArgsOf<GameplayEventArgs> {
public:
    // A record from the reference pool; it takes over eventData (nullptr for none).
    static GameplayEventArgs* Create(GameplayEventType eventType, RefParams* eventData = nullptr);

    GameplayEventType EventType() const { return m_EventType; }
    // The bag; nullptr when the event has none. Valid while the record is being delivered.
    RefParams* Params() const { return m_Params; }

    // Releases the bag, when there is one, to the reference pool.
    void Clear() override;

    // The bag of e when e is a Custom gameplay event with a bag; nullptr otherwise. Handlers of
    // Custom events start with this.
    static const RefParams* CustomParams(const framework::GameEventArgs& e);
    // The command of a Custom event: true with its name when the bag holds the text "Cmd";
    // false (and cmd empty) for another event, no bag, no "Cmd" or a "Cmd" of another kind.
    static bool TryGetCommand(const framework::GameEventArgs& e, std::string& cmd);

private:
    GameplayEventType m_EventType = GameplayEventType::GameOver;
    RefParams* m_Params = nullptr;
};

} // namespace shell
