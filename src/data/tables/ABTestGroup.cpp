/*
 * Each group request calls one replaceable function shared by the whole process, so a changed
 * setting or a new source takes effect at the next call.
 */
#include "data/tables/ABTestGroup.h"

#include "framework/core/GameEntry.h"
#include "framework/setting/SettingComponent.h"
#include "startup/host/ConstBuiltin.h"

namespace data {

namespace {

std::string FromSettings() {
    const auto* settings = framework::GameEntry::GetComponent<framework::SettingComponent>();
    return settings ? settings->GetString(startup::ConstBuiltin::Setting::ABTestGroup) : std::string();
}

std::function<std::string()>& Source() {
    // Built on first use, so even a call during static initialisation finds a source.
    static std::function<std::string()> source = FromSettings;
    return source;
}

} // namespace

std::string GetABTestGroup() {
    return Source()();
}

void SetABTestGroupSource(std::function<std::string()> source) {
    Source() = source ? std::move(source) : FromSettings;
}

} // namespace data
