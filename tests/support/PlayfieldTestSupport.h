#pragma once
// A framework root for the play-field tests: the forms fixture (events, resources, object
// pools, the shipped UI tables, entities, the variable pool, the UI component and its groups)
// plus settings on a temporary store, configuration, the data-model registry and the entity
// groups Item and Effect; the play field's types registered; plain stand-in forms for the
// views the table items open; a recorder of sounds, gameplay events and opened forms.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/tables/ConfigExtension.h"
#include "data/tables/DataTableExtension.h"
#include "engine/core/GameObject.h"
#include "framework/config/ConfigComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIForm.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/PlayfieldTypes.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/entity/EntityExtension.h"
#include "shell/events/GameplayEventArgs.h"
#include "shell/params/EntityParams.h"
#include "support/FormsTestSupport.h"
#include "support/ShellTestSupport.h"

namespace playfield_test {

// One gameplay event as delivered: its type and, for commands, the "Cmd".
struct HeardEvent {
    shell::GameplayEventType type;
    std::string cmd;
    bool operator==(const HeardEvent&) const = default;
};

class PlayfieldTest : public forms_test::FormsTest {
protected:
    PlayfieldTest() {
        playfield::RegisterPlayfieldTypes();
        playfield::SetSoundPlayer([this](shell::MusicNames s) { played.push_back(s); });
        settings = framework_test::AddOnChild<framework::SettingComponent>(root, "Setting");
        config = framework_test::AddOnChild<framework::ConfigComponent>(root, "Config");
        registry = framework_test::AddOnChild<shell::DataModelComponent>(root, "DataModel");
        entities->AddEntityGroup("Item", 60, 64, 120, 0);
        entities->AddEntityGroup("Effect", 30, 32, 30, 0);
        for (const char* name : {"ScrapePlateUIForm", "GreenLotteryUIForm", "YellowLotteryUIForm", "RedLotteryUIForm",
                                 "FeedWorkerCatDialog", "ShovelEmptyDialog", "PaintedEggsUIForm", "CoinUIForm"})
            assets.Write(std::string("Prefabs/UI/") + name + ".prefab", forms_test::PlainForm(name));
        Step();
        events->Subscribe(shell::GameplayEventArgs::EventId(),
                          framework::EventHandler([this](const void*, const framework::GameEventArgs& e) {
                              const auto& g = static_cast<const shell::GameplayEventArgs&>(e);
                              std::string cmd;
                              shell::GameplayEventArgs::TryGetCommand(e, cmd);
                              heard.push_back({g.EventType(), cmd});
                          }));
    }
    ~PlayfieldTest() override {
        // Forms still loading at the teardown would keep their bags (the UI component drops
        // such loads without handing them back): let them land first.
        Step(2);
        playfield::SetSoundPlayer({});
        if (registry) registry->ReleaseAll();
        // The next test starts from fresh objects: what this one left in the pools goes.
        engine::GameObject::DestroyImmediate(root);
        root = nullptr;
        framework::ReferencePool::ClearAll();
    }

    // Loads the shipped configuration and the tables the items and models read.
    void LoadShippedData() {
        data::ConfigExtension::LoadConfig(*config, "GameConfig", "", false, nullptr);
        for (const char* name : {"GameProgressTable", "UpgradeTable", "WorkerCatDataTable", "CameraViewTable",
                                 "PlateData", "AuctionDataTable"})
            data::DataTableExtension::LoadDataTable(*tables, name, "", false, nullptr);
        Step();
    }

    // Shows the entity asset with logic T in group Item and runs the frame that loads it.
    template <class T> T* Show(const std::string& asset, shell::EntityParams* bag, int frames = 1) {
        const int id = shell::EntityExtension::ShowEntity<T>(entities, asset, shell::Const::EntityGroup::Item, bag);
        Step(frames);
        // Assets load off the main thread: on a busy machine one may take a few more frames.
        for (int i = 0; i < 300 && entities->IsLoadingEntity(id); ++i) Step();
        return shell::EntityExtension::GetEntity<T>(entities, id);
    }

    // Runs frames until every asset, form and entity asked for has loaded (at least one frame).
    // Loads are served within a time budget each frame, so a busy machine may need several.
    void Settle() {
        Step();
        for (int i = 0; i < 300 && (resource->LoadingAssetCount() > 0 || !ui->GetAllLoadingUIFormSerialIds().empty() ||
                                    !entities->GetAllLoadingEntityIds().empty());
             ++i)
            Step();
        Step();
    }

    // The open forms of a view (open or still loading are both counted as opened by the UI).
    std::vector<framework::UIForm*> FormsOf(const std::string& prefabName) const {
        std::vector<framework::UIForm*> out;
        for (framework::UIForm* f : ui->GetAllLoadedUIForms())
            if (f->UIFormAssetName().find("/" + prefabName + ".prefab") != std::string::npos) out.push_back(f);
        return out;
    }
    // The opening bag of the one open form of a view; nullptr when there is not exactly one.
    shell::UIParams* OnlyFormParams(const std::string& prefabName) const {
        auto forms = FormsOf(prefabName);
        if (forms.size() != 1) return nullptr;
        auto* base = dynamic_cast<shell::UIFormBase*>(forms[0]->Logic());
        return base ? base->Params() : nullptr;
    }
    // The texts of the open toasts, in opening order.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        for (framework::UIForm* f : FormsOf("ToastTips"))
            if (auto* base = dynamic_cast<shell::UIFormBase*>(f->Logic()); base && base->Params())
                out.push_back(base->Params()->Get<std::string>("Text"));
        return out;
    }
    int CountHeard(shell::GameplayEventType type) const {
        int n = 0;
        for (const auto& h : heard) n += h.type == type ? 1 : 0;
        return n;
    }
    int CountPlayed(shell::MusicNames s) const {
        int n = 0;
        for (auto p : played) n += p == s ? 1 : 0;
        return n;
    }

    shell_test::TempPrefs prefs;
    framework::SettingComponent* settings = nullptr;
    framework::ConfigComponent* config = nullptr;
    shell::DataModelComponent* registry = nullptr;
    std::vector<shell::MusicNames> played;
    std::vector<HeardEvent> heard;
};

} // namespace playfield_test
