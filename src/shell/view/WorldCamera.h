#pragma once
// The camera that looks at the play field: the engine's main camera, else the one the play
// field's camera controller names (it registers itself with SetFallback). nullptr with neither.
#include <functional>

namespace engine {
class Camera;
}

namespace shell {

class WorldCamera {
public:
    static engine::Camera* Get();
    // The camera to use when there is no main camera; an empty function removes it.
    static void SetFallback(std::function<engine::Camera*()> fallback);
};

} // namespace shell
