/*
 * Maps the game's settings to keys in the store the caller passes in, and keeps the live sound
 * groups and the localization component in step with what is stored. The mute and volume setters
 * find the live group by the same member name that goes into their keys. The getters read the
 * store alone, so they answer even without a sound component.
 */
#include "shell/setting/SettingExtension.h"

#include "framework/helpers/ITextHelper.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "startup/host/ConstBuiltin.h"
#include "startup/host/GFBuiltin.h"

namespace shell {

namespace {
using Keys = startup::ConstBuiltin::Setting;

framework::SoundGroup* FindGroup(SoundGroup group) {
    framework::SoundComponent* sound = startup::GFBuiltin::Sound();
    return sound ? sound->GetSoundGroup(EnumMemberName(group)) : nullptr;
}
} // namespace

std::string SettingExtension::MuteKey(SoundGroup group) {
    return framework::TextUtility::Format("Sound.{0}.Mute", EnumMemberName(group));
}

std::string SettingExtension::VolumeKey(SoundGroup group) {
    return framework::TextUtility::Format("Sound.{0}.Volume", EnumMemberName(group));
}

std::string SettingExtension::GetABTestGroup(const framework::SettingComponent& settingCom) {
    return settingCom.GetString(Keys::ABTestGroup);
}

void SettingExtension::SetABTestGroup(framework::SettingComponent& settingCom, std::string_view groupName) {
    settingCom.SetString(Keys::ABTestGroup, groupName);
}

framework::Language SettingExtension::GetLanguage(const framework::SettingComponent& settingCom) {
    const std::string text = settingCom.GetString(Keys::Language);
    if (text.empty()) return framework::Language::Unspecified;
    framework::Language language = framework::Language::Unspecified;
    // A number that names no member (the store is outside input) counts as unreadable.
    if (framework::TryParseLanguage(text, language) && !EnumMemberName(language).empty()) return language;
    // Reached by text that does not parse and by a number outside the enum: "999" has no member
    // name, so it gives English, not Unspecified.
    return framework::Language::English;
}

void SettingExtension::SetLanguage(framework::SettingComponent& settingCom, framework::Language language,
                                   bool saveSetting) {
    if (framework::LocalizationComponent* localization = startup::GFBuiltin::Localization())
        localization->SetLanguage(language);
    // Stored even when no localization component took the switch, so GetLanguage still reads the
    // choice back.
    settingCom.SetString(Keys::Language, EnumMemberName(language));
}

bool SettingExtension::GetMediaMute(const framework::SettingComponent& settingCom, SoundGroup group,
                                    bool defaultValue) {
    return settingCom.GetBool(MuteKey(group), defaultValue);
}

void SettingExtension::SetMediaMute(framework::SettingComponent& settingCom, SoundGroup group, bool mute) {
    framework::SoundGroup* soundGroup = FindGroup(group);
    // Leaving before the write keeps the store from holding a mute state that no live group has.
    if (!soundGroup) return;
    soundGroup->SetMute(mute);
    settingCom.SetBool(MuteKey(group), mute);
}

float SettingExtension::GetMediaVolume(const framework::SettingComponent& settingCom, SoundGroup group,
                                       float defaultValue) {
    return settingCom.GetFloat(VolumeKey(group), defaultValue);
}

void SettingExtension::SetMediaVolume(framework::SettingComponent& settingCom, SoundGroup group, float volume) {
    framework::SoundGroup* soundGroup = FindGroup(group);
    if (!soundGroup) return;
    soundGroup->SetVolume(volume);
    // Reads the volume back from the group instead of storing the argument, so a value the group
    // adjusts is stored as adjusted.
    settingCom.SetFloat(VolumeKey(group), soundGroup->Volume());
}

} // namespace shell
