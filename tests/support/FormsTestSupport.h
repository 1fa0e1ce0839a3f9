#pragma once
// A framework root for the form and helper tests: events, resources, object pools, data tables
// (the shipped UI and UI-group tables), entities, the variable pool and the UI component with
// its three groups under an overlay canvas, and test form assets written to a temporary asset
// folder as "Prefabs/UI/<UIPrefab>.prefab".
#include <string>
#include <vector>

#include "data/tables/DataTableExtension.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/FrameworkTypes.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "shell/ShellTypes.h"
#include "shell/params/UIParams.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIExtension.h"
#include "shell/ui/UIFormBase.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

namespace forms_test {

// The game's UI component on its own child of root: the UI-group helper the launch scene names and
// an overlay canvas for the forms. Its groups come with AddGameUIGroups, once the tables are in.
inline framework::UIComponent* AddGameUI(engine::GameObject* root) {
    auto* ui = framework_test::AddOnChild<framework::UIComponent>(root, "UI");
    engine::PrefabContext context(nullptr);
    ui->Deserialize(nlohmann::json{{"uiGroupHelperTypeName", "CustomUIGroupHelper"}}, context);
    engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect)
        ->AddComponent<engine::Canvas>();
    return ui;
}

// The three groups of the shipped UI-group table, in its order and depths.
inline void AddGameUIGroups(framework::UIComponent& ui) {
    ui.AddUIGroup("UIForm", 100);
    ui.AddUIGroup("Dialog", 200);
    ui.AddUIGroup("Tips", 300);
}

// The warm kitchen wall behind a form, on a canvas of its own under every other one.
inline void AddWarmBackdrop() {
    engine::GameObject* background =
        engine::GameObject::Create("Background", nullptr, engine::GameObject::TransformKind::Rect);
    background->AddComponent<engine::Canvas>()->SetSortingOrder(-100);
    engine::GameObject* fill =
        engine::GameObject::Create("Fill", background->GetTransform(), engine::GameObject::TransformKind::Rect);
    fill->GetRectTransform()->StretchToParent();
    fill->AddComponent<engine::Image>()->SetSprite(
        engine::Sprite::LoadAsset("Assets/ZIVAvav/Sprites/Background/warm.png"));
}

// The simplest form asset: a rectangle with the form base and nothing to animate.
inline std::string PlainForm(const std::string& name, const std::string& logic = "UIFormBase") {
    return R"({"name":")" + name + R"(","rect":true,"components":[{"type":")" + logic + R"("}]})";
}

class FormsTest : public testing_support::EngineTest {
protected:
    FormsTest() {
        framework::RegisterFrameworkTypes();
        shell::RegisterShellTypes();
        engine::PrefabLoader::ClearCache();
        shell::UIExtension::ClearSpriteCache();
        shell::UIExtension::ClearCoinTargetCache();
        shell::UIExtension::SetSoundPlayer([this](shell::MusicNames s) { sounds.push_back(s); });
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<framework::EventComponent>(root, "Event");
        framework_test::AddOnChild<framework::ObjectPoolComponent>(root, "ObjectPool");
        resource = framework_test::AddOnChild<framework::ResourceComponent>(root, "Resource");
        tables = framework_test::AddOnChild<framework::DataTableComponent>(root, "DataTable");
        entities = framework_test::AddOnChild<framework::EntityComponent>(root, "Entity");
        pool = framework_test::AddOnChild<shell::VariablePoolComponent>(root, "VariablePool");
        ui = framework_test::AddOnChild<framework::UIComponent>(root, "UI");
        canvas = engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect)
                     ->AddComponent<engine::Canvas>();
        data::DataTableExtension::LoadDataTable(*tables, "UITable", "", false, nullptr);
        data::DataTableExtension::LoadDataTable(*tables, "UIGroupTable", "", false, nullptr);
        AddGameUIGroups(*ui);
        for (const char* name : {"MenuUIForm", "GameUIForm", "Topbar", "SettingDialog", "CommonDialog",
                                 "LanguagesDialog", "ToastTips", "UpgradeUIForm"})
            assets.Write(std::string("Prefabs/UI/") + name + ".prefab", PlainForm(name));
        Step();
    }
    ~FormsTest() override {
        shell::UIExtension::SetSoundPlayer({});
        shell::UIExtension::ClearSpriteCache();
        shell::UIExtension::ClearCoinTargetCache();
        engine::PrefabLoader::ClearCache();
    }

    // Opens a view and runs the frames its asset needs to load; the serial id (or -1).
    int Open(shell::UIViews view, shell::UIParams* bag = nullptr, int frames = 2) {
        int id = shell::UIExtension::OpenUIForm(ui, view, bag);
        Step(frames);
        return id;
    }
    shell::UIFormBase* Form(int serialId) const {
        framework::UIForm* f = ui->GetUIForm(serialId);
        return f ? dynamic_cast<shell::UIFormBase*>(f->Logic()) : nullptr;
    }
    int Count(shell::MusicNames s) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), s)); }

    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    framework::ResourceComponent* resource = nullptr;
    framework::DataTableComponent* tables = nullptr;
    framework::EntityComponent* entities = nullptr;
    shell::VariablePoolComponent* pool = nullptr;
    framework::UIComponent* ui = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<shell::MusicNames> sounds;
};

} // namespace forms_test
