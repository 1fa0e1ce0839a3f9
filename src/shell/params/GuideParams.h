#pragma once
// The parameter bag of the guide overlay form: a form bag (UIParams) with the guide's target,
// its tip text, the callback of a click on the target and the name of a special object to
// highlight. A release resets these and every UIParams field.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "shell/params/UIParams.h"

namespace engine {
class Transform;
}

namespace shell {

class GuideParams : public UIParams {
public:
    // A bag from the reference pool with a fresh Id and every field in its reset state.
    static GuideParams* Create();

    engine::Ref<engine::Transform> Target;
    std::string Tips;
    std::function<void()> ClickCallback;
    std::string SpecialObjectName;

protected:
    void ResetProperties() override;
};

} // namespace shell
