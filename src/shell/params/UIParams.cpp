/*
 * Makes form bags from pooled objects and clears their fields on release.
 */
#include "shell/params/UIParams.h"

namespace shell {

UIParams* UIParams::Create(std::optional<bool> allowEscape, std::optional<int32_t> sortOrder) {
    auto* bag = framework::ReferencePool::Acquire<UIParams>();
    bag->CreateRoot();
    bag->AllowEscapeClose = allowEscape;
    bag->SortOrder = sortOrder;
    bag->IsSubUIForm = false;
    return bag;
}

// A new field needs a line here, or its old value reaches the next user of the pooled bag.
void UIParams::ResetProperties() {
    RefParams::ResetProperties();
    AllowEscapeClose.reset();
    SortOrder.reset();
    IsSubUIForm = false;
    OpenCallback = nullptr;
    CloseCallback = nullptr;
    ButtonClickCallback = nullptr;
}

} // namespace shell
