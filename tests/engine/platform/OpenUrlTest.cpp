/*
 * Checks which addresses Application::OpenURL hands to the installed opener and what it returns.
 * The fixture swaps in an opener that records each address and gives a preset answer, so nothing
 * is really opened, and puts the previous opener back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "support/TestSupport.h"

using engine::Application;

namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUrlOpener returns the opener it replaces. TearDown has to restore it, because this
        // lambda captures the fixture and must not outlive it.
        m_Previous = Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return answer;
        });
    }
    void TearDown() override { Application::SetUrlOpener(std::move(m_Previous)); }

    std::vector<std::string> opened;
    bool answer = true;
    testing_support::LogCapture log;

private:
    Application::UrlOpener m_Previous;
};

TEST_F(OpenUrlTest, AddressesABrowserOrStoreHandlesReachTheOpener) {
    for (const char* url :
         {"https://example.com/a?b=1", "http://example.com", "market://details?id=cat", "mailto:help@example.com"})
        EXPECT_TRUE(Application::OpenURL(url)) << url;
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a?b=1", "http://example.com",
                                                "market://details?id=cat", "mailto:help@example.com"}));
}

TEST_F(OpenUrlTest, OtherSchemesAreRefusedBeforeTheOpener) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "HTTPS://upper.case", ""})
        EXPECT_FALSE(Application::OpenURL(url)) << url;
    EXPECT_TRUE(opened.empty());
    // One warning for each of the five addresses, the upper-case scheme and the empty string
    // included.
    EXPECT_EQ(log.Count("OpenURL refused an address with an unexpected scheme", engine::LogLevel::Warning), 5);
}

TEST_F(OpenUrlTest, TheOpenersFailureIsTheResult) {
    answer = false;
    EXPECT_FALSE(Application::OpenURL("https://example.com"));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
