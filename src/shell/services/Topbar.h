#pragma once
// The top bar (UITopbar, UI view 4) as the layers under the screens reach it. The screens' top
// bar implements ITopbar; whoever can walk the loaded forms (the UI layer) installs the finder
// that gives "the first loaded UI form whose logic is the top bar". Nothing keeps the pointer
// FindLoaded returns across frames: a form may close and be destroyed. Main thread only.
#include <functional>

namespace engine {
class RectTransform;
}

namespace shell {

class ITopbar {
public:
    virtual ~ITopbar() = default;
    // The painted-eggs button's rectangle; nullptr when the button is not bound in the form.
    virtual engine::RectTransform* GetPaintedEggsButtonRect() const = 0;
};

class Topbar {
public:
    // The first loaded top bar; nullptr when none is loaded or no finder is installed.
    static ITopbar* FindLoaded();
    // An empty function removes the finder.
    static void SetFinder(std::function<ITopbar*()> finder);
};

} // namespace shell
