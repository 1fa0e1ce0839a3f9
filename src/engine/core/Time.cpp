/*
 * Gives code without an engine at hand the current engine's frame time, and reads the monotonic
 * clock in seconds.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace engine {

double SteadyClock::Now() {
    using namespace std::chrono;
    // The clock's origin is unspecified, so only differences between two readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Without a current engine this returns one shared default state: times read 0 and the scale 1
// until SetTimeScale changes it.
static TimeState& T() {
    static TimeState none;
    Engine* e = Engine::Current();
    return e ? e->Time() : none;
}

float Time::DeltaTime() {
    return T().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
double Time::ElapsedTime() {
    return T().time;
}
double Time::UnscaledElapsedTime() {
    return T().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return T().realtimeSinceStartup;
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = scale < 0.f ? 0.f : scale;
}
int64_t Time::FrameCount() {
    return T().frameCount;
}

} // namespace engine
