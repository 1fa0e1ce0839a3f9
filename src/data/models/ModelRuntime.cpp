/*
 * Looks up the framework components that the data models use and builds two helpers on those
 * lookups: one queues an event record, the other reads an integer from the configuration with a
 * fallback. Nothing is kept between calls, so each call asks again and a component that appears
 * later is found by the next call.
 */
#include "data/models/ModelRuntime.h"

#include "framework/config/ConfigComponent.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/reference/ReferencePool.h"
#include "framework/setting/SettingComponent.h"
#include "shell/host/GF.h"

namespace data {

namespace {
template <class T> T* Either(T* fromAccessPoint) {
    return fromAccessPoint ? fromAccessPoint : framework::GameEntry::GetComponent<T>();
}
} // namespace

shell::DataModelComponent* ModelRegistry() {
    return Either(shell::GF::DataModel());
}
framework::SettingComponent* ModelSettings() {
    return Either(shell::GF::Setting());
}
framework::EventComponent* ModelEvents() {
    return Either(shell::GF::Event());
}
framework::DataTableComponent* ModelDataTables() {
    return Either(shell::GF::DataTable());
}
framework::ConfigComponent* ModelConfig() {
    return Either(shell::GF::Config());
}

void FireModelEvent(const void* sender, framework::GameEventArgs* e) {
    if (!e) return;
    if (framework::EventComponent* events = ModelEvents()) {
        events->Fire(sender, e);
        return;
    }
    framework::ReferencePool::Release(e);
}

int ConfigIntOr(std::string_view key, int fallback, std::string_view caller) {
    const framework::ConfigComponent* config = ModelConfig();
    // A missing component and a missing key both end as a null entry, so both give the fallback
    // and log the same line.
    const framework::ConfigEntry* entry = config ? config->GetConfigEntry(key) : nullptr;
    if (!entry) {
        framework::Log::Error("{0}: the configuration has no \"{1}\"; {2} is used instead.", caller, key, fallback);
        return fallback;
    }
    return entry->IntValue;
}

} // namespace data
