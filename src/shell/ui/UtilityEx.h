#pragma once
// Small UI utilities of the game.
//   IsPointerOverUIObject(screen)  true when the current event system's ray cast at that screen
//                                  point hits at least one UI element; false without an event
//                                  system. The play field uses it to ignore taps on the UI.
#include "engine/math/Math.h"

namespace shell {

class UtilityEx {
public:
    static bool IsPointerOverUIObject(engine::Vector2 screenPosition);
};

} // namespace shell
