#pragma once
// The framework pieces the data models run on, as the game sets them up: events, settings (a
// preference store in a file of the temporary folder), config, data tables and the model
// registry, with GameConfig and the named shipped tables loaded. Shared by the model benchmarks.
#include <filesystem>
#include <initializer_list>
#include <memory>

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/params/VariablePoolComponent.h"

class ModelBenchWorld {
public:
    ModelBenchWorld(const char* storeFileName, std::initializer_list<const char*> tableNames)
        : m_Engine(std::make_unique<engine::Engine>(std::make_unique<engine::ManualClock>())) {
        const auto file = std::filesystem::temp_directory_path() / storeFileName;
        engine::PlayerPrefs::SetStore(std::make_unique<engine::PreferenceStore>(file.string()));
        engine::GameObject* root = engine::GameObject::Create("GameFramework");
        const auto on = [root](const char* name) { return engine::GameObject::Create(name, root->GetTransform()); };
        on("Event")->AddComponent<framework::EventComponent>();
        on("Setting")->AddComponent<framework::SettingComponent>();
        auto* config = on("Config")->AddComponent<framework::ConfigComponent>();
        auto* tables = on("DataTable")->AddComponent<framework::DataTableComponent>();
        on("VariablePool")->AddComponent<shell::VariablePoolComponent>();
        registry = on("DataModel")->AddComponent<shell::DataModelComponent>();
        m_Engine->Step();
        data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
        for (const char* name : tableNames) data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        m_Engine->Step();
    }
    ~ModelBenchWorld() {
        registry->ReleaseAll();
        m_Engine.reset();
        engine::PlayerPrefs::SetStore(nullptr);
    }
    ModelBenchWorld(const ModelBenchWorld&) = delete;
    ModelBenchWorld& operator=(const ModelBenchWorld&) = delete;

    shell::DataModelComponent* registry = nullptr;

private:
    std::unique_ptr<engine::Engine> m_Engine;
};
