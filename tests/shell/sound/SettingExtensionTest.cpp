/*
 * Checks how the settings helper reads and writes mute, volume, language and test group. A write
 * goes two ways: to the live sound group or dictionary, and to the settings store under a text
 * key, and the tests look at both ends. The fixture builds the framework root first and then adds
 * only the Music and Sound groups, so the other groups serve as the absent case. Reads often pass
 * a fallback that differs from the expected value, which shows that the result came from the
 * store.
 */
#include <gtest/gtest.h>

#include "ShellSoundSupport.h"
#include "shell/setting/SettingExtension.h"

namespace {

using framework::Language;
using shell::SettingExtension;
using shell::SoundGroup;

class SettingExtensionTest : public shell_sound_test::ShellSoundTest {
protected:
    // Vibrate and Joystick are left out on purpose: the test of a missing group relies on there
    // being no Vibrate group here.
    SettingExtensionTest() {
        BuildRoot();
        sound->AddSoundGroup("Music", false, false, 0.6f, 1);
        sound->AddSoundGroup("Sound", false, false, 1, 1);
    }
};

TEST_F(SettingExtensionTest, KeysUseTheGroupsMemberName) {
    EXPECT_EQ(SettingExtension::MuteKey(SoundGroup::Music), "Sound.Music.Mute");
    EXPECT_EQ(SettingExtension::MuteKey(SoundGroup::Vibrate), "Sound.Vibrate.Mute");
    EXPECT_EQ(SettingExtension::VolumeKey(SoundGroup::Sound), "Sound.Sound.Volume");
    EXPECT_EQ(SettingExtension::VolumeKey(SoundGroup::Joystick), "Sound.Joystick.Volume");
}

TEST_F(SettingExtensionTest, MuteIsSetOnTheGroupAndStored) {
    SettingExtension::SetMediaMute(*setting, SoundGroup::Music, true);
    EXPECT_TRUE(sound->GetSoundGroup("Music")->Mute());
    EXPECT_TRUE(setting->GetBool("Sound.Music.Mute", false));
    // The fallback is the opposite of the stored value, so true can only come from the store.
    EXPECT_TRUE(SettingExtension::GetMediaMute(*setting, SoundGroup::Music, false));
    SettingExtension::SetMediaMute(*setting, SoundGroup::Music, false);
    // Without an argument the fallback is true, so false here proves that the unmuting was stored
    // as well.
    EXPECT_FALSE(SettingExtension::GetMediaMute(*setting, SoundGroup::Music));
}

TEST_F(SettingExtensionTest, WithoutItsGroupNothingIsSetOrStored) {
    // A call for a group that does not exist must leave no key behind; the reads below therefore
    // give back their fallbacks, true and 1 when none is passed.
    SettingExtension::SetMediaMute(*setting, SoundGroup::Vibrate, false);
    SettingExtension::SetMediaVolume(*setting, SoundGroup::Vibrate, 0.2f);
    EXPECT_FALSE(setting->HasSetting("Sound.Vibrate.Mute"));
    EXPECT_FALSE(setting->HasSetting("Sound.Vibrate.Volume"));
    EXPECT_TRUE(SettingExtension::GetMediaMute(*setting, SoundGroup::Vibrate)); // the default
    EXPECT_FALSE(SettingExtension::GetMediaMute(*setting, SoundGroup::Vibrate, false));
    EXPECT_EQ(SettingExtension::GetMediaVolume(*setting, SoundGroup::Vibrate), 1.f);
    EXPECT_EQ(SettingExtension::GetMediaVolume(*setting, SoundGroup::Vibrate, 0.3f), 0.3f);
}

TEST_F(SettingExtensionTest, VolumeStoresWhatTheGroupHolds) {
    SettingExtension::SetMediaVolume(*setting, SoundGroup::Sound, 0.5f);
    EXPECT_EQ(setting->GetFloat("Sound.Sound.Volume", -1), 0.5f);
    EXPECT_EQ(sound->GetSoundGroup("Sound")->Volume(), 0.5f);
    // The group limits 1.7 to 1 and the helper stores the group's value, not the argument. The
    // read would give -1 if nothing had been stored.
    SettingExtension::SetMediaVolume(*setting, SoundGroup::Music, 1.7f);
    EXPECT_EQ(SettingExtension::GetMediaVolume(*setting, SoundGroup::Music, -1), 1.f);
}

TEST_F(SettingExtensionTest, TheSavedLanguageReadsByItsExactMemberName) {
    EXPECT_EQ(SettingExtension::GetLanguage(*setting), Language::Unspecified); // absent
    // An empty text counts as no choice. Names are compared with case, digits are taken as the
    // member's number, so 8 gives ChineseSimplified, and text or numbers that match no member fall
    // back to English.
    const std::pair<const char*, Language> rows[] = {
        {"", Language::Unspecified},
        {"ChineseSimplified", Language::ChineseSimplified},
        {"chinesesimplified", Language::English},
        {"xyz", Language::English},
        {"8", Language::ChineseSimplified},
        {"99", Language::English},
        {"English", Language::English},
    };
    for (auto [text, language] : rows) {
        setting->SetString("Setting.Language", text);
        EXPECT_EQ(SettingExtension::GetLanguage(*setting), language) << text;
    }
}

TEST_F(SettingExtensionTest, SetLanguageSwitchesTheDictionaryAndStoresTheName) {
    SettingExtension::SetLanguage(*setting, Language::ChineseSimplified, false);
    EXPECT_EQ(localization->GetLanguage(), Language::ChineseSimplified);
    // The store keeps the member name, the form that GetLanguage reads back.
    EXPECT_EQ(setting->GetString("Setting.Language"), "ChineseSimplified");
    SettingExtension::SetLanguage(*setting, Language::English);
    EXPECT_EQ(SettingExtension::GetLanguage(*setting), Language::English);
}

TEST_F(SettingExtensionTest, TheABTestGroupIsATextSetting) {
    // Before anything is stored the group reads as an empty text.
    EXPECT_EQ(SettingExtension::GetABTestGroup(*setting), "");
    SettingExtension::SetABTestGroup(*setting, "B");
    EXPECT_EQ(setting->GetString("Setting.ABTestGroup"), "B");
    EXPECT_EQ(SettingExtension::GetABTestGroup(*setting), "B");
}

} // namespace
