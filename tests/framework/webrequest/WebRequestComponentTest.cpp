/*
 * Checks that web requests report their start and outcome as events carrying the serial id,
 * address and the caller's user data. The fixture turns each event into one line in heard, so
 * tests compare plain text. Two tests swap in a fake transport to control the answers, and the
 * last uses the default transport against a local server. Step has to run between adding a request
 * and reading heard, since events arrive during frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "framework/event/EventComponent.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "framework/webrequest/WebRequestEvents.h"
#include "support/FakeHttpTransport.h"
#include "support/FrameworkTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

class WebRequestComponentTest : public testing_support::EngineTest {
protected:
    WebRequestComponentTest() {
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<EventComponent>(root, "Event");
        web = framework_test::AddOnChild<WebRequestComponent>(root, "WebRequest");
        events->Subscribe(
            WebRequestStartEventArgs::EventId(), EventHandler([this](const void*, const GameEventArgs& e) {
                const auto& s = static_cast<const WebRequestStartEventArgs&>(e);
                heard.push_back("start " + std::to_string(s.SerialId) + " " + s.WebRequestUri + Whose(s.UserData));
            }));
        events->Subscribe(WebRequestSuccessEventArgs::EventId(),
                          EventHandler([this](const void*, const GameEventArgs& e) {
                              const auto& s = static_cast<const WebRequestSuccessEventArgs&>(e);
                              const auto& b = s.GetWebResponseBytes();
                              // The response bytes are copied into the line as text, so a test can
                              // compare the body along with the id and address.
                              heard.push_back("success " + std::to_string(s.SerialId) + " " + s.WebRequestUri + " " +
                                              std::string(b.begin(), b.end()) + Whose(s.UserData));
                          }));
        events->Subscribe(WebRequestFailureEventArgs::EventId(),
                          EventHandler([this](const void*, const GameEventArgs& e) {
                              const auto& f = static_cast<const WebRequestFailureEventArgs&>(e);
                              heard.push_back("failure " + std::to_string(f.SerialId) + " " + f.WebRequestUri + " " +
                                              f.ErrorMessage + Whose(f.UserData));
                          }));
    }
    // Compares addresses only and never reads through the pointer. Data that is neither marker,
    // such as null, adds nothing to the line.
    std::string Whose(const void* userData) const {
        return userData == &mine ? " mine" : userData == &theirs ? " theirs" : "";
    }
    // Must run before the first AddWebRequest, so that requests go to the fake. The component owns
    // the transport, and the returned pointer is only for looking in and steering it.
    framework_test::FakeHttpTransport* UseFake() {
        auto fake = std::make_unique<framework_test::FakeHttpTransport>();
        auto* raw = fake.get();
        web->SetTransport(std::move(fake));
        return raw;
    }

    engine::GameObject* root = nullptr;
    EventComponent* events = nullptr;
    WebRequestComponent* web = nullptr;
    std::vector<std::string> heard;
    // Both markers hold 0 because their values don't matter. As separate members they have
    // different addresses, and that is what Whose tells apart.
    const int mine = 0;
    const int theirs = 0;
};

TEST_F(WebRequestComponentTest, OutcomesComeAsEventsWithTheSerialIdAndTheCallersUserData) {
    auto* fake = UseFake();
    // The fake is given content for this one address, so the second request is answered with a
    // 404.
    fake->files["https://cdn.example.com/Android/version.json"] = {'{', '}'};
    int a = web->AddWebRequest("https://cdn.example.com/Android/version.json", &mine);
    int b = web->AddWebRequest("https://cdn.example.com/missing.json", &theirs);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(web->PendingCount(), 2);
    Step(3);
    // Both starts come before either outcome, and each line ends with the marker of its own
    // caller, so user data isn't mixed up between requests running together.
    EXPECT_EQ(heard, (std::vector<std::string>{"start 1 https://cdn.example.com/Android/version.json mine",
                                               "start 2 https://cdn.example.com/missing.json theirs",
                                               "success 1 https://cdn.example.com/Android/version.json {} mine",
                                               "failure 2 https://cdn.example.com/missing.json HTTP 404 theirs"}));
    EXPECT_EQ(web->PendingCount(), 0);
    EXPECT_EQ(fake->requested.size(), 2u);
}

TEST_F(WebRequestComponentTest, ARemovedRequestSendsNothingMoreAndPostsKeepTheirBody) {
    auto* fake = UseFake();
    // Requests stay pending until the test answers them, which leaves time to inspect and remove
    // them.
    fake->serve = false;
    // The timeout is set before the requests are added, and the first of them is checked for
    // carrying it.
    web->SetTimeout(5);
    int a = web->AddWebRequest("https://cdn.example.com/a", &mine);
    web->AddWebRequest("https://cdn.example.com/b", std::vector<uint8_t>{'h', 'i'});
    ASSERT_EQ(fake->Pending().size(), 2u);
    EXPECT_FALSE(fake->Pending()[0].request.PostData.has_value());
    EXPECT_EQ(fake->Pending()[0].request.TimeoutSeconds, 5);
    EXPECT_EQ(fake->Pending()[0].request.MaxBodyBytes, WebRequestComponent::kMaxResponseBytes);
    EXPECT_EQ(*fake->Pending()[1].request.PostData, (std::vector<uint8_t>{'h', 'i'}));
    EXPECT_TRUE(web->RemoveWebRequest(a));
    // The id is forgotten after the first removal, so a second attempt gives false.
    EXPECT_FALSE(web->RemoveWebRequest(a));
    ASSERT_EQ(fake->Pending().size(), 1u);
    // The first request has been removed, so the next one to answer is the post with id 2.
    fake->AnswerNext(true, {'o', 'k'});
    Step(2);
    // Two starts and one success make three lines. The removed request adds no success or failure
    // of its own.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], "success 2 https://cdn.example.com/b ok");
}

TEST_F(WebRequestComponentTest, ARealServerAnswersThroughTheDefaultTransport) {
    // UseFake is not called here, so the component keeps the transport it came with.
    framework_test::TempFolder site{"site"};
    site.Write("Android/version.json", "{\"LastAppVersion\":\"0.1.0\"}");
    testing_support::LocalHttpServer server(site.Path());
    ASSERT_TRUE(server.Running()) << server.Error();
    web->AddWebRequest(server.BaseUri() + "/Android/version.json", &mine);
    web->AddWebRequest(server.BaseUri() + "/Android/none.json", &mine);
    // Ends as soon as two starts and two outcomes are in. The limit of 1000 rounds with 5 ms of
    // sleep each, about 5 seconds at least, keeps a silent server from hanging the test.
    for (int i = 0; i < 1000 && heard.size() < 4; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(heard.size(), 4u);
    // The two answers may arrive in either order over a real connection. Skipping the two start
    // lines and sorting the rest puts "failure" ahead of "success" every time.
    std::vector<std::string> outcomes(heard.begin() + 2, heard.end());
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes[0], "failure 2 " + server.BaseUri() + "/Android/none.json HTTP 404 mine");
    EXPECT_EQ(outcomes[1],
              "success 1 " + server.BaseUri() + "/Android/version.json {\"LastAppVersion\":\"0.1.0\"} mine");
}

} // namespace
