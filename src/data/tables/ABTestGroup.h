#pragma once
// The A/B test group that picks asset variants ("name#group"): the settings value
// "Setting.ABTestGroup", empty by default, read at each load call. The settings helpers of the
// game shell will own this; until they do, the group comes from a replaceable source.
#include <functional>
#include <string>

namespace data {

// The group as the source gives it; empty when there is none.
std::string GetABTestGroup();
// Replaces the source; an empty function restores the default one (the settings store, which
// holds no group until something sets it).
void SetABTestGroupSource(std::function<std::string()> source);

} // namespace data
