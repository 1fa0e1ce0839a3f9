#pragma once
// The framework's UI component. For now it marks the UI root: the game's root canvas is the
// first canvas on this component's object or below it (see GFBuiltin). Form groups and forms
// come with the form manager.
#include "framework/core/FrameworkComponent.h"

namespace framework {

class UIComponent final : public FrameworkComponent {};

} // namespace framework
