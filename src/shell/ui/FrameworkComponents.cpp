/*
 * Finds a framework component in two steps: first the pointer the launch host has published, then
 * the framework's own registry. One template holds that fallback, and the component accessors
 * differ only in the type they ask for. Nothing is cached here, so each call looks again and its
 * answer can change once the host has started.
 */
#include "shell/ui/FrameworkComponents.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "framework/core/GameEntry.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "startup/host/GFBuiltin.h"

namespace shell::fw {

namespace {
// T comes from the argument, so the registry is asked for the very type the host's accessor
// returns.
template <class T> T* Either(T* published) {
    return published ? published : framework::GameEntry::GetComponent<T>();
}
} // namespace

framework::UIComponent* UI() {
    return Either(startup::GFBuiltin::UI());
}
framework::EntityComponent* Entity() {
    return Either(startup::GFBuiltin::Entity());
}
framework::EventComponent* Event() {
    return Either(startup::GFBuiltin::Event());
}
framework::DataTableComponent* DataTable() {
    return Either(startup::GFBuiltin::DataTable());
}
framework::ResourceComponent* Resource() {
    return Either(startup::GFBuiltin::Resource());
}
framework::ObjectPoolComponent* ObjectPool() {
    return Either(startup::GFBuiltin::ObjectPool());
}
framework::LocalizationComponent* Localization() {
    return Either(startup::GFBuiltin::Localization());
}
framework::SoundComponent* Sound() {
    return Either(startup::GFBuiltin::Sound());
}
framework::SettingComponent* Setting() {
    return Either(startup::GFBuiltin::Setting());
}

engine::Canvas* RootCanvas() {
    if (engine::Canvas* canvas = startup::GFBuiltin::RootCanvas()) return canvas;
    // Goes through the accessor above, not the host directly, so the canvas can be found before
    // the host has published its UI component.
    framework::UIComponent* ui = UI();
    return ui ? ui->GetGameObject()->GetComponentInChildren<engine::Canvas>() : nullptr;
}

} // namespace shell::fw
