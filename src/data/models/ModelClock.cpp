/*
 * Routes each reading of the time through Now, so one replaced source moves them all together.
 */
#include "data/models/ModelClock.h"

#include <utility>

namespace data {

namespace {
std::function<ModelClock::TimePoint()>& Source() {
    static std::function<ModelClock::TimePoint()> s_Source;
    return s_Source;
}
} // namespace

ModelClock::TimePoint ModelClock::Now() {
    const auto& source = Source();
    return source ? source() : std::chrono::system_clock::now();
}

int64_t ModelClock::UtcUnixSeconds() {
    // floor rounds down before 1970 too: half a second before the epoch gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(Now().time_since_epoch()).count();
}

LocalDateTime ModelClock::LocalNow() {
    return LocalDateTime::FromUtc(Now());
}

void ModelClock::SetSource(std::function<TimePoint()> source) {
    Source() = std::move(source);
}

} // namespace data
