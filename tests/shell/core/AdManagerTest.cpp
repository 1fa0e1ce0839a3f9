/*
 * Checks the AdManager singleton, which stands between callers and an ad platform: it refuses ads
 * until it is initialised and the platform is ready, and otherwise passes the calls on.
 * SpyPlatform counts the calls that get through, so a refusal is proved by a count of 0 as well as
 * by the failure text. The tests of the built-in empty platform need a host object for its delay
 * and drive the game clock with Step and the time scale.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "shell/ads/AdManager.h"
#include "shell/ads/EmptyAdPlatform.h"
#include "startup/host/GFBuiltin.h"
#include "support/TestSupport.h"

using shell::AdManager;

namespace {

// Kept outside the spy because the manager takes ownership of the platform, while the test still
// needs to read the counts.
struct Calls {
    int init = 0, rewarded = 0, interstitial = 0, banner = 0, hide = 0;
};

class SpyPlatform final : public shell::IAdPlatform {
public:
    // The ready flag answers for both kinds of ad. With failInit set, Initialize throws after it
    // has counted the call.
    SpyPlatform(Calls& calls, bool ready = true, bool failInit = false)
        : m_Calls(calls), m_Ready(ready), m_FailInit(failInit) {}
    void Initialize() override {
        ++m_Calls.init;
        if (m_FailInit) throw std::runtime_error("no network");
    }
    // Pays inside the call and ignores the failure callback, so a failure text seen by a test
    // comes from the manager itself.
    void ShowRewardedAd(shell::AdSuccess ok, shell::AdFailure, std::string_view) override {
        ++m_Calls.rewarded;
        if (ok) ok();
    }
    bool IsRewardedAdReady() override { return m_Ready; }
    void ShowInterstitialAd(shell::AdSuccess ok, shell::AdFailure, std::string_view) override {
        ++m_Calls.interstitial;
        if (ok) ok();
    }
    bool IsInterstitialAdReady() override { return m_Ready; }
    void ShowBannerAd(std::string_view) override { ++m_Calls.banner; }
    void HideBannerAd() override { ++m_Calls.hide; }
    std::string GetPlatformName() override { return "Spy"; }

private:
    // The test's Calls is destroyed before the fixture resets the manager, so the spy must not
    // touch it while it is being destroyed.
    Calls& m_Calls;
    bool m_Ready, m_FailInit;
};

class AdManagerTest : public testing_support::EngineTest {
protected:
    // The manager outlives a single test, so it is reset on both sides. Otherwise a platform or an
    // initialised state would leak into the next test.
    AdManagerTest() { AdManager::ResetInstance(); }
    ~AdManagerTest() override { AdManager::ResetInstance(); }
    AdManager& Ads() { return AdManager::Instance(); }
    // The framework host the empty platform runs its delay on (alone: it can't fit a canvas).
    void MakeHost() {
        // Must be announced before the component is created, because that is what logs the error.
        log.ExpectError("UI适配失败");
        engine::GameObject::Create("Builtin")->AddComponent<startup::GFBuiltin>();
    }

    int ok = 0;
    // Holds only the latest message. Tests clear it between two calls, so that an old text can't
    // pass for a new one.
    std::string failed;
    shell::AdSuccess OnOk() {
        return [this] { ++ok; };
    }
    shell::AdFailure OnFail() {
        return [this](const std::string& m) { failed = m; };
    }
};

TEST_F(AdManagerTest, StartsUninitialisedWithTheEmptyPlatform) {
    EXPECT_FALSE(Ads().IsInitialized());
    ASSERT_NE(Ads().CurrentPlatform(), nullptr);
    EXPECT_EQ(Ads().CurrentPlatform()->GetPlatformName(), "Empty");
    // Making the instance sets the empty platform through the logged path, before any caller has
    // chosen one.
    EXPECT_EQ(log.Count("AdManager: 设置广告平台为 Empty"), 1);
    EXPECT_FALSE(Ads().IsRewardedAdReady());
}

TEST_F(AdManagerTest, ARewardedAdBeforeInitialiseFailsAtOnceAndNeverReachesThePlatform) {
    Calls calls;
    Ads().SetPlatform(std::make_unique<SpyPlatform>(calls));
    Ads().ShowRewardedAd(OnOk(), OnFail(), "WorkerCat_Feed");
    EXPECT_EQ(failed, "广告管理器未初始化");
    // Counted before the later calls, which are refused too and would add warnings.
    EXPECT_EQ(log.Count("AdManager: 广告管理器未初始化！", engine::LogLevel::Warning), 1);
    failed.clear();
    Ads().ShowInterstitialAd(OnOk(), OnFail());
    EXPECT_EQ(failed, "广告管理器未初始化");
    Ads().ShowRewardedAd(OnOk()); // no failure callback: only the warning
    EXPECT_EQ(calls.rewarded + calls.interstitial + calls.init, 0);
    EXPECT_EQ(ok, 0);
}

TEST_F(AdManagerTest, ANotReadyPlatformReportsTheAdAsUnavailable) {
    Calls calls;
    // Initialised but not ready, so the second of the two checks is the one that refuses.
    Ads().SetPlatform(std::make_unique<SpyPlatform>(calls, false));
    Ads().Initialize();
    Ads().ShowRewardedAd(OnOk(), OnFail(), "WorkerCat_Feed");
    EXPECT_EQ(failed, "广告不可用");
    EXPECT_EQ(log.Count("AdManager: 激励视频广告不可用！", engine::LogLevel::Warning), 1);
    failed.clear();
    Ads().ShowInterstitialAd(OnOk(), OnFail());
    EXPECT_EQ(failed, "广告不可用");
    EXPECT_EQ(log.Count("AdManager: 插屏广告不可用！", engine::LogLevel::Warning), 1);
    EXPECT_EQ(calls.rewarded + calls.interstitial, 0);
}

TEST_F(AdManagerTest, TheEmptyPlatformPaysOnceAfterOneSecondOfGameTime) {
    MakeHost();
    Step();
    Ads().Initialize();
    EXPECT_EQ(log.Count("AdManager: 初始化成功 - 平台: Empty"), 1);
    EXPECT_EQ(log.Count("EmptyAdPlatform: 初始化（空实现）"), 1);

    // At half speed a real second is half a game second: not yet.
    engine::Time::SetTimeScale(0.5f);
    Ads().ShowRewardedAd(OnOk(), OnFail(), "WorkerCat_Feed");
    EXPECT_EQ(log.Count("AdManager: 播放激励视频广告 - 位置: WorkerCat_Feed"), 1);
    EXPECT_EQ(log.Count("EmptyAdPlatform: 播放激励视频广告（空实现）- 位置: WorkerCat_Feed"), 1);
    // 60 frames of 1/60 s are 1 real second, which at half speed is 0.5 s of game time.
    Step(60, 1.0 / 60);
    EXPECT_EQ(ok, 0);
    // Now 122 frames have run, about 2.03 real seconds or 1.02 s of game time, just past the
    // delay.
    Step(62, 1.0 / 60);
    EXPECT_EQ(ok, 1);
    // Another 2 s of game time must not pay a second time.
    Step(240, 1.0 / 60);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(failed.empty());
}

TEST_F(AdManagerTest, AStoppedGameClockNeverPays) {
    MakeHost();
    Step();
    Ads().Initialize();
    engine::Time::SetTimeScale(0.f);
    Ads().ShowInterstitialAd(OnOk(), OnFail(), "Menu");
    EXPECT_EQ(log.Count("AdManager: 播放插屏广告 - 位置: Menu"), 1);
    // 10 real seconds pass, but no game time. The delay is only held up, not lost: at normal speed
    // 70 frames, about 1.17 s, complete it.
    Step(600, 1.0 / 60);
    EXPECT_EQ(ok, 0);
    engine::Time::SetTimeScale(1.f);
    Step(70, 1.0 / 60);
    EXPECT_EQ(ok, 1);
}

// The delay needs a host to run on. Without one the reward comes inside the call, so no Step is
// needed.
TEST_F(AdManagerTest, WithoutAHostTheEmptyPlatformPaysAtOnce) {
    Ads().Initialize();
    Ads().ShowRewardedAd(OnOk(), OnFail(), "WorkerCat_Feed");
    EXPECT_EQ(ok, 1);
    Ads().ShowRewardedAd(nullptr, OnFail(), "WorkerCat_Feed"); // nothing to call
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(failed.empty());
}

TEST_F(AdManagerTest, PlatformsAreNeverEmptyAndANewOneIsInitialisedWhenTheFacadeIs) {
    log.ExpectError("AdManager: 广告平台不能为空！");
    // Refused with an error, and the platform set before stays in place.
    Ads().SetPlatform(nullptr);
    EXPECT_EQ(log.Count("AdManager: 广告平台不能为空！", engine::LogLevel::Error), 1);
    EXPECT_EQ(Ads().CurrentPlatform()->GetPlatformName(), "Empty");

    Ads().Initialize();
    Calls calls;
    // The manager is already initialised, so the new platform is initialised inside SetPlatform
    // and can show ads at once.
    Ads().SetPlatform(std::make_unique<SpyPlatform>(calls));
    EXPECT_EQ(calls.init, 1);
    EXPECT_TRUE(Ads().IsInitialized());
    EXPECT_EQ(log.Count("AdManager: 初始化成功 - 平台: Spy"), 1);
    Ads().ShowRewardedAd(OnOk(), OnFail(), "WorkerCat_Feed");
    EXPECT_EQ(calls.rewarded, 1);
    EXPECT_EQ(ok, 1);
}

TEST_F(AdManagerTest, AnInitialisationThatThrowsLeavesTheFacadeUninitialised) {
    log.ExpectError("AdManager: 初始化失败 - no network");
    Calls calls;
    Ads().Initialize();
    // The manager was initialised with the empty platform. The exception is caught and logged, and
    // the state falls back, so later ads are refused.
    Ads().SetPlatform(std::make_unique<SpyPlatform>(calls, true, true));
    EXPECT_FALSE(Ads().IsInitialized());
    EXPECT_EQ(log.Count("AdManager: 初始化失败 - no network", engine::LogLevel::Error), 1);
    Ads().ShowRewardedAd(OnOk(), OnFail());
    EXPECT_EQ(failed, "广告管理器未初始化");
}

TEST_F(AdManagerTest, BannersNeedAnInitialisedFacade) {
    Calls calls;
    Ads().SetPlatform(std::make_unique<SpyPlatform>(calls));
    Ads().ShowBannerAd();
    Ads().HideBannerAd();
    // Two calls but one warning: one of them is refused silently.
    EXPECT_EQ(log.Count("AdManager: 广告管理器未初始化或平台未设置！", engine::LogLevel::Warning), 1);
    EXPECT_EQ(calls.banner + calls.hide, 0);
    Ads().Initialize();
    Ads().ShowBannerAd();
    Ads().HideBannerAd();
    EXPECT_EQ(calls.banner, 1);
    EXPECT_EQ(calls.hide, 1);
}

} // namespace
