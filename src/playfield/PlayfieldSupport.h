#pragma once
// Small shared pieces of the play field: its sounds, random draws, forms, toasts and models,
// each reaching the framework through the shell's accessors (the published ones, else those
// registered with the framework) and doing nothing, with no error, where the framework lacks
// the component. Main thread only.
#include <functional>
#include <string_view>

#include "data/models/ModelRuntime.h"
#include "shell/sound/MusicNames.h"
#include "shell/ui/UIViews.h"

namespace shell {
class UIParams;
}

namespace playfield {

// Plays a sound-table row on the framework's sound component.
void PlaySound(shell::MusicNames sound);
// Replaces how PlaySound plays (tests); an empty function restores the sound component.
void SetSoundPlayer(std::function<void(shell::MusicNames)> player);
// One of two sounds, uniformly.
void PlayEitherSound(shell::MusicNames a, shell::MusicNames b);
// Uniform in [min, max] (the top end is a measure-zero case).
float RandomRange(float min, float max);
// UIExtension::OpenUIForm on the framework's UI component: the serial id, or -1 (the bag is then
// back in its pool).
int OpenForm(shell::UIViews view, shell::UIParams* params = nullptr);
// The play field's toasts: style White, 2 s, size 50.
void ShowToast(std::string_view text);

// The registered model of class T, made when needed; nullptr without a registry.
template <class T> T* Model() {
    return data::GetModel<T>();
}

} // namespace playfield
