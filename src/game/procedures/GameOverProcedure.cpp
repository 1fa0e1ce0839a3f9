/*
 * Shows the result of a finished game after a delay and clears the forms and entities when left.
 * Entering reads the result from the machine's data and starts a coroutine that later opens the
 * form. The shared pointer m_Entry ties that coroutine to the current entry: leaving or destroying
 * the procedure drops it.
 */
#include "game/procedures/GameOverProcedure.h"

#include "framework/core/GameEntry.h"
#include "framework/entity/EntityComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/procedures/MenuProcedure.h"
#include "shell/host/GF.h"
#include "shell/params/UIParams.h"
#include "shell/ui/UIExtension.h"

namespace game {

using shell::GF;

void GameOverProcedure::OnEnter(framework::ProcedureOwner& procedureOwner) {
    ProcedureBase::OnEnter(procedureOwner);
    procedure = &procedureOwner;
    const bool* win = procedureOwner.GetData<bool>(P_IsWin);
    // A machine without the value counts as a lost game.
    isWin = win && *win;
    m_FormSerialId = -1;
    // Only the pointer's lifetime matters; the bool is never read. Leaving and entering again
    // within the delay gives a new pointer, so the first coroutine finds its own expired and just
    // the second opens a form.
    m_Entry = std::make_shared<bool>(true);
    OpenFormLater(m_Entry);
}

kit::Task<void> GameOverProcedure::OpenFormLater(std::weak_ptr<bool> entry) {
    co_await kit::Delay(kFormDelaySeconds, true);
    // This must come before any member is touched, because the procedure may be gone after the
    // wait.
    if (entry.expired()) co_return;
    shell::UIParams* params = shell::UIParams::Create();
    params->Set(P_IsWin, isWin);
    m_FormSerialId = shell::UIExtension::OpenUIForm(GF::UI(), shell::UIViews::GameOverUIForm, params);
}

void GameOverProcedure::OnLeave(framework::ProcedureOwner& procedureOwner, bool isShutdown) {
    m_Entry.reset();
    // During a shutdown the forms and entities are left to the framework's own teardown.
    if (!framework::GameEntry::IsShuttingDown() && !isShutdown) {
        if (framework::UIComponent* ui = GF::UI()) {
            ui->CloseAllLoadingUIForms();
            ui->CloseAllLoadedUIForms();
        }
        if (framework::EntityComponent* entities = GF::Entity()) {
            entities->HideAllLoadingEntities();
            entities->HideAllLoadedEntities();
        }
    }
    ProcedureBase::OnLeave(procedureOwner, isShutdown);
}

void GameOverProcedure::OnDestroy(framework::ProcedureOwner& procedureOwner) {
    m_Entry.reset();
    // From here on BackHome does nothing.
    procedure = nullptr;
    ProcedureBase::OnDestroy(procedureOwner);
}

void GameOverProcedure::BackHome() {
    if (procedure) ChangeState<MenuProcedure>(*procedure);
}

} // namespace game
