#include "game/procedures/PreloadProcedure.h"

#include "engine/core/GameObject.h"
#include "engine/text/Format.h"
#include "framework/base/BaseComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "shell/ResourceExtension.h"
#include "shell/config/AppConfigs.h"
#include "startup/host/GFBuiltin.h"
#include "startup/utility/UtilityBuiltin.h"
#include "startup/view/BuiltinViewComponent.h"

namespace game {

using startup::GFBuiltin;

void PreloadProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    *m_Alive = false;
    m_Alive = std::make_shared<bool>(true);
    if (startup::BuiltinViewComponent* view = GFBuiltin::BuiltinView()) view->ShowLoadingProgress(0);
    GFBuiltin::Log("进入热更新流程, 开始预加载游戏数据...");
    PreloadAndInitData();
}

void PreloadProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    *m_Alive = false;
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void PreloadProcedure::PreloadAndInitData() {
    totalProgress = 0;
    loadedProgress = 0;
    std::weak_ptr<bool> alive = m_Alive;
    shell::AppConfigs::GetInstanceSync([this, alive](const shell::AppConfigs* configs, const std::string&) {
        auto still = alive.lock();
        if (!still || !*still || !configs) return; // the configuration's own error line said why
        totalProgress = static_cast<int>(configs->DataTables().size() + configs->Configs().size()) + 2;
        MakeExtension();
    });
}

void PreloadProcedure::MakeExtension() {
    const std::string path = startup::UtilityBuiltin::AssetsPath::GetPrefab(kExtensionAsset);
    framework::ResourceComponent* resources = GFBuiltin::Resource();
    if (!resources) {
        GFBuiltin::LogError(
            engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", path, "there is no resource component"));
        return;
    }
    std::weak_ptr<bool> alive = m_Alive;
    shell::ResourceExtension::LoadAsset(
        *resources, path,
        [this, alive](const std::string& assetName, const framework::Asset& asset, float, const void*) {
            auto still = alive.lock();
            if (!still || !*still) return;
            engine::GameObject* root = nullptr;
            if (framework::BaseComponent* base = GFBuiltin::Base()) {
                root = base->GetGameObject();
                while (root->GetParent()) root = root->GetParent();
            }
            std::shared_ptr<framework::PrefabAsset> prefab = asset.As<framework::PrefabAsset>();
            // The copy's objects wake at once; GF publishes the components at the next start pass.
            engine::GameObject* extension = prefab && root ? prefab->Instantiate(root->GetTransform()) : nullptr;
            if (!extension) {
                GFBuiltin::LogError(engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", assetName,
                                                         root ? "the template can't be made" : "no framework root"));
                return;
            }
            GFBuiltin::Log("GF框架扩展成功!");
            ++loadedProgress;
        },
        [](const std::string& assetName, framework::LoadResourceStatus, const std::string& errorMessage, const void*) {
            GFBuiltin::LogError(engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", assetName, errorMessage));
        });
}

} // namespace game
