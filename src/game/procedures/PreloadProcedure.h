#pragma once
// The first procedure of the game: behind the boot loading bar it makes the game's extension
// object ("Core/GFExtension", carrying GF and the game's components) under the framework root.
//
// Enter: shows the boot bar at 0, logs the start of the preload, waits for the application
// configuration and sets totalProgress to its tables + configurations + 2, then loads the
// extension object's template through the resource component and makes a copy of it under the
// framework root, logging "GF框架扩展成功!" (one step of loadedProgress). A template that can't
// be loaded or made logs "GF框架扩展加载失败:{asset}, Error:{why}" and the preload goes no
// further. Loading the configurations, tables and language, the bar's motion
// and the hand-over to the scene change are not part of this procedure yet.
#include <memory>

#include "framework/procedure/ProcedureBase.h"

namespace game {

class PreloadProcedure final : public framework::ProcedureBase {
public:
    static constexpr const char* kExtensionAsset = "Core/GFExtension";

    int TotalProgress() const { return totalProgress; }
    int LoadedProgress() const { return loadedProgress; }

protected:
    void OnEnter(framework::ProcedureOwner& procedureOwner) override;
    void OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) override;

private:
    void PreloadAndInitData();
    void MakeExtension();

    int totalProgress = 0;
    int loadedProgress = 0;
    // Cleared when the procedure is left or destroyed, so a late completion finds it gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(false);
};

} // namespace game
