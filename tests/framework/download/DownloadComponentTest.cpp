/*
 * Runs DownloadComponent against a local HTTP server and checks both the events it sends and the
 * files it leaves on disk. One temporary folder is the server's content and another receives the
 * downloads. The fixture turns events into short strings in heard, and WaitFor() steps frames
 * until enough downloads have ended. Because it counts the endings in heard, a test clears that
 * list before it starts the next download.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/GameObject.h"
#include "framework/download/DownloadComponent.h"
#include "framework/download/DownloadEvents.h"
#include "framework/event/EventComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

class DownloadComponentTest : public testing_support::EngineTest {
protected:
    DownloadComponentTest() {
        site.Write("cat.txt", std::string(50000, 'c'));
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<EventComponent>(root, "Event");
        download = framework_test::AddOnChild<DownloadComponent>(root, "Download");
        // Builds one handler per event id. Successes add their length to the label and failures
        // their message, giving entries such as "success 50000" or "failure HTTP 404"; start and
        // update events add the bare label.
        auto record = [this](const char* what) {
            return EventHandler([this, what](const void*, const GameEventArgs& e) {
                if (auto* s = dynamic_cast<const DownloadSuccessEventArgs*>(&e))
                    heard.push_back(std::string(what) + " " + std::to_string(s->CurrentLength));
                else if (auto* f = dynamic_cast<const DownloadFailureEventArgs*>(&e))
                    heard.push_back(std::string(what) + " " + f->ErrorMessage);
                else
                    heard.push_back(what);
                // Progress is kept apart from heard, as the number of update events is not fixed.
                // Only the last length is compared.
                if (auto* p = dynamic_cast<const DownloadUpdateEventArgs*>(&e)) lastUpdate = p->CurrentLength;
            });
        };
        events->Subscribe(DownloadStartEventArgs::EventId(), record("start"));
        events->Subscribe(DownloadUpdateEventArgs::EventId(), record("update"));
        events->Subscribe(DownloadSuccessEventArgs::EventId(), record("success"));
        events->Subscribe(DownloadFailureEventArgs::EventId(), record("failure"));
    }
    // Steps until the given number of downloads have succeeded or failed, or 1000 tries have
    // passed. It does not report running out of tries, so the caller's checks must catch that.
    void WaitFor(size_t endings) {
        auto ended = [&] {
            size_t n = 0;
            // rfind with position 0 tests for a prefix, and the result of the || adds 0 or 1 to
            // the count.
            for (auto& h : heard) n += h.rfind("success", 0) == 0 || h.rfind("failure", 0) == 0;
            return n;
        };
        for (int i = 0; i < 1000 && ended() < endings; ++i) {
            Step();
            // Transfers need real time. Without the pause the 1000 tries could be used up before
            // the server answers; with it they last at least 5 seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more frame, so that an event arriving right after the ending would also be in heard.
        Step();
    }

    framework_test::TempFolder site{"site"};
    framework_test::TempFolder local{"local"};
    engine::GameObject* root = nullptr;
    EventComponent* events = nullptr;
    DownloadComponent* download = nullptr;
    std::vector<std::string> heard;
    uint64_t lastUpdate = 0;
};

TEST_F(DownloadComponentTest, AFileReplacesItsTargetWholeAndAFailureLeavesTheOldOne) {
    testing_support::LocalHttpServer server(site.Path());
    ASSERT_TRUE(server.Running()) << server.Error();
    local.Write("cat.txt", "old");
    local.Write("keep.txt", "old");
    download->AddDownload(local / "cat.txt", server.BaseUri() + "/cat.txt");
    WaitFor(1);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "start");
    EXPECT_EQ(heard.back(), "success 50000");
    EXPECT_EQ(lastUpdate, 50000u);
    EXPECT_EQ(framework_test::TempFolder::Read(local / "cat.txt"), std::string(50000, 'c'));
    // Neither a success nor a failure may leave a file with the added .download suffix beside the
    // target.
    EXPECT_FALSE(std::filesystem::exists(local / "cat.txt.download"));

    heard.clear();
    download->AddDownload(local / "keep.txt", server.BaseUri() + "/gone.txt");
    WaitFor(1);
    EXPECT_EQ(heard.back(), "failure HTTP 404");
    EXPECT_EQ(framework_test::TempFolder::Read(local / "keep.txt"), "old");
    EXPECT_FALSE(std::filesystem::exists(local / "keep.txt.download"));
    EXPECT_EQ(download->PendingCount(), 0);
}

TEST_F(DownloadComponentTest, AnEmptyPathFailsAtOnceAndARemovedDownloadSendsNothingMore) {
    // The empty path is what ends this download, and a start event still comes before the failure.
    // One step is enough to hear both.
    download->AddDownload("", "https://cdn.example.com/cat.txt");
    Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"start", "failure The download path is empty."}));
    testing_support::LocalHttpServer server(site.Path());
    ASSERT_TRUE(server.Running()) << server.Error();
    heard.clear();
    int id = download->AddDownload(local / "cat.txt", server.BaseUri() + "/cat.txt");
    EXPECT_TRUE(download->RemoveDownload(id));
    // Forty pauses of 5 ms give a removed download at least 200 ms in which a stray ending would
    // show up.
    for (int i = 0; i < 40; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The start event is heard even though the download was removed before the first step.
    EXPECT_EQ(heard, std::vector<std::string>{"start"});
    EXPECT_FALSE(std::filesystem::exists(local / "cat.txt"));
}

} // namespace
