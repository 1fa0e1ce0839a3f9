#include "shell/ShellTypes.h"

#include "engine/assets/Serialization.h"
#include "shell/config/AppConfigs.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/host/GF.h"
#include "shell/host/StaticUIComponent.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/UIFormBase.h"
#include "shell/ui/UIItemBase.h"
#include "shell/view/ViewComponents.h"

namespace shell {

void RegisterShellTypes() {
    using engine::ComponentRegistry;
    RegisterViewComponents();
    ComponentRegistry::Register<GF>("GF");
    ComponentRegistry::Register<DataModelComponent>("DataModelComponent");
    ComponentRegistry::Register<VariablePoolComponent>("VariablePoolComponent");
    ComponentRegistry::Register<StaticUIComponent>("StaticUIComponent");
    // A form or row with no logic of its own beyond the base (plain dialogs, test assets).
    ComponentRegistry::Register<UIFormBase>("UIFormBase");
    ComponentRegistry::Register<UIItemBase>("UIItemBase");
    AppConfigs::RegisterAssetType();
}

} // namespace shell
