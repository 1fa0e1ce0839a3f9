#pragma once
// The sound groups the game plays in. The member name is the framework sound group's name and
// the {0} of the settings keys "Sound.{0}.Mute" and "Sound.{0}.Volume"; the sound-group table
// must hold a row of each name.
#include <string_view>

namespace shell {

enum class SoundGroup { Music = 0, Sound = 1, Vibrate = 2, Joystick = 3 };

// The member name; empty for a value that is no member.
std::string_view EnumMemberName(SoundGroup group);

} // namespace shell
