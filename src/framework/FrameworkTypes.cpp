/*
 * Ties component classes to the type names under which the engine's registry can find them. The
 * work happens when RegisterFrameworkTypes is called, not during static initialisation, so the
 * call has to come before a scene that names these types is loaded. A new framework component
 * needs its include above and its own line in the function.
 */
#include "framework/FrameworkTypes.h"

#include "engine/assets/Serialization.h"
#include "framework/base/BaseComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datanode/DataNodeComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/debugger/DebuggerComponent.h"
#include "framework/download/DownloadComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationKey.h"
#include "framework/network/NetworkComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/webrequest/WebRequestComponent.h"

namespace framework {

// The string is the lookup name and is independent of the C++ identifier: renaming a class leaves
// existing scene files working as long as its string stays, while changing the string breaks the
// files that use the old one.
void RegisterFrameworkTypes() {
    using engine::ComponentRegistry;
    // The compiler does not compare the class with the text, so a misspelt name still builds.
    ComponentRegistry::Register<BaseComponent>("BaseComponent");
    ComponentRegistry::Register<ConfigComponent>("ConfigComponent");
    ComponentRegistry::Register<DataNodeComponent>("DataNodeComponent");
    ComponentRegistry::Register<DataTableComponent>("DataTableComponent");
    ComponentRegistry::Register<DebuggerComponent>("DebuggerComponent");
    ComponentRegistry::Register<DownloadComponent>("DownloadComponent");
    ComponentRegistry::Register<EntityComponent>("EntityComponent");
    ComponentRegistry::Register<EventComponent>("EventComponent");
    ComponentRegistry::Register<FileSystemComponent>("FileSystemComponent");
    ComponentRegistry::Register<FsmComponent>("FsmComponent");
    ComponentRegistry::Register<LocalizationComponent>("LocalizationComponent");
    // The one name here without the Component ending; it has to stay so to match its class.
    ComponentRegistry::Register<LocalizationKey>("LocalizationKey");
    ComponentRegistry::Register<NetworkComponent>("NetworkComponent");
    ComponentRegistry::Register<ObjectPoolComponent>("ObjectPoolComponent");
    ComponentRegistry::Register<ProcedureComponent>("ProcedureComponent");
    ComponentRegistry::Register<ResourceComponent>("ResourceComponent");
    ComponentRegistry::Register<SceneComponent>("SceneComponent");
    ComponentRegistry::Register<SettingComponent>("SettingComponent");
    ComponentRegistry::Register<SoundComponent>("SoundComponent");
    ComponentRegistry::Register<UIComponent>("UIComponent");
    ComponentRegistry::Register<WebRequestComponent>("WebRequestComponent");
}

} // namespace framework
