#pragma once
// The sound component's event records (fired through the event component, pooled like every
// event record) and the agents' reset request.
#include <string>

#include "framework/event/GameEventArgs.h"

namespace framework {

enum class PlaySoundErrorCode {
    Unknown = 0,
    SoundGroupNotExist = 1,
    SoundGroupHasNoAgent = 2,
    LoadAssetFailure = 3,
    IgnoredDueToLowPriority = 4,
    SetSoundAssetFailure = 5,
};

class PlaySoundSuccessEventArgs final : public GameEventArgsOf<PlaySoundSuccessEventArgs> {
public:
    int SerialId = 0;
    std::string SoundAssetName;
    // Seconds from the play request to the sound starting.
    float Duration = 0;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        SoundAssetName.clear();
        Duration = 0;
        UserData = nullptr;
    }
};

class PlaySoundFailureEventArgs final : public GameEventArgsOf<PlaySoundFailureEventArgs> {
public:
    int SerialId = 0;
    std::string SoundAssetName;
    std::string SoundGroupName;
    PlaySoundErrorCode ErrorCode = PlaySoundErrorCode::Unknown;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        SoundAssetName.clear();
        SoundGroupName.clear();
        ErrorCode = PlaySoundErrorCode::Unknown;
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

// Raised by an agent helper when its sound is over (ended, or its bound entity went away); the
// sound agent then resets itself, which frees it for the next sound. Never queued: the helper
// calls its handlers directly with a record from the reference pool.
class ResetSoundAgentEventArgs final : public GameEventArgsOf<ResetSoundAgentEventArgs> {
public:
    void Clear() override {}
};

} // namespace framework
