/*
 * Holds a wall-clock time as one count of microseconds and converts it to and from calendar fields
 * and text. FromUtc, FromParts and Parse turn a date into a day number with DaysFromCivil and add
 * the time of day; the getters go back through CivilFromDays or by remainders. The factories and
 * AddSeconds keep the count between 0 and kMaxMicros, and the getters rely on that: plain division
 * and remainder round the right way only because the count is never negative.
 */
#include "data/models/LocalDateTime.h"

#include <cmath>
#include <ctime>

namespace data {

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days from 01/01/0001 to the given date of the proleptic Gregorian calendar (the civil-day
// count shifted to a March-based year, so the leap day ends the year).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // January and February count as months 10 and 11 of the year before, so 1 March is day 0 of
    // its year and 29 February is day 365.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days lie between 01/01/0001 and 01/01/1970.
    return era * 146097 + doe - 719468 + 719162;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil. Day 0 gives z 306, yoe 0, doy 306 and mp 10, which is 1 January;
// the year then goes up by one to 1, because January belongs to the March-based year before.
Civil CivilFromDays(int64_t days) {
    const int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 of an era is a 29 February: (1460 -
    // 1) / 365 is 3, so it stays in the fourth year, where 1460 / 365 would already give the
    // fifth.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int64_t y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The last microsecond of 31/12/9999.
const int64_t kMaxMicros = (DaysFromCivil(9999, 12, 31) + 1) * kMicrosPerDay - 1;

// Rounds down where the built-in division rounds toward zero. One microsecond before 1970 thus
// becomes second -1 with fraction 999999, and the fraction is never negative.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The number written by count digits at text[at]; -1 when one of them is no digit.
int Digits(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        // Signs and blanks are refused as well, so "+5" is no number here. The caller makes sure
        // that the digits lie inside the text.
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Fills the buffer from the right and pads with zeros: 7 at width 2 gives "07". The value must not
// be negative, and the width may be at most 8.
void AppendDigits(std::string& out, int64_t value, int width) {
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buf, static_cast<size_t>(width));
}

} // namespace

LocalDateTime LocalDateTime::FromUtc(std::chrono::system_clock::time_point utc) {
    using namespace std::chrono;
    const int64_t micros = duration_cast<microseconds>(utc.time_since_epoch()).count();
    const int64_t seconds = FloorDiv(micros, kMicrosPerSecond);
    const int64_t fraction = micros - seconds * kMicrosPerSecond;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // A time that can't be converted falls to the end of the range on its side of 1970.
    if (!localtime_r(&t, &local)) return LocalDateTime(seconds < 0 ? 0 : kMaxMicros);
    const int64_t days = DaysFromCivil(int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday);
    // localtime_r gives whole seconds only, so the fraction split off above is added back here.
    const int64_t value = days * kMicrosPerDay +
                          (int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec) * kMicrosPerSecond +
                          fraction;
    return LocalDateTime(value < 0 ? 0 : (value > kMaxMicros ? kMaxMicros : value));
}

std::optional<LocalDateTime> LocalDateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before DaysInMonth, which uses it as an index into its table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day);
    return LocalDateTime(days * kMicrosPerDay + (int64_t{hour} * 3600 + minute * 60 + second) * kMicrosPerSecond);
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text, std::string* error) {
    const auto fail = [&]() -> std::optional<LocalDateTime> {
        if (error) {
            // A damaged save may hold anything: the message shows only the start of it.
            constexpr size_t kShown = 48;
            std::string shown(text.substr(0, kShown));
            if (text.size() > kShown) shown += "...";
            *error = "String '" + shown + "' was not recognized as a valid DateTime.";
        }
        return std::nullopt;
    };
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // dd/MM/yyyy HH:mm:ss
    if (s.size() != 19 || s[2] != '/' || s[5] != '/' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return fail();
    const int day = Digits(s, 0, 2), month = Digits(s, 3, 2), year = Digits(s, 6, 4);
    const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
    if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) return fail();
    // Text of the right shape can still name no real date: "30/02/2024 10:00:00" gets this far and
    // fails here.
    std::optional<LocalDateTime> value = FromParts(year, month, day, hour, minute, second);
    if (!value) return fail();
    return value;
}

std::string LocalDateTime::ToText() const {
    std::string out;
    out.reserve(19);
    AppendDigits(out, Day(), 2);
    out += '/';
    AppendDigits(out, Month(), 2);
    out += '/';
    AppendDigits(out, Year(), 4);
    out += ' ';
    AppendDigits(out, Hour(), 2);
    out += ':';
    AppendDigits(out, Minute(), 2);
    out += ':';
    AppendDigits(out, Second(), 2);
    return out;
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const {
    if (std::isnan(seconds)) return *this;
    // This sum only decides whether to saturate. Huge or infinite amounts end here and never reach
    // llround, whose result would not fit.
    const double target = static_cast<double>(m_Micros) + seconds * static_cast<double>(kMicrosPerSecond);
    if (target <= 0) return LocalDateTime(0);
    if (target >= static_cast<double>(kMaxMicros)) return LocalDateTime(kMaxMicros);
    // Whole microseconds, so that whole seconds add exactly.
    return LocalDateTime(m_Micros + std::llround(seconds * static_cast<double>(kMicrosPerSecond)));
}

LocalDateTime LocalDateTime::Date() const {
    return LocalDateTime(DayNumber() * kMicrosPerDay);
}

int64_t LocalDateTime::DayNumber() const {
    return m_Micros / kMicrosPerDay;
}

double LocalDateTime::SecondsTo(const LocalDateTime& other) const {
    // Subtracted as integers first, so small gaps between large counts stay exact until the
    // division.
    return static_cast<double>(other.m_Micros - m_Micros) / static_cast<double>(kMicrosPerSecond);
}

int LocalDateTime::Year() const {
    return static_cast<int>(CivilFromDays(DayNumber()).year);
}
int LocalDateTime::Month() const {
    return CivilFromDays(DayNumber()).month;
}
int LocalDateTime::Day() const {
    return CivilFromDays(DayNumber()).day;
}
int LocalDateTime::Hour() const {
    return static_cast<int>(m_Micros % kMicrosPerDay / (3600 * kMicrosPerSecond));
}
int LocalDateTime::Minute() const {
    // A day is a whole number of hours, so the date needs no removing first. 01:59:30 is 7170 s:
    // the remainder by 3600 is 3570, which gives minute 59.
    return static_cast<int>(m_Micros % (3600 * kMicrosPerSecond) / (60 * kMicrosPerSecond));
}
int LocalDateTime::Second() const {
    return static_cast<int>(m_Micros % (60 * kMicrosPerSecond) / kMicrosPerSecond);
}

} // namespace data
