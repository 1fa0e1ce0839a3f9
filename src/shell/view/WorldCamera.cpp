/*
 * Chooses the camera anew at each call, so a main camera that appears later takes over from the
 * fallback.
 */
#include "shell/view/WorldCamera.h"

#include "engine/world/Camera.h"

namespace shell {

namespace {
// Built on first use, so SetFallback doesn't depend on static initialisation order.
std::function<engine::Camera*()>& Fallback() {
    static std::function<engine::Camera*()> f;
    return f;
}
} // namespace

engine::Camera* WorldCamera::Get() {
    if (engine::Camera* main = engine::Camera::Main()) return main;
    return Fallback() ? Fallback()() : nullptr;
}

void WorldCamera::SetFallback(std::function<engine::Camera*()> fallback) {
    Fallback() = std::move(fallback);
}

} // namespace shell
