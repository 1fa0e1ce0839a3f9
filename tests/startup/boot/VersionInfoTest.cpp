/*
 * Checks the manifest parser and the two static version checks on literal inputs, with no fixture
 * or engine behind them. Parse takes a text, an object to fill and, if wanted, an error string,
 * and its result separates a filled object, a text with nothing in it and a bad file. The rejected
 * texts and the version pairs sit in tables, so a new rule is usually one more row.
 */
#include <gtest/gtest.h>

#include <string>

#include "startup/procedures/VersionInfo.h"

using startup::VersionInfo;

namespace {

TEST(VersionInfoTest, MembersComeInAnyOrderAndAbsentOnesKeepTheirDefaults) {
    VersionInfo v;
    // Three oddities must pass together: an unknown member with nested values, the lowest 32-bit
    // integer, and a null, which leaves AppUpdateUrl at its empty default.
    ASSERT_EQ(VersionInfo::Parse(R"({"AppUpdateDesc":"新版本","ForceUpdateApp":true,"InternalResourceVersion":-3,
        "VersionListCompressedHashCode":-2147483648,"UpdatePrefixUri":"https://cdn/x","Unknown":[1,{"a":2}],
        "AppUpdateUrl":null})",
                                 v),
              VersionInfo::ParseResult::Ok);
    EXPECT_EQ(v.AppUpdateDesc, "新版本");
    EXPECT_TRUE(v.ForceUpdateApp);
    EXPECT_EQ(v.InternalResourceVersion, -3);
    EXPECT_EQ(v.VersionListCompressedHashCode, INT32_MIN);
    EXPECT_EQ(v.VersionListLength, 0);
    EXPECT_EQ(v.ApplicableGameVersion, "");
    EXPECT_EQ(v.LastAppVersion, "");
    EXPECT_EQ(v.AppUpdateUrl, "");
    // Presence is kept apart from the value, so a caller can tell that the member was given; the
    // empty object below leaves the flag false.
    EXPECT_TRUE(v.HasUpdatePrefixUri);
    VersionInfo none;
    ASSERT_EQ(VersionInfo::Parse("{}", none), VersionInfo::ParseResult::Ok);
    EXPECT_FALSE(none.HasUpdatePrefixUri);
}

TEST(VersionInfoTest, TextsWithoutAnObjectAndInvalidFilesAreToldApart) {
    struct Case {
        std::string text;
        VersionInfo::ParseResult result;
        std::string error;
    } cases[] = {
        {"", VersionInfo::ParseResult::NoObject, ""},
        {" \n ", VersionInfo::ParseResult::NoObject, ""},
        {"null", VersionInfo::ParseResult::NoObject, ""},
        {"[]", VersionInfo::ParseResult::Invalid, "the file holds a array, not an object"},
        {"\"text\"", VersionInfo::ParseResult::Invalid, "the file holds a string, not an object"},
        {R"({"VersionListLength":1.5})", VersionInfo::ParseResult::Invalid, "VersionListLength is not a whole number"},
        {R"({"VersionListLength":2147483648})", VersionInfo::ParseResult::Invalid,
         "VersionListLength is out of the 32-bit range"},
        {R"({"VersionListLength":-2147483649})", VersionInfo::ParseResult::Invalid,
         "VersionListLength is out of the 32-bit range"},
        {R"({"LastAppVersion":1.2})", VersionInfo::ParseResult::Invalid, "LastAppVersion is not a text"},
        {R"({"ForceUpdateApp":1})", VersionInfo::ParseResult::Invalid, "ForceUpdateApp is not true or false"},
        {std::string(20, '[') + std::string(20, ']'), VersionInfo::ParseResult::Invalid,
         "the file is nested too deeply"},
        {"{\"AppUpdateDesc\":\"" + std::string(70000, 'x') + "\"}", VersionInfo::ParseResult::Invalid,
         "the file is larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        VersionInfo v;
        // A value set beforehand shows that a text yielding no object leaves the caller's data
        // alone, even in the row where LastAppVersion itself is bad.
        v.LastAppVersion = "untouched";
        std::string error;
        // The cut keeps a failure message readable, as one row is over 70000 characters long.
        EXPECT_EQ(VersionInfo::Parse(c.text, v, &error), c.result) << c.text.substr(0, 60);
        EXPECT_EQ(error, c.error) << c.text.substr(0, 60);
        EXPECT_EQ(v.LastAppVersion, "untouched");
    }
    VersionInfo v;
    std::string error;
    EXPECT_EQ(VersionInfo::Parse("{\"a\":", v, &error), VersionInfo::ParseResult::Invalid);
    // rfind from position 0 can match only at the start, so the prefix is fixed and the rest of
    // the message is free.
    EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
    // Brackets inside texts are not nesting.
    EXPECT_EQ(VersionInfo::Parse("{\"AppUpdateDesc\":\"" + std::string(40, '[') + "\"}", v),
              VersionInfo::ParseResult::Ok);
}

TEST(VersionInfoTest, VersionsCompareAsNumbersPartByPart) {
    struct Row {
        const char* candidate;
        const char* current;
        // No value means the pair cannot be compared. In these rows a candidate needs two to four
        // parts, each made of digits and not too large; when the shared parts are equal, the
        // longer version is newer, so 1.2.0 beats 1.2.
        std::optional<bool> newer;
    } rows[] = {
        {"1.10", "1.9", true},
        {"1.2.0", "1.2", true},
        {"1.2", "1.2.0", false},
        {"1.2.3", "1.2.3", false},
        {"1.9.9", "2.0", false},
        {"2.0.0.1", "2.0", true},
        {"0.1.0", "0.1.0", false},
        {"1.2.x", "1.2", std::nullopt},
        {"1", "1.0", std::nullopt},
        {"1.2.3.4.5", "1.0", std::nullopt},
        {"", "1.0", std::nullopt},
        {"1..2", "1.0", std::nullopt},
        {" 1.2", "1.0", std::nullopt},
        {"1.-2", "1.0", std::nullopt},
        {"1.99999999999", "1.0", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VersionInfo::IsNewer(r.candidate, r.current), r.newer) << r.candidate << " vs " << r.current;
}

TEST(VersionInfoTest, ApplicabilityTrimsEachBarSeparatedEntry) {
    EXPECT_TRUE(VersionInfo::IsApplicable("1.0.0| 1.0.1 ", "1.0.1"));
    EXPECT_TRUE(VersionInfo::IsApplicable("1.0.0| 1.0.1 ", "1.0.0"));
    EXPECT_FALSE(VersionInfo::IsApplicable("1.0.0| 1.0.1 ", "1.0.2"));
    EXPECT_TRUE(VersionInfo::IsApplicable("\t0.1.0\t||", "0.1.0"));
    // Entries must match whole: a plain substring search would find 1.0.1 inside 1.0.10.
    EXPECT_FALSE(VersionInfo::IsApplicable("1.0.10", "1.0.1"));
    // An empty list applies to no version, rather than to all of them.
    EXPECT_FALSE(VersionInfo::IsApplicable("", "0.1.0"));
}

} // namespace
