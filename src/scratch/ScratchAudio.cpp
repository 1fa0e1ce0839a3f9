/*
 * Sends each play or stop request to a replacement function when one is set, otherwise to the
 * framework's sound component, which is looked up again on every call. The two replacements are
 * tested separately, so setting one leaves the other on the component.
 */
#include "scratch/ScratchAudio.h"

#include "framework/sound/SoundComponent.h"
#include "shell/sound/SoundExtension.h"
#include "shell/ui/FrameworkComponents.h"

namespace scratch {

namespace {
std::function<int(shell::MusicNames, bool)> g_Play;
std::function<void(int)> g_Stop;
} // namespace

int ScratchAudio::Play(shell::MusicNames sound, bool loop) {
    if (g_Play) return g_Play(sound, loop);
    framework::SoundComponent* com = shell::fw::Sound();
    return com ? shell::SoundExtension::PlaySound(*com, sound, loop) : 0;
}

void ScratchAudio::Stop(int serialId) {
    if (serialId == 0) return;
    if (g_Stop) {
        g_Stop(serialId);
        return;
    }
    // Without a sound component the request is dropped silently.
    if (framework::SoundComponent* com = shell::fw::Sound()) com->StopSound(serialId);
}

void ScratchAudio::SetBackend(std::function<int(shell::MusicNames, bool)> play, std::function<void(int)> stop) {
    g_Play = std::move(play);
    g_Stop = std::move(stop);
}

} // namespace scratch
