/*
 * Builds, empties and reads the pooled gameplay event records. Create hands a bag to a record,
 * Clear passes that bag back to the pool, and the two static readers narrow a framework event step
 * by step: TryGetCommand builds on CustomParams, which yields a bag for Custom events alone.
 */
#include "shell/events/GameplayEventArgs.h"

#include "framework/reference/ReferencePool.h"
#include "shell/events/GameplayVocabulary.h"
#include "shell/params/RefParams.h"

namespace shell {

std::string_view EnumMemberName(GameplayEventType type) {
    switch (type) {
    case GameplayEventType::GameOver:
        return "GameOver";
    case GameplayEventType::Custom:
        return "Custom";
    case GameplayEventType::PlateCleaned:
        return "PlateCleaned";
    case GameplayEventType::LotteryCompleted:
        return "LotteryCompleted";
    case GameplayEventType::SpawnLottery:
        return "SpawnLottery";
    case GameplayEventType::PlateSpawned:
        return "PlateSpawned";
    case GameplayEventType::WorkerCatSpawned:
        return "WorkerCatSpawned";
    }
    return {};
}

GameplayEventArgs* GameplayEventArgs::Create(GameplayEventType eventType, RefParams* eventData) {
    auto* e = framework::ReferencePool::Acquire<GameplayEventArgs>();
    e->m_EventType = eventType;
    e->m_Params = eventData;
    return e;
}

void GameplayEventArgs::Clear() {
    // The field is emptied before the release, so the record no longer points at the bag while the
    // pool takes it back, and a second Clear releases nothing.
    RefParams* bag = m_Params;
    m_Params = nullptr;
    m_EventType = GameplayEventType::GameOver;
    if (bag) framework::ReferencePool::Release(bag);
}

const RefParams* GameplayEventArgs::CustomParams(const framework::GameEventArgs& e) {
    const auto* g = dynamic_cast<const GameplayEventArgs*>(&e);
    if (!g || g->EventType() != GameplayEventType::Custom) return nullptr;
    return g->Params();
}

bool GameplayEventArgs::TryGetCommand(const framework::GameEventArgs& e, std::string& cmd) {
    // Emptied before any check, so a string reused across events can't keep the previous command.
    cmd.clear();
    const RefParams* bag = CustomParams(e);
    return bag && bag->TryGet<std::string>(GameplayKeys::P_Cmd, cmd);
}

} // namespace shell
