/*
 * Thin helpers that pass the play field's sounds, random draws, forms and toasts on to the shell
 * and the game's random source, with one replaceable hook for sounds.
 */
#include "playfield/PlayfieldSupport.h"

#include "data/models/GameRandom.h"
#include "framework/sound/SoundComponent.h"
#include "shell/sound/SoundExtension.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace playfield {

namespace {
// A function-local static is built on first use, so a caller running during static initialisation
// still finds a valid, empty function.
std::function<void(shell::MusicNames)>& SoundPlayer() {
    static std::function<void(shell::MusicNames)> player;
    return player;
}
} // namespace

void SetSoundPlayer(std::function<void(shell::MusicNames)> player) {
    SoundPlayer() = std::move(player);
}

void PlaySound(shell::MusicNames sound) {
    // An installed player takes over completely: the sound component isn't consulted, even if the
    // player ignores the sound.
    if (SoundPlayer()) {
        SoundPlayer()(sound);
        return;
    }
    if (framework::SoundComponent* sounds = shell::fw::Sound()) shell::SoundExtension::PlaySound(*sounds, sound);
}

void PlayEitherSound(shell::MusicNames a, shell::MusicNames b) {
    PlaySound(data::GameRandom::Range(0, 2) == 0 ? a : b);
}

float RandomRange(float min, float max) {
    // A draw of 0.25 between 2 and 6 gives 2 + 4 * 0.25 = 3.
    return min + (max - min) * static_cast<float>(data::GameRandom::Value());
}

int OpenForm(shell::UIViews view, shell::UIParams* params) {
    return shell::UIExtension::OpenUIForm(shell::fw::UI(), view, params);
}

void ShowToast(std::string_view text) {
    shell::UIExtension::ShowToast(shell::fw::UI(), text, shell::UIExtension::ToastStyle::White, 2.f, 50.f);
}

} // namespace playfield
