#pragma once
// The wall clock of the data models: the auction's coolings and the sign-in calendar read the
// device's local time, the painted-egg cycle whole UTC seconds. Both come from one source, the
// system clock until a test or tool sets another, so a test can pin "now" and move it while the
// game is "closed". Local time follows the device's time zone (TZ). Main thread only.
#include <chrono>
#include <cstdint>
#include <functional>

#include "data/models/LocalDateTime.h"

namespace data {

class ModelClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Now, as a UTC instant.
    static TimePoint Now();
    // Now in whole seconds since 01/01/1970 00:00:00 UTC, the fraction cut off.
    static int64_t UtcUnixSeconds();
    // Now on the device's local wall clock.
    static LocalDateTime LocalNow();

    // Replaces the source of now; an empty function puts the system clock back.
    static void SetSource(std::function<TimePoint()> source);
};

} // namespace data
