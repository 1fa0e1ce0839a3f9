/*
 * Checks scheme tests, host extraction, joining and path escaping in WebUri with fixed tables of
 * addresses. Each call is a static function on text, so the cases don't depend on one another.
 */
#include <gtest/gtest.h>

#include "framework/webrequest/WebUri.h"

using framework::WebUri;

namespace {

TEST(WebUriTest, OnlyHttpsOrHttpToThisMachineCountsAsSafe) {
    // The loopback rule has to look at the real host. A name that merely begins with a loopback
    // address is an ordinary domain, and a loopback address before the @ is only the user part.
    // The number must be valid too, so 1270 as first part or 256 as last is turned down, while any
    // proper 127.x.x.x passes.
    struct Case {
        const char* uri;
        bool httpOrHttps;
        bool safe;
    } cases[] = {
        {"https://cdn.example.com/catgame", true, true},
        {"HTTPS://cdn.example.com", true, true},
        {"http://cdn.example.com/catgame", true, false},
        {"http://127.0.0.1:8000/catgame", true, true},
        {"http://127.12.0.200/x", true, true},
        {"http://localhost:8080/", true, true},
        {"http://[::1]:8080/", true, true},
        {"http://127.0.0.1.evil.com/", true, false},
        {"http://user@127.0.0.1/", true, true},
        {"http://127.0.0.1@evil.com/", true, false},
        {"http://1270.0.0.1/", true, false},
        {"http://127.0.0.256/", true, false},
        {"ftp://127.0.0.1/", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"127.0.0.1/version.json", false, false},
        {"https://", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebUri::IsHttpOrHttps(c.uri), c.httpOrHttps) << c.uri;
        EXPECT_EQ(WebUri::IsSecureOrLoopback(c.uri), c.safe) << c.uri;
    }
}

TEST(WebUriTest, HostDropsPortUserAndBrackets) {
    // The host also comes back in lower case, so callers can compare it directly.
    EXPECT_EQ(WebUri::Host("http://user:pw@Example.COM:8080/a?b"), "example.com");
    EXPECT_EQ(WebUri::Host("http://[::1]:80/"), "::1");
    EXPECT_EQ(WebUri::Host("https://cdn.example.com"), "cdn.example.com");
    // Text without a scheme gives an empty host instead of a guess.
    EXPECT_EQ(WebUri::Host("no scheme"), "");
}

TEST(WebUriTest, JoinAndEscapeMakeValidAddressesOfAssetNames) {
    // Exactly one slash ends up at the joint, whether both sides bring one or neither does.
    EXPECT_EQ(WebUri::JoinUri("https://a/b/", "/c.dat"), "https://a/b/c.dat");
    EXPECT_EQ(WebUri::JoinUri("https://a/b", "c.dat"), "https://a/b/c.dat");
    // Slashes stay as separators, while each UTF-8 byte of the two Chinese characters becomes its
    // own escape, six in all.
    EXPECT_EQ(WebUri::EscapePath("Sprites/Test/金币.png.0a1b2c3d.dat"),
              "Sprites/Test/%E9%87%91%E5%B8%81.png.0a1b2c3d.dat");
    // An unescaped # or ? would end the path and start a fragment or query. The percent sign
    // itself becomes %25, so a name that contains one survives decoding.
    EXPECT_EQ(WebUri::EscapePath("a b#c?d%e"), "a%20b%23c%3Fd%25e");
}

} // namespace
