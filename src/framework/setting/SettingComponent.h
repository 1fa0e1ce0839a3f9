#pragma once
// The framework's settings store: the game's persisted values by name, over the engine's
// preference store, which is read when the component wakes (a corrupt file is set aside then).
// Writes stay in memory until Save, which replaces the file atomically (see
// engine/platform/PlayerPrefs.h); nothing saves on its own. Typed getters give their default for
// a missing name and for a name that holds another type. Main thread only.
#include <string>
#include <string_view>

#include "framework/core/FrameworkComponent.h"

namespace framework {

class SettingComponent final : public FrameworkComponent {
public:
    bool HasSetting(std::string_view name) const;
    // False when there was no such setting.
    bool RemoveSetting(std::string_view name);
    void RemoveAllSettings();
    int Count() const;

    bool GetBool(std::string_view name, bool defaultValue = false) const;
    int GetInt(std::string_view name, int defaultValue = 0) const;
    float GetFloat(std::string_view name, float defaultValue = 0.f) const;
    std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
    void SetBool(std::string_view name, bool value);
    void SetInt(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetString(std::string_view name, std::string_view value);

    // Writes the store to storage; false (with an error line) when that failed.
    bool Save();

protected:
    void OnAwake() override;
};

} // namespace framework
