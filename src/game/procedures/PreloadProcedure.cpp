#include "game/procedures/PreloadProcedure.h"

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/text/Format.h"
#include "framework/base/BaseComponent.h"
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
    engine::GameObject* root = nullptr;
    if (framework::BaseComponent* base = GFBuiltin::Base()) {
        root = base->GetGameObject();
        while (root->GetParent()) root = root->GetParent();
    }
    if (!root) {
        GFBuiltin::LogError(
            engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", kExtensionAsset, "no framework root"));
        return;
    }
    // The objects wake at once; GF publishes the game's components at the next start pass.
    engine::GameObject* extension = engine::PrefabLoader::InstantiateAsset(path, root->GetTransform());
    if (!extension) {
        GFBuiltin::LogError(engine::text::Format("GF框架扩展加载失败:{0}, Error:{1}", kExtensionAsset,
                                                 "'" + path + "' could not be made"));
        return;
    }
    GFBuiltin::Log("GF框架扩展成功!");
    ++loadedProgress;
}

} // namespace game
