#pragma once
// A framework root for the shell tests: the framework components the game shell talks to, and
// the game's own components as the extension object carries them.
#include "engine/core/GameObject.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/params/VariablePoolComponent.h"
#include "support/TestSupport.h"

namespace shell_test {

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
