#pragma once
// The parameter bag of opening a form. Besides the named values each form reads, it carries:
//   AllowEscapeClose   whether Escape may close this opening; unset: the UI table row decides
//   SortOrder          the canvas sorting order of this opening; unset: the row's order plus
//                      its group's depth
//   IsSubUIForm        a sub-form, or a form that auto mode has taken over; never the top form
//   OpenCallback       run at the end of the opening, with the form's logic
//   CloseCallback      run at the start of a closing, with the form's logic
//   ButtonClickCallback  run by the string-id button click, with (sender, button id)
// Nothing in the game sets the callbacks; they are hooks for callers. A release resets every
// field (ResetProperties) and drops the values.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "shell/params/RefParams.h"

namespace framework {
class UIFormLogic;
}

namespace shell {

class UIParams : public RefParams {
public:
    // A bag from the reference pool with a fresh Id and the two optional values given.
    static UIParams* Create(std::optional<bool> allowEscape = std::nullopt,
                            std::optional<int32_t> sortOrder = std::nullopt);

    std::optional<bool> AllowEscapeClose;
    std::optional<int32_t> SortOrder;
    bool IsSubUIForm = false;
    std::function<void(framework::UIFormLogic*)> OpenCallback;
    std::function<void(framework::UIFormLogic*)> CloseCallback;
    std::function<void(const void* sender, std::string_view buttonId)> ButtonClickCallback;

protected:
    void ResetProperties() override;
};

} // namespace shell
