/*
 * Makes guide bags from pooled objects and, on release, clears the guide's fields after the form
 * fields of the base.
 */
#include "shell/params/GuideParams.h"

namespace shell {

GuideParams* GuideParams::Create() {
    auto* bag = framework::ReferencePool::Acquire<GuideParams>();
    bag->CreateRoot();
    return bag;
}

void GuideParams::ResetProperties() {
    UIParams::ResetProperties();
    Target.Reset();
    Tips.clear();
    ClickCallback = nullptr;
    SpecialObjectName.clear();
}

} // namespace shell
