#pragma once
// A point of the device's local wall-clock time, as the saves keep it: a date and a time of day
// without a zone, to the microsecond, between 01/01/0001 00:00:00 and 31/12/9999 23:59:59.
//
// The saved text is the general date-and-time form of the game's culture ("en-GB"):
// "dd/MM/yyyy HH:mm:ss", two-digit day and month, four-digit year, 24-hour clock. Seconds are
// written whole (the fraction is cut off) and read back by exactly the same rule; a text in any
// other form does not parse. The cooling periods and the sign-in calendar compare these texts
// with the local time of now, so they run on while the game is closed.
//
// Arithmetic is on the wall clock as it reads, the way the texts were always compared: adding
// 120 s to 01:59:00 gives 02:01:00 even on the night the clocks change. Additions saturate at
// the ends of the range instead of wrapping.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace data {

class LocalDateTime {
public:
    // 01/01/0001 00:00:00.
    LocalDateTime() = default;

    // The local time of a UTC instant, by the device's time zone.
    static LocalDateTime FromUtc(std::chrono::system_clock::time_point utc);
    // nullopt for a date or time that does not exist (month 13, 30 February, hour 24, ...).
    static std::optional<LocalDateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0);
    // The value of a saved text; nullopt, with the reason in error (when given), for a text that
    // is not in the form above. Blanks around the text are allowed.
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string* error = nullptr);

    // "dd/MM/yyyy HH:mm:ss".
    std::string ToText() const;

    // This time moved by seconds (negative moves back); NaN moves nothing.
    LocalDateTime AddSeconds(double seconds) const;
    // Midnight of the same date.
    LocalDateTime Date() const;
    // Whole days since 01/01/0001 of the date part.
    int64_t DayNumber() const;
    // Seconds from this time to other (negative when other is earlier).
    double SecondsTo(const LocalDateTime& other) const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    auto operator<=>(const LocalDateTime&) const = default;

private:
    explicit LocalDateTime(int64_t micros) : m_Micros(micros) {}
    int64_t m_Micros = 0; // since 01/01/0001 00:00:00
};

} // namespace data
