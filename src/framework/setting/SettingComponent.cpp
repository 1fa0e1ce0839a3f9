/*
 * Forwards named, typed settings to the engine's PlayerPrefs and holds no state of its own. Values
 * are therefore shared with any other code that uses PlayerPrefs directly, and RemoveAllSettings
 * clears those too. Setters and removals need a later Save to reach storage.
 */
#include "framework/setting/SettingComponent.h"

#include "engine/platform/PlayerPrefs.h"

namespace framework {

using engine::PlayerPrefs;

void SettingComponent::OnAwake() {
    // Called for its side effect, with the result ignored: the store is read now rather than at
    // the first getter or setter.
    PlayerPrefs::Store();
}

bool SettingComponent::HasSetting(std::string_view name) const {
    return PlayerPrefs::HasKey(name);
}
bool SettingComponent::RemoveSetting(std::string_view name) {
    return PlayerPrefs::DeleteKey(name);
}
void SettingComponent::RemoveAllSettings() {
    PlayerPrefs::DeleteAll();
}
int SettingComponent::Count() const {
    return static_cast<int>(PlayerPrefs::Store().Count());
}

bool SettingComponent::GetBool(std::string_view name, bool d) const {
    return PlayerPrefs::GetBool(name, d);
}
int SettingComponent::GetInt(std::string_view name, int d) const {
    return PlayerPrefs::GetInt(name, d);
}
float SettingComponent::GetFloat(std::string_view name, float d) const {
    return PlayerPrefs::GetFloat(name, d);
}
std::string SettingComponent::GetString(std::string_view name, std::string_view d) const {
    return PlayerPrefs::GetString(name, d);
}
void SettingComponent::SetBool(std::string_view name, bool v) {
    PlayerPrefs::SetBool(name, v);
}
void SettingComponent::SetInt(std::string_view name, int v) {
    PlayerPrefs::SetInt(name, v);
}
void SettingComponent::SetFloat(std::string_view name, float v) {
    PlayerPrefs::SetFloat(name, v);
}
void SettingComponent::SetString(std::string_view name, std::string_view v) {
    PlayerPrefs::SetString(name, v);
}

bool SettingComponent::Save() {
    return PlayerPrefs::Save();
}

} // namespace framework
