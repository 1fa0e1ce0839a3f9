#pragma once
// A framework root built in code for the framework tests: one object with the components a test
// asks for, each registered with the framework as it wakes.
#include "engine/core/GameObject.h"
#include "framework/core/GameEntry.h"

namespace framework_test {

inline engine::GameObject* MakeRoot(const char* name = "Framework") {
    return engine::GameObject::Create(name);
}

// Adds a component on its own child of root, as the launch scene lays them out.
template <class T> T* AddOnChild(engine::GameObject* root, const char* name) {
    engine::GameObject* child = engine::GameObject::Create(name, root->GetTransform());
    return child->AddComponent<T>();
}

} // namespace framework_test

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetPaths.h"
#include "support/TestSupport.h"

namespace framework_test {

// A temporary asset folder searched before the game's own ones while it lives.
class TempAssetRoot {
public:
    TempAssetRoot() {
        static int made = 0;
        m_Dir = testing_support::TestOutputDir("assets-" + std::to_string(++made)).string();
        m_Previous = engine::AssetPaths::SearchRoots();
        std::vector<std::string> roots{m_Dir};
        roots.insert(roots.end(), m_Previous.begin(), m_Previous.end());
        engine::AssetPaths::SetSearchRoots(roots);
    }
    ~TempAssetRoot() {
        engine::AssetPaths::SetSearchRoots(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    TempAssetRoot(const TempAssetRoot&) = delete;
    TempAssetRoot& operator=(const TempAssetRoot&) = delete;

    // Writes a file below the folder ("Scene/Boot.scene").
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = std::filesystem::path(m_Dir) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    void Remove(const std::string& relative) const { std::filesystem::remove(std::filesystem::path(m_Dir) / relative); }
    const std::string& Dir() const { return m_Dir; }

private:
    std::string m_Dir;
    std::vector<std::string> m_Previous;
};

} // namespace framework_test
