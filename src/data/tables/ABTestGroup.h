#pragma once
// The A/B test group that picks asset variants ("name#group"): the settings value
// "Setting.ABTestGroup" of the framework's settings component, empty by default, read at each
// load call. The game shell's settings helper is meant to own this reading; until it does, the
// loaders read the group here, from a source that can be replaced.
#include <functional>
#include <string>

namespace data {

// The group as the source gives it; empty when there is none (also without a settings store).
std::string GetABTestGroup();
// Replaces the source; an empty function restores the default one (the settings component).
void SetABTestGroupSource(std::function<std::string()> source);

} // namespace data
