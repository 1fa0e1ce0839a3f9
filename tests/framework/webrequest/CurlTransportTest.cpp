/*
 * Runs the libcurl transport against a real local HTTP server that serves a temporary folder. A
 * request is built with At, handed to Start, and its callback arrives only from Poll, which Wait
 * repeats until the answer is in or time runs out. Get wraps these steps for tests that need just
 * the result. The cases cover the body, progress, size limit, error texts, downloads to disk,
 * cancelling and certificate checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "framework/webrequest/HttpTransport.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"

using namespace framework;

namespace {

// The libcurl transport against Python's http.server on 127.0.0.1.
class CurlTransportTest : public ::testing::Test {
protected:
    CurlTransportTest() {
        site.Write("version.json", R"({"InternalResourceVersion":3})");
        site.Write("big.bin", std::string(100000, 'x'));
        server = std::make_unique<testing_support::LocalHttpServer>(site.Path());
        transport = MakeCurlTransport(2);
    }

    // Polls until done (or 10 s).
    bool Wait(const std::function<bool()>& done) {
        // A steady clock keeps the limit unaffected by changes to the system time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            transport->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The condition is asked once more instead of returning true, so an answer from the last
        // Poll still counts and a timeout gives false.
        return done();
    }

    // Turns the callback interface into a plain call. The callback moves the result into a local
    // and sets the flag that Wait is polling for.
    HttpResult Get(HttpRequest request) {
        HttpResult out;
        bool done = false;
        transport->Start(std::move(request), [&](HttpResult& r) {
            out = std::move(r);
            done = true;
        });
        EXPECT_TRUE(Wait([&] { return done; })) << "no answer";
        return out;
    }
    HttpRequest At(const std::string& path) {
        HttpRequest r;
        r.Uri = server->BaseUri() + "/" + path;
        return r;
    }

    // Members are destroyed in reverse order, so the transport goes first, then the server, and
    // the folder it serves last.
    framework_test::TempFolder site{"site"};
    std::unique_ptr<testing_support::LocalHttpServer> server;
    std::unique_ptr<IHttpTransport> transport;
};

TEST_F(CurlTransportTest, AGetBringsTheBodyBackOnPollNeverInsideStart) {
    ASSERT_TRUE(server->Running()) << server->Error();
    bool called = false;
    HttpResult result;
    uint64_t lastProgress = 0;
    transport->Start(
        At("big.bin"),
        [&](HttpResult& r) {
            called = true;
            result = std::move(r);
        },
        [&](uint64_t received, uint64_t) { lastProgress = received; });
    EXPECT_FALSE(called);
    EXPECT_EQ(transport->ActiveCount(), 1);
    // This is time enough for a local transfer to finish in the background. The flag must stay
    // false all the same, because nobody has called Poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(called) << "callbacks wait for Poll";
    ASSERT_TRUE(Wait([&] { return called; }));
    EXPECT_TRUE(result.Ok) << result.ErrorMessage;
    EXPECT_EQ(result.Status, 200);
    EXPECT_EQ(result.Body.size(), 100000u);
    // The last progress report has to reach the full 100000 bytes, not stop at some earlier chunk.
    EXPECT_EQ(lastProgress, 100000u);
    EXPECT_EQ(transport->ActiveCount(), 0);
}

TEST_F(CurlTransportTest, FailuresSayWhy) {
    ASSERT_TRUE(server->Running()) << server->Error();
    HttpResult missing = Get(At("nothing.json"));
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.ErrorMessage, "HTTP 404");
    // The page that the server sends along with a 404 is not passed on as a body.
    EXPECT_TRUE(missing.Body.empty());

    HttpRequest small = At("big.bin");
    // The file has 100000 bytes, so the limit of 10 is exceeded and the request ends in an error
    // instead of a shortened body.
    small.MaxBodyBytes = 10;
    EXPECT_EQ(Get(small).ErrorMessage, "The response is larger than 10 bytes.");

    HttpRequest ftp;
    ftp.Uri = "ftp://127.0.0.1/version.json";
    EXPECT_EQ(Get(ftp).ErrorMessage,
              "Unsupported address 'ftp://127.0.0.1/version.json': only http and https are used.");

    // The request is built while the server runs, and then the server is stopped so that nothing
    // answers at that address.
    HttpRequest gone = At("version.json");
    server->Stop();
    HttpResult refused = Get(gone);
    EXPECT_FALSE(refused.Ok);
    // No HTTP answer ever came, so there is no status code to report, unlike the 404 above.
    EXPECT_EQ(refused.Status, 0);
    // Leaving out the first letter matches both "Connect" and "connect", since the wording comes
    // from libcurl.
    EXPECT_NE(refused.ErrorMessage.find("onnect"), std::string::npos) << refused.ErrorMessage;
}

TEST_F(CurlTransportTest, AFileDownloadLandsOnDiskAndAFailedOneLeavesNothing) {
    ASSERT_TRUE(server->Running()) << server->Error();
    framework_test::TempFolder local{"local"};
    HttpRequest r = At("version.json");
    // Neither "deep" nor "inside" exists yet, so the transport has to create the folders on the
    // way to the file.
    r.DownloadFile = local / "deep/inside/version.json";
    HttpResult ok = Get(r);
    ASSERT_TRUE(ok.Ok) << ok.ErrorMessage;
    EXPECT_TRUE(ok.Body.empty());
    // The body stays empty for a download to disk, but Length still gives its size: the JSON text
    // written by the fixture is 29 bytes long.
    EXPECT_EQ(ok.Length, 29u);
    EXPECT_EQ(framework_test::TempFolder::Read(local / "deep/inside/version.json"), R"({"InternalResourceVersion":3})");

    HttpRequest missing = At("nothing.json");
    missing.DownloadFile = local / "nothing.json";
    EXPECT_FALSE(Get(missing).Ok);
    EXPECT_FALSE(std::filesystem::exists(local / "nothing.json"));
}

TEST_F(CurlTransportTest, ACancelledTransferNeverCallsBack) {
    ASSERT_TRUE(server->Running()) << server->Error();
    bool called = false;
    uint64_t id = transport->Start(At("big.bin"), [&](HttpResult&) { called = true; });
    // The first cancel removes the transfer, so the same id is unknown the second time and gives
    // false.
    EXPECT_TRUE(transport->Cancel(id));
    EXPECT_FALSE(transport->Cancel(id));
    // The wait and the Poll give a stray callback every chance to show up before the flag is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    transport->Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(transport->ActiveCount(), 0);
}

// A server whose certificate nobody vouches for is refused.
TEST_F(CurlTransportTest, HttpsChecksTheServersCertificate) {
    framework_test::TempFolder keys{"keys"};
    // Makes a self-signed certificate for the loopback address, valid for one day. No authority
    // known to the client has signed it, so the transfer must fail with an error that mentions the
    // certificate.
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                          (keys / "key.pem") + "' -out '" + (keys / "cert.pem") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl can't make a certificate here";
    testing_support::LocalHttpServer tls(site.Path(), keys / "cert.pem", keys / "key.pem");
    ASSERT_TRUE(tls.Running()) << tls.Error();
    HttpRequest r;
    r.Uri = tls.BaseUri() + "/version.json";
    HttpResult result = Get(r);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.ErrorMessage.find("certificate"), std::string::npos) << result.ErrorMessage;
}

} // namespace
