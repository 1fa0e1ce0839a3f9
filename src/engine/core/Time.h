#pragma once
// Frame time. Scaled time follows the time scale (0 stops it); unscaled and real time do not.
// The engine advances it once per frame from an injectable clock, so tests and headless runs
// step a manual clock by a fixed amount and get the same frames every time.
#include <cstdint>

namespace engine {

// Seconds of real time since some fixed origin.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public IClock {
public:
    double Now() override;
};

// A clock that moves only when told to (tests, --fixed-step).
class ManualClock final : public IClock {
public:
    double Now() override { return m_Now; }
    void Advance(double seconds) { m_Now += seconds; }

private:
    double m_Now = 0;
};

class TimeState {
public:
    float deltaTime = 0;         // scaled, capped by maximumDeltaTime
    float unscaledDeltaTime = 0; // real, capped by maximumDeltaTime
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;     // capped real seconds since start
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    float maximumDeltaTime = 0.3333333f;
    float fixedDeltaTime = 0.02f; // the 2D physics step, in scaled seconds
    int64_t frameCount = 0;
};

// Static access to the current engine's frame time.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double ElapsedTime();         // scaled seconds since start
    static double UnscaledElapsedTime(); // real seconds since start, frame-capped
    static double RealtimeSinceStartup();
    static float TimeScale();
    static float FixedDeltaTime();
    static void SetTimeScale(float scale); // negative values clamp to 0
    static int64_t FrameCount();
};

} // namespace engine
