/*
 * Takes ResourceUpdater through its whole cycle against an in-memory server: fetch the version
 * list, check local files against it, update those that differ, and verify what was downloaded.
 * The helpers start one operation each, pump the updater until its callback arrives and hand back
 * the result. Events are recorded as text lines in one list, so tests can check their content and
 * order. Tests break one thing at a time, such as the packed bytes, a hash code, the address
 * scheme or a local file, and check both the report and what is left on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "UpdateServerFixture.h"
#include "engine/assets/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "framework/resource/ResourceUpdater.h"
#include "support/FrameworkTestSupport.h"
#include "support/TempFolder.h"
#include "support/TestSupport.h"

using namespace framework;
namespace fs = std::filesystem;

namespace {

// Must be https for the updater to fetch from it, and ends in the version number that is published
// below.
constexpr const char* kPrefix = "https://cdn.example.com/catgame/Android/7";

// The updater over a temporary read-write folder and a temporary shipped folder, talking to an
// in-memory server.
class ResourceUpdaterTest : public testing_support::EngineTest {
protected:
    ResourceUpdaterTest() {
        // The search roots are static state shared with other tests, so they are saved here and
        // put back in the destructor.
        m_Roots = engine::AssetPaths::SearchRoots();
        engine::AssetPaths::SetSearchRoots({shipped.Path()});
        // The two shipped files and the published set give three cases: Same.txt already matches,
        // Changed.txt differs, and the sprite file isn't shipped at all.
        shipped.Write("Config/Same.txt", "same");
        shipped.Write("Config/Changed.txt", "old");
        root = framework_test::MakeRoot();
        events = framework_test::AddOnChild<EventComponent>(root, "Event");
        Record<ResourceUpdateStartEventArgs>([](auto& e) {
            return "start " + e.Name + " " + std::to_string(e.CompressedLength) + " retry " +
                   std::to_string(e.RetryCount);
        });
        Record<ResourceUpdateChangedEventArgs>([](auto& e) { return "changed " + e.Name; });
        Record<ResourceUpdateSuccessEventArgs>(
            [](auto& e) { return "success " + e.Name + " " + std::to_string(e.Length) + " at " + e.DownloadPath; });
        Record<ResourceUpdateFailureEventArgs>([](auto& e) {
            return "failure " + e.Name + " " + std::to_string(e.RetryCount) + "/" + std::to_string(e.TotalRetryCount) +
                   " " + e.ErrorMessage;
        });
        Record<ResourceUpdateAllCompleteEventArgs>([](auto&) { return std::string("all complete"); });
        Record<ResourceVerifyStartEventArgs>(
            [](auto& e) { return "verify start " + std::to_string(e.Count) + " " + std::to_string(e.TotalLength); });
        Record<ResourceVerifySuccessEventArgs>([](auto& e) { return "verified " + e.Name; });
        Record<ResourceVerifyFailureEventArgs>([](auto& e) { return "verify failed " + e.Name; });

        updater = std::make_unique<ResourceUpdater>(rw.Path());
        auto fake = std::make_unique<framework_test::FakeHttpTransport>();
        // The raw pointer is taken before the move because the updater then owns the transport. It
        // is valid only as long as that updater, so a test that replaces the updater must set
        // server again.
        server = fake.get();
        updater->SetTransport(std::move(fake));
        updater->SetUpdatePrefixUri(kPrefix);
        published = framework_test::Publish(*server, kPrefix, 7,
                                            {{"Config/Same.txt", "same"},
                                             {"Config/Changed.txt", "brand new text"},
                                             {"Sprites/金币.txt", std::string(3000, 'g')}});
    }
    ~ResourceUpdaterTest() override {
        // The updater goes while the temporary folders still exist. The override root is cleared
        // because a test may have pointed it at one of them.
        updater.reset();
        engine::AssetPaths::SetOverrideRoot({});
        engine::AssetPaths::SetSearchRoots(m_Roots);
    }

    template <class T, class Describe> void Record(Describe describe) {
        // The cast relies on the event id: a handler subscribed under T's id must receive only T
        // arguments.
        events->Subscribe(T::EventId(), EventHandler([this, describe](const void*, const GameEventArgs& e) {
                              heard.push_back(describe(static_cast<const T&>(e)));
                          }));
    }
    // Runs the updater's step until done() (or 10 s).
    void Until(const std::function<bool()>& done) {
        // Only the updater is stepped here, not the engine's frames, so operations advance through
        // these Update calls.
        for (int i = 0; i < 2000 && !done(); ++i) {
            updater->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion leaves this function only, and the caller carries on. The helpers
        // therefore start from values that read as no answer, such as an empty optional or -1.
        ASSERT_TRUE(done()) << "the updater never called back";
    }
    bool UpdateList() {
        std::optional<bool> ok;
        // Both callbacks write to locals of this function, so the wait has to come before the
        // return.
        updater->UpdateVersionList(published.length, published.hash, published.zlength, published.zhash,
                                   {[&](const std::string&, const std::string&) { ok = true; },
                                    [&](const std::string&, const std::string& why) {
                                        ok = false;
                                        lastError = why;
                                    }});
        Until([&] { return ok.has_value(); });
        return ok.value_or(false);
    }
    struct Check {
        // -1 can't be mistaken for a real result, since a check that finds nothing to do reports
        // 0.
        int removed = -1, count = -1;
        int64_t length = -1, zlength = -1;
    };
    Check CheckNow() {
        Check c;
        bool done = false;
        updater->CheckResources([&](int moved, int removed, int count, int64_t length, int64_t zlength) {
            EXPECT_EQ(moved, 0);
            c = {removed, count, length, zlength};
            done = true;
        });
        Until([&] { return done; });
        return c;
    }
    // An empty optional means the callback never came, while false means the update finished with
    // at least one file failing.
    std::optional<bool> UpdateNow() {
        std::optional<bool> result;
        updater->UpdateResources([&](const std::string& group, bool ok) {
            EXPECT_EQ(group, "");
            result = ok;
        });
        Until([&] { return result.has_value(); });
        return result;
    }
    std::optional<bool> VerifyNow() {
        std::optional<bool> result;
        updater->VerifyResources([&](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result;
    }
    // Names are those of the version list, without the root prefix: "Config/Same.txt" maps to
    // Assets/Config/Same.txt under the read-write folder.
    std::string Local(const std::string& name) const { return (fs::path(rw.Path()) / "Assets" / name).string(); }

    framework_test::TempFolder shipped{"shipped"};
    framework_test::TempFolder rw{"rw"};
    engine::GameObject* root = nullptr;
    EventComponent* events = nullptr;
    std::unique_ptr<ResourceUpdater> updater;
    framework_test::FakeHttpTransport* server = nullptr;
    framework_test::PublishedUpdate published;
    std::vector<std::string> heard;
    std::string lastError;

private:
    std::vector<std::string> m_Roots;
};

TEST_F(ResourceUpdaterTest, AFreshDeviceBringsDownTheListAndOnlyTheFilesThatDiffer) {
    EXPECT_EQ(updater->CheckVersionList(7), CheckVersionListResult::NeedUpdate);
    // Version 0 stands for having no list yet; it becomes 7 once the list is stored.
    EXPECT_EQ(updater->InternalResourceVersion(), 0);
    ASSERT_TRUE(UpdateList()) << lastError;
    EXPECT_EQ(server->requested, std::vector<std::string>{published.ListUri()});
    EXPECT_EQ(updater->CheckVersionList(7), CheckVersionListResult::UpToDate);
    EXPECT_EQ(updater->CheckVersionList(8), CheckVersionListResult::NeedUpdate);
    EXPECT_EQ(updater->InternalResourceVersion(), 7);
    EXPECT_TRUE(fs::exists(rw / "VersionList.txt"));

    Check c = CheckNow();
    EXPECT_EQ(c.count, 2); // the shipped Same.txt already matches
    EXPECT_EQ(c.removed, 0);
    // "brand new text" is 14 bytes and the sprite file is 3000. The compressed total is taken from
    // the published list because it depends on the compressor.
    EXPECT_EQ(c.length, 14 + 3000);
    EXPECT_EQ(c.zlength, published.list.Find("Config/Changed.txt")->CompressedLength +
                             published.list.Find("Sprites/金币.txt")->CompressedLength);

    ASSERT_EQ(UpdateNow(), std::optional<bool>(true));
    EXPECT_EQ(framework_test::TempFolder::Read(Local("Config/Changed.txt")), "brand new text");
    EXPECT_EQ(framework_test::TempFolder::Read(Local("Sprites/金币.txt")), std::string(3000, 'g'));
    // A file that matches its shipped copy is not duplicated into the read-write folder.
    EXPECT_FALSE(fs::exists(Local("Config/Same.txt")));
    // Changed.txt starts first because the list is built from a sorted map.
    EXPECT_EQ(heard.front(), "start Config/Changed.txt " +
                                 std::to_string(published.list.Find("Config/Changed.txt")->CompressedLength) +
                                 " retry 0");
    // Only the first and last events are compared by position; those between are searched for, so
    // their order is left open.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "changed Sprites/金币.txt"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "success Config/Changed.txt 14 at " + Local("Config/Changed.txt")),
              heard.end());
    EXPECT_EQ(heard.back(), "all complete");

    // Reads prefer the read-write folder.
    engine::AssetPaths::SetOverrideRoot(updater->ReadWriteAssetsPath());
    EXPECT_EQ(engine::AssetPaths::ReadText("Assets/ZIVAvav/Config/Changed.txt"), "brand new text");
    EXPECT_EQ(engine::AssetPaths::ReadText("Assets/ZIVAvav/Config/Same.txt"), "same");

    // A second run finds everything in place and downloads nothing.
    updater = std::make_unique<ResourceUpdater>(rw.Path());
    auto fresh = std::make_unique<framework_test::FakeHttpTransport>();
    server = fresh.get();
    updater->SetTransport(std::move(fresh));
    EXPECT_EQ(updater->CheckVersionList(7), CheckVersionListResult::UpToDate);
    Check second = CheckNow();
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(second.removed, 0);
    // With nothing to download, an update still calls back, and with success.
    EXPECT_EQ(UpdateNow(), std::optional<bool>(true));
    EXPECT_TRUE(server->requested.empty());
}

TEST_F(ResourceUpdaterTest, ACorruptedFileIsRetriedReportedAndNeverInstalled) {
    ASSERT_TRUE(UpdateList());
    CheckNow();
    std::vector<uint8_t>& packed = server->files[published.FileUri("Sprites/金币.txt")];
    // XOR with a non-zero constant changes every byte but not the length, so a length check alone
    // would let this through.
    for (auto& b : packed) b = static_cast<uint8_t>(b ^ 0x5a); // same length, other bytes
    // Two retries mean three attempts, numbered 0, 1 and 2 in the events.
    updater->SetRetryCount(2);
    ASSERT_EQ(UpdateNow(), std::optional<bool>(false));
    std::vector<std::string> failures;
    // Cutting each line at " The download" drops the hash details and leaves text such as "failure
    // Sprites/金币.txt 0/2".
    for (const auto& h : heard)
        if (h.rfind("failure", 0) == 0) failures.push_back(h.substr(0, h.find(" The download")));
    EXPECT_EQ(failures, (std::vector<std::string>{"failure Sprites/金币.txt 0/2", "failure Sprites/金币.txt 1/2",
                                                  "failure Sprites/金币.txt 2/2"}));
    EXPECT_EQ(std::count(heard.begin(), heard.end(),
                         "start Sprites/金币.txt " +
                             std::to_string(published.list.Find("Sprites/金币.txt")->CompressedLength) + " retry 2"),
              1);
    auto failure = std::find_if(heard.begin(), heard.end(), [](auto& h) { return h.rfind("failure", 0) == 0; });
    EXPECT_NE(failure->find("The download is refused: its compressed hash code"), std::string::npos) << *failure;
    EXPECT_FALSE(fs::exists(Local("Sprites/金币.txt")));
    // The refused download must not leave its temporary file behind either.
    EXPECT_FALSE(fs::exists(Local("Sprites/金币.txt.tmp")));
    // One bad file doesn't hold back the others, and "all complete" is sent even so; the failure
    // shows in the callback's false result.
    EXPECT_EQ(framework_test::TempFolder::Read(Local("Config/Changed.txt")), "brand new text");
    EXPECT_EQ(heard.back(), "all complete");
}

TEST_F(ResourceUpdaterTest, AListThatFailsItsChecksIsRefusedAndTheOldOneStays) {
    ASSERT_TRUE(UpdateList());
    const std::string before = framework_test::TempFolder::Read(rw / "VersionList.txt");
    updater->SetRetryCount(1);
    std::optional<bool> ok;
    // The list's file name is derived from its hash code, so a hash one too high asks for a file
    // the server doesn't have, which gives the 404.
    updater->UpdateVersionList(published.length, published.hash + 1, published.zlength, published.zhash,
                               {[&](const std::string&, const std::string&) { ok = true; },
                                [&](const std::string& uri, const std::string& why) {
                                    ok = false;
                                    lastError = uri + " " + why;
                                }});
    EXPECT_FALSE(ok.has_value()); // never inside the call
    Until([&] { return ok.has_value(); });
    EXPECT_FALSE(*ok);
    EXPECT_EQ(lastError, std::string(kPrefix) + "/" + VersionList::ListFileName(published.hash + 1) + " HTTP 404");
    EXPECT_EQ(log.Count("retry 1 of 1", engine::LogLevel::Warning), 1);

    // The right file, but a list whose plain hash code differs from version.json.
    server->files[std::string(kPrefix) + "/" + VersionList::ListFileName(published.hash + 1)] =
        server->files[published.ListUri()];
    ok.reset();
    updater->UpdateVersionList(published.length, published.hash + 1, published.zlength, published.zhash,
                               {[&](const std::string&, const std::string&) { ok = true; },
                                [&](const std::string&, const std::string& why) {
                                    ok = false;
                                    lastError = why;
                                }});
    Until([&] { return ok.has_value(); });
    EXPECT_FALSE(*ok);
    EXPECT_EQ(lastError.rfind("The version list is refused: its hash code", 0), 0u) << lastError;
    // Neither refusal touched the stored list, so version 7 still counts as up to date.
    EXPECT_EQ(framework_test::TempFolder::Read(rw / "VersionList.txt"), before);
    EXPECT_EQ(updater->CheckVersionList(7), CheckVersionListResult::UpToDate);
}

TEST_F(ResourceUpdaterTest, OnlySecureUpdateAddressesAreFetched) {
    updater->SetUpdatePrefixUri("http://cdn.example.com/catgame/Android/7");
    EXPECT_FALSE(UpdateList());
    EXPECT_EQ(lastError, "The update prefix address 'http://cdn.example.com/catgame/Android/7' is not https; "
                         "resources are only fetched over https (or from this machine).");
    // The address is refused before any request goes out, and the reason arrives through the
    // ordinary failure callback.
    EXPECT_TRUE(server->requested.empty());
}

TEST_F(ResourceUpdaterTest, VerifyDeletesWhatDoesNotMatchAndCheckBringsItBack) {
    ASSERT_TRUE(UpdateList());
    CheckNow();
    ASSERT_EQ(UpdateNow(), std::optional<bool>(true));
    rw.Write("Assets/Config/Changed.txt", "brand new texT"); // same length, other bytes
    rw.Write("Assets/Config/Stray.txt", "left over");
    // Same.txt is listed, but this copy matches neither the list nor the shipped file.
    rw.Write("Assets/Config/Same.txt", "stale copy");
    heard.clear();
    EXPECT_EQ(VerifyNow(), std::optional<bool>(false));
    // The total is 14 + 4 + 3000, the lengths in the list: the stale Same.txt counts as 4 although
    // it holds 10 bytes, and Stray.txt, which isn't listed, is left out.
    EXPECT_EQ(heard.front(), "verify start 3 3018");
    EXPECT_NE(std::find(heard.begin(), heard.end(), "verify failed Config/Changed.txt"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "verify failed Config/Same.txt"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "verified Sprites/金币.txt"), heard.end());
    EXPECT_FALSE(fs::exists(Local("Config/Changed.txt")));

    // Written again so that the check, too, meets a stale copy to remove.
    rw.Write("Assets/Config/Same.txt", "stale copy");
    Check c = CheckNow();
    EXPECT_EQ(c.count, 1);   // Changed.txt again
    EXPECT_EQ(c.removed, 2); // the stray file and the stale copy of a shipped file
    EXPECT_FALSE(fs::exists(Local("Config/Stray.txt")));
    EXPECT_FALSE(fs::exists(Local("Config/Same.txt")));
    // The file that matches the list survives both passes.
    EXPECT_TRUE(fs::exists(Local("Sprites/金币.txt")));
}

TEST_F(ResourceUpdaterTest, WithoutAListNothingDownloadedCanBeTrusted) {
    rw.Write("Assets/Config/Changed.txt", "who wrote this?");
    EXPECT_EQ(VerifyNow(), std::optional<bool>(false));
    // With no list to compare against, the file is counted at its actual 15 bytes and fails.
    EXPECT_EQ(heard, (std::vector<std::string>{"verify start 1 15", "verify failed Config/Changed.txt"}));
    EXPECT_FALSE(fs::exists(Local("Config/Changed.txt")));
    Check c = CheckNow();
    // Without a list there is no record of wanted files, so the check finds nothing to download.
    EXPECT_EQ(c.count, 0);
    EXPECT_TRUE(server->requested.empty());
}

TEST_F(ResourceUpdaterTest, OneOperationAtATime) {
    ASSERT_TRUE(UpdateList());
    bool checked = false, verified = false;
    updater->CheckResources([&](int, int, int, int64_t, int64_t) { checked = true; });
    // The updater is busy as soon as the call returns, before the first Update.
    EXPECT_TRUE(updater->IsBusy());
    log.ExpectError("VerifyResources can't start while another resource operation runs.");
    updater->VerifyResources([&](bool) { verified = true; });
    Until([&] { return checked; });
    // These extra steps would start the verification if the refused call had been queued instead
    // of dropped.
    for (int i = 0; i < 20; ++i) updater->Update();
    EXPECT_FALSE(verified);
    EXPECT_FALSE(updater->IsBusy());
    EXPECT_EQ(log.Count("VerifyResources can't start", engine::LogLevel::Error), 1);
}

} // namespace
