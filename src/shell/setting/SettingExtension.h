#pragma once
// The game shell's settings in the framework's settings store (passed first; callers pass
// GFBuiltin's). Nothing here writes the store to storage; the exit sequence does.
//
//   "Sound.{0}.Mute"       bool   per sound group, {0} its member name (Sound.Music.Mute)
//   "Sound.{0}.Volume"     float  the same
//   "Setting.Language"     text   a member name of framework::Language
//   "Setting.ABTestGroup"  text
//
// The mute and volume setters act only when the sound component has a group of that name:
// they set the group first, then store (the volume as the group holds it, 0..1). Without the
// group nothing is set or stored, so the getters give their defaults.
//
// GetLanguage: absent or empty gives Unspecified; otherwise the member of exactly that name, or
// of that decimal number (0 to 50); anything else gives English. SetLanguage switches the
// localization component, then stores the member name.
#include <string>
#include <string_view>

#include "framework/localization/Language.h"
#include "shell/sound/SoundGroup.h"

namespace framework {
class SettingComponent;
}

namespace shell {

class SettingExtension {
public:
    static std::string GetABTestGroup(const framework::SettingComponent& settingCom);
    static void SetABTestGroup(framework::SettingComponent& settingCom, std::string_view groupName);

    static framework::Language GetLanguage(const framework::SettingComponent& settingCom);
    // saveSetting is kept for callers; the name is stored either way and written to storage
    // with every other setting at exit.
    static void SetLanguage(framework::SettingComponent& settingCom, framework::Language language,
                            bool saveSetting = true);

    static bool GetMediaMute(const framework::SettingComponent& settingCom, SoundGroup group, bool defaultValue = true);
    static void SetMediaMute(framework::SettingComponent& settingCom, SoundGroup group, bool mute);
    static float GetMediaVolume(const framework::SettingComponent& settingCom, SoundGroup group,
                                float defaultValue = 1.f);
    static void SetMediaVolume(framework::SettingComponent& settingCom, SoundGroup group, float volume);

    // "Sound.{name}.Mute" and "Sound.{name}.Volume".
    static std::string MuteKey(SoundGroup group);
    static std::string VolumeKey(SoundGroup group);
};

} // namespace shell
