#pragma once
// Game-wide constants, and the enumerations whose member names are the names of the framework's
// entity, UI and sound groups. A group's name always comes from EnumMemberName, never from the
// number, so the group tables must hold rows named after the members in use.
#include <cstdint>
#include <string_view>

namespace shell {

struct Const {
    // Length of a vibration, in milliseconds.
    static constexpr int64_t DefaultVibrateDuration = 50;
    static constexpr float SHOW_CLOSE_INTERVAL = 1.f;
    static constexpr std::string_view HORIZONTAL = "Horizontal";
    // The player's level id runs past the level table's ids instead of being clamped to them.
    static constexpr bool RepeatLevel = true;

    enum class EntityGroup : int32_t {
        Default = 0,
        Player = 1,
        Effect = 2,
        Item = 3,
        Level = 4,
        Bullet = 5,
        Unrecycle = 6
    };
    enum class UIGroup : int32_t { UIForm = 0, Dialog = 1, Tips = 2 };
    enum class SoundGroup : int32_t { Music = 0, Sound = 1, Vibrate = 2, Joystick = 3 };
};

// The group's name ("Effect", "Tips", "Music"); empty for a value that is no member.
constexpr std::string_view EnumMemberName(Const::EntityGroup group) {
    switch (group) {
    case Const::EntityGroup::Default:
        return "Default";
    case Const::EntityGroup::Player:
        return "Player";
    case Const::EntityGroup::Effect:
        return "Effect";
    case Const::EntityGroup::Item:
        return "Item";
    case Const::EntityGroup::Level:
        return "Level";
    case Const::EntityGroup::Bullet:
        return "Bullet";
    case Const::EntityGroup::Unrecycle:
        return "Unrecycle";
    }
    return {};
}

constexpr std::string_view EnumMemberName(Const::UIGroup group) {
    switch (group) {
    case Const::UIGroup::UIForm:
        return "UIForm";
    case Const::UIGroup::Dialog:
        return "Dialog";
    case Const::UIGroup::Tips:
        return "Tips";
    }
    return {};
}

constexpr std::string_view EnumMemberName(Const::SoundGroup group) {
    switch (group) {
    case Const::SoundGroup::Music:
        return "Music";
    case Const::SoundGroup::Sound:
        return "Sound";
    case Const::SoundGroup::Vibrate:
        return "Vibrate";
    case Const::SoundGroup::Joystick:
        return "Joystick";
    }
    return {};
}

} // namespace shell
