/*
 * Pins down a zone-free date-time value: the one text form it writes and reads, its arithmetic,
 * and its derivation from a UTC clock in a chosen zone. The first tests fix the text form, which
 * the later ones then use to state their expected results.
 */
#include <gtest/gtest.h>

#include <string>

#include "RulesTestSupport.h"
#include "data/models/LocalDateTime.h"
#include "data/models/ModelClock.h"

using data::LocalDateTime;
using models_test::PinnedClock;
using models_test::Utc;

namespace {

TEST(LocalDateTimeTest, WritesTheGeneralFormOfTheGameCulture) {
    const auto t = LocalDateTime::FromParts(2024, 3, 7, 9, 5, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->ToText(), "07/03/2024 09:05:01");
    // Time parts left out are zero. Year 1 and year 9999 are the two ends at which the arithmetic
    // further down stops.
    EXPECT_EQ(LocalDateTime::FromParts(1, 1, 1)->ToText(), "01/01/0001 00:00:00");
    EXPECT_EQ(LocalDateTime::FromParts(9999, 12, 31, 23, 59, 59)->ToText(), "31/12/9999 23:59:59");
}

TEST(LocalDateTimeTest, ReadsBackExactlyWhatItWrites) {
    for (const char* text : {"29/02/2024 23:59:59", "01/01/1970 00:00:00", "31/12/2099 12:30:45"}) {
        const auto t = LocalDateTime::Parse(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(t->ToText(), text);
    }
    // Blanks around the text are allowed, as the culture's parser allows them.
    EXPECT_EQ(LocalDateTime::Parse("  05/06/2025 07:08:09 ")->ToText(), "05/06/2025 07:08:09");
}

TEST(LocalDateTimeTest, RefusesEveryOtherFormWithTheParsersMessage) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"29/02/2023 10:00:00", "no leap day in 2023"},
        {"31/04/2024 10:00:00", "April has 30 days"},
        {"00/01/2024 10:00:00", "day 0"},
        {"01/13/2024 10:00:00", "month 13"},
        {"01/01/2024 24:00:00", "hour 24"},
        {"01/01/2024 10:60:00", "minute 60"},
        {"01/01/2024 10:00:60", "second 60"},
        {"1/1/2024 10:00:00", "one-digit day and month"},
        {"2024-01-01 10:00:00", "another culture's form"},
        {"01/01/2024", "no time"},
        {"01/01/2024T10:00:00", "no blank"},
        {"01/01/2024 10:00:00 PM", "a twelve-hour suffix"},
        {"01/01/0000 10:00:00", "year 0"},
        {"aa/bb/cccc dd:ee:ff", "letters"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LocalDateTime::Parse(c.text, &error)) << c.why;
        EXPECT_EQ(error, std::string("String '") + c.text + "' was not recognized as a valid DateTime.") << c.why;
    }
    std::string error;
    EXPECT_FALSE(LocalDateTime::Parse(std::string(5000, '9'), &error));
    // The sentence around the quoted text takes 49 characters, so a limit below 120 leaves room
    // for at most 70 of the 5000 digits.
    EXPECT_LT(error.size(), 120u) << "a damaged save's text is not echoed whole";
}

TEST(LocalDateTimeTest, ArithmeticIsOnTheWallClockAndSaturates) {
    const LocalDateTime t = *LocalDateTime::Parse("31/12/2024 23:58:30");
    EXPECT_EQ(t.AddSeconds(120).ToText(), "01/01/2025 00:00:30");
    // Since 2024 is a leap year, 366 days back from its last day is the last day of 2023; 365
    // would give 01/01/2024.
    EXPECT_EQ(t.AddSeconds(-86400.0 * 366).ToText(), "31/12/2023 23:58:30");
    EXPECT_EQ(t.AddSeconds(0.999).ToText(), "31/12/2024 23:58:30") << "seconds are written whole";
    // The fraction is dropped from the text only: the value keeps it, so the half second survives
    // the round trip.
    EXPECT_DOUBLE_EQ(t.SecondsTo(t.AddSeconds(90.5)), 90.5);
    EXPECT_EQ(t.AddSeconds(1e30).ToText(), "31/12/9999 23:59:59");
    EXPECT_EQ(t.AddSeconds(-1e30).ToText(), "01/01/0001 00:00:00");
    // Not-a-number has no direction to saturate in, so the value stays as it was.
    EXPECT_EQ(t.AddSeconds(std::nan("")), t);
    EXPECT_EQ(t.Date().ToText(), "31/12/2024 00:00:00");
    EXPECT_EQ(t.AddSeconds(120).DayNumber() - t.DayNumber(), 1);
    EXPECT_LT(t, t.AddSeconds(1));
}

TEST(LocalDateTimeTest, NowIsTheDevicesLocalTime) {
    PinnedClock clock(Utc(2024, 3, 10, 16, 30, 0), "Asia/Shanghai");
    // Shanghai is eight hours ahead of UTC, so 16:30 on the 10th is 00:30 on the 11th.
    EXPECT_EQ(data::ModelClock::LocalNow().ToText(), "11/03/2024 00:30:00");
    EXPECT_EQ(data::ModelClock::UtcUnixSeconds(), 1710088200);
    clock.AdvanceSeconds(0.75);
    EXPECT_EQ(data::ModelClock::UtcUnixSeconds(), 1710088200) << "the fraction is cut off";

    // The night the clocks go forward in London: 01:00 UTC is 02:00 local.
    PinnedClock::SetZone("Europe/London");
    clock.Set(Utc(2024, 3, 31, 0, 59, 59));
    EXPECT_EQ(data::ModelClock::LocalNow().ToText(), "31/03/2024 00:59:59");
    // One second on the UTC clock moves local time from 00:59:59 to 02:00:00, so the offset has to
    // be looked up for the moment itself, not kept from an earlier call.
    clock.Set(Utc(2024, 3, 31, 1, 0, 0));
    EXPECT_EQ(data::ModelClock::LocalNow().ToText(), "31/03/2024 02:00:00");
}

} // namespace
