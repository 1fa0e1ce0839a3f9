#pragma once
// A framework root for the shell tests: the framework components the game shell talks to, and
// the game's own components as the extension object carries them.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/params/VariablePoolComponent.h"
#include "support/TestSupport.h"

namespace shell_test {

// The settings store on a file of its own in a fresh temporary folder, for as long as it lives.
class TempPrefs {
public:
    TempPrefs() {
        std::string pattern = (std::filesystem::temp_directory_path() / "catgame-shell-XXXXXX").string();
        m_Dir = mkdtemp(pattern.data());
        m_File = (std::filesystem::path(m_Dir) / "prefs.json").string();
        auto store = std::make_unique<engine::PreferenceStore>(m_File);
        store->Load();
        engine::PlayerPrefs::SetStore(std::move(store));
    }
    ~TempPrefs() {
        engine::PlayerPrefs::SetStore(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    const std::string& File() const { return m_File; }
    // What storage holds now (not the store in memory).
    engine::PreferenceStore OnDisk() const {
        engine::PreferenceStore s(m_File);
        s.Load();
        return s;
    }

private:
    std::string m_Dir, m_File;
};

class ShellTest : public testing_support::EngineTest {
protected:
    template <class T> T* AddOn(engine::GameObject* parent, const char* name) {
        return engine::GameObject::Create(name, parent->GetTransform())->AddComponent<T>();
    }
    // The framework root with an event component, and the variable pool on its own object.
    void BuildRoot() {
        root = engine::GameObject::Create("GameFramework");
        events = AddOn<framework::EventComponent>(root, "Event");
        pool = AddOn<shell::VariablePoolComponent>(root, "VariablePool");
    }

    engine::GameObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    shell::VariablePoolComponent* pool = nullptr;
};

} // namespace shell_test
