#pragma once
// The sounds the scratch forms play themselves (the wiping loop, the finish): the framework's
// sound component through SoundExtension, or a replacement (tests). A serial id of 0 means
// nothing plays. Main thread only.
#include <functional>

#include "shell/sound/MusicNames.h"

namespace scratch {

class ScratchAudio {
public:
    // The sound's serial id; 0 without a sound component or when it could not play.
    static int Play(shell::MusicNames sound, bool loop);
    // Stops the sound of that serial id; nothing for 0 or one that already ended.
    static void Stop(int serialId);

    // Replaces both (tests); empty functions restore the sound component.
    static void SetBackend(std::function<int(shell::MusicNames, bool)> play, std::function<void(int)> stop);
};

} // namespace scratch
