#pragma once
// One drawn lucky charm, as the lucky-charms model keeps and saves it (members in save order).
//   running   active, not paused: counts down while it is also the selected charm
//   waiting   active, not paused, not selected (a second charm of the top quality)
//   paused    active, paused: keeps its time until the stronger charm ends
//   expired   inactive; IsUsed only for a one-time row
#include <cstdint>
#include <string>
#include <tuple>

#include "data/models/LuckyCharmQuality.h"
#include "data/models/save/SaveFormat.h"

namespace data {

struct LuckyCharmInfo {
    int32_t CharmId = 0;    // LuckyCharmsTable row
    int32_t InstanceId = 0; // unique in the model; 0 only in old saves, numbered at load
    std::string Name;
    int32_t AddLucky = 0;
    float Duration = 0;      // seconds
    float RemainingTime = 0; // seconds; may end a little below 0 at expiry
    bool IsPaused = false;
    bool IsActive = false;
    bool IsUsed = false; // a one-time row that expired (or was spent)
    bool IsSelected = false;
    LuckyCharmQuality Quality = LuckyCharmQuality::Green;

    // An empty record, as a save is read into.
    LuckyCharmInfo() = default;
    // A freshly drawn charm: its full time left, active, neither paused, used nor selected.
    LuckyCharmInfo(int32_t charmId, std::string name, int32_t addLucky, float duration, LuckyCharmQuality quality,
                   int32_t instanceId)
        : CharmId(charmId), InstanceId(instanceId), Name(std::move(name)), AddLucky(addLucky), Duration(duration),
          RemainingTime(duration), IsActive(true), Quality(quality) {}

    static constexpr auto SaveFields() {
        return std::tuple{save::Member("CharmId", &LuckyCharmInfo::CharmId),
                          save::Member("InstanceId", &LuckyCharmInfo::InstanceId),
                          save::Member("Name", &LuckyCharmInfo::Name),
                          save::Member("AddLucky", &LuckyCharmInfo::AddLucky),
                          save::Member("Duration", &LuckyCharmInfo::Duration),
                          save::Member("RemainingTime", &LuckyCharmInfo::RemainingTime),
                          save::Member("IsPaused", &LuckyCharmInfo::IsPaused),
                          save::Member("IsActive", &LuckyCharmInfo::IsActive),
                          save::Member("IsUsed", &LuckyCharmInfo::IsUsed),
                          save::Member("IsSelected", &LuckyCharmInfo::IsSelected),
                          save::Member("Quality", &LuckyCharmInfo::Quality)};
    }
};

} // namespace data
