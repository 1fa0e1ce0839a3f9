#pragma once
// The UI group helper: the component on each UI group's object that turns the group's depth
// into drawing order. The UI component creates it by type name (the boot layer's registry) on
// the group object and calls SetDepth when the group is made and whenever its depth changes.
namespace framework {

class IUIGroupHelper {
public:
    virtual ~IUIGroupHelper() = default;
    virtual void SetDepth(int depth) = 0;
};

} // namespace framework
