#pragma once
// The game's sounds, by file name: each recipe makes one finished sound.
#include <functional>
#include <map>
#include <string>

#include "Dsp.h"

namespace synth {

struct Sound {
    Stereo samples;
    bool stereo = false; // mono sounds keep only the left channel
};

using Recipe = std::function<Sound()>;

// File name (as the sound table's Path holds it) → recipe.
const std::map<std::string, Recipe>& Recipes();

// The three background tunes (Music.cpp).
Sound MakeTune(int which);

} // namespace synth
