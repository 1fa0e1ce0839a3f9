/*
 * Gives each sound group its name through a switch, and answers a value outside the enum with an
 * empty view.
 */
#include "shell/sound/SoundGroup.h"

namespace shell {

std::string_view EnumMemberName(SoundGroup group) {
    switch (group) {
    case SoundGroup::Music:
        return "Music";
    case SoundGroup::Sound:
        return "Sound";
    case SoundGroup::Vibrate:
        return "Vibrate";
    case SoundGroup::Joystick:
        return "Joystick";
    }
    return {};
}

} // namespace shell
