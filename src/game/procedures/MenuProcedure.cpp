/*
 * Clears the screen of forms and entities, then shows the player's level and passes it on to play.
 * OnEnter starts ShowLevel as a coroutine and returns, so the frame updates keep running while the
 * level loads. The entry token ties the two together: OnLeave and OnDestroy drop it, and ShowLevel
 * looks at it after its wait before touching any member. EnterGame is the single exit to play and
 * relies on the machine kept by OnEnter.
 */
#include "game/procedures/MenuProcedure.h"

#include <exception>

#include "data/models/PlayerDataModel.h"
#include "data/tables/rows/LevelTable.h"
#include "engine/text/Format.h"
#include "framework/base/BaseComponent.h"
#include "framework/core/FrameworkLog.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/StartUpFailure.h"
#include "game/procedures/FrameClocks.h"
#include "game/procedures/GameProcedure.h"
#include "playfield/level/LevelEntity.h"
#include "shell/Const.h"
#include "shell/await/AwaitExtension.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/host/GF.h"
#include "shell/params/EntityParams.h"
#include "startup/view/BuiltinViewComponent.h"

namespace game {

using shell::GF;

void MenuProcedure::OnInit(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnInit(procedureOwner);
}

void MenuProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    procedure = &procedureOwner;
    // ShowLevel receives this only as a weak pointer, so the coroutine can't prolong the entry;
    // resetting the member is enough to expire it.
    m_Entry = std::make_shared<bool>(true);
    ShowLevel(m_Entry);
}

void MenuProcedure::OnUpdate(framework::ProcedureOwner& procedureOwner, float elapseSeconds, float realElapseSeconds) {
    ProcedureBase::OnUpdate(procedureOwner, elapseSeconds, realElapseSeconds);
    FrameClocks::Step(this, elapseSeconds);
}

void MenuProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    m_Entry.reset();
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void MenuProcedure::OnDestroy(framework::ProcedureOwner& procedureOwner) {
    m_Entry.reset();
    procedure = nullptr;
    ProcedureBase::OnDestroy(procedureOwner);
}

kit::Task<void> MenuProcedure::ShowLevel(std::weak_ptr<bool> entry) {
    lvEntity.Reset();
    if (framework::BaseComponent* base = GF::Base(); base && base->IsGamePaused()) base->ResumeGame();
    framework::UIComponent* ui = GF::UI();
    framework::EntityComponent* entities = GF::Entity();
    if (ui) {
        ui->CloseAllLoadingUIForms();
        ui->CloseAllLoadedUIForms();
    }
    if (entities) {
        entities->HideAllLoadingEntities();
        entities->HideAllLoadedEntities();
    }

    // Declared outside the try block so that the handler can still name the level id. It logs 0
    // when the failure comes before the player model was read.
    int32_t levelId = 0;
    const data::LevelTable* row = nullptr;
    try {
        shell::DataModelComponent* registry = GF::DataModel();
        if (!registry) throw std::runtime_error("there is no data-model registry");
        levelId = registry->GetOrCreate<data::PlayerDataModel>()->LevelId();
        framework::DataTableComponent* tables = GF::DataTable();
        const auto* table = tables ? tables->GetDataTable<data::LevelTable>() : nullptr;
        row = table ? table->GetDataRow(levelId) : nullptr;
        if (!row) throw std::runtime_error("LevelTable has no row for it");
        if (!entities) throw std::runtime_error("there is no entity component");
    } catch (const std::exception& e) {
        framework::Log::Error("The level of level id {0} can't be shown: {1}", levelId, e.what());
        StartUpFailure::ShowLoadFailure(engine::text::Format("LevelTable ({0})", levelId));
        co_return;
    }

    shell::EntityParams* params =
        shell::EntityParams::Create(engine::Vector3{0, 0, 0}, engine::Vector3{0, 0, 0}, engine::Vector3{1, 1, 1});
    params->Set(P_LevelData, shell::VarObject(row));
    framework::EntityLogic* shown = nullptr;
    try {
        shown = co_await shell::AwaitExtension::ShowEntityAwait(
            entities, row->LvPfbName(), playfield::LevelEntity::kLogicName, shell::Const::EntityGroup::Level, params);
    } catch (const std::exception& e) {
        // The token is tested before anything is reported: a show that fails after the menu was
        // left must not put a retry dialog over another phase.
        if (entry.expired()) co_return;
        framework::Log::Error("The level '{0}' of level id {1} failed to show: {2}", row->LvPfbName(), levelId,
                              e.what());
        StartUpFailure::ShowLoadFailure(row->LvPfbName());
        co_return;
    }
    if (entry.expired()) co_return; // the menu was left (or the machine ended) meanwhile
    // The cast is only a type test. With another logic, or none, the reference becomes null and
    // play is still entered, with an empty "LevelEntity".
    lvEntity = dynamic_cast<playfield::LevelEntity*>(shown) ? shown : nullptr;
    EnterGame();
    if (startup::BuiltinViewComponent* view = GF::BuiltinView()) view->HideLoadingProgress();
}

void MenuProcedure::EnterGame() {
    if (!procedure) return;
    // The data must be in place before the state change, because GameProcedure takes "LevelEntity"
    // out as it enters.
    procedure->SetData(P_LevelEntity, lvEntity);
    ChangeState<GameProcedure>(*procedure);
}

} // namespace game
