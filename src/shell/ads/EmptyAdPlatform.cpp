/*
 * Logs each ad call and, for rewarded and interstitial ads, passes the success callback through
 * SucceedLater to a delayed routine on the framework host, while the failure callback is dropped.
 */
#include "shell/ads/EmptyAdPlatform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "framework/core/FrameworkLog.h"
#include "startup/host/GFBuiltin.h"

namespace shell {

namespace {
// Takes the callback by value, since the coroutine frame must own it after the caller has
// returned.
engine::Routine CallAfterGameSeconds(float seconds, AdSuccess onSuccess) {
    co_await engine::WaitSeconds(seconds);
    onSuccess();
}
} // namespace

void EmptyAdPlatform::Initialize() {
    framework::Log::Info("EmptyAdPlatform: 初始化（空实现）");
}

void EmptyAdPlatform::SucceedLater(AdSuccess onSuccess) {
    // An empty std::function throws when called, so it ends here before a routine is started.
    if (!onSuccess) return;
    startup::GFBuiltin* host = startup::GFBuiltin::Instance();
    // An inactive host counts as no host: success is reported inside the call, without the delay.
    if (!host || !host->GetGameObject()->ActiveInHierarchy()) {
        onSuccess();
        return;
    }
    host->StartRoutine(CallAfterGameSeconds(kRewardDelaySeconds, std::move(onSuccess)));
}

void EmptyAdPlatform::ShowRewardedAd(AdSuccess onSuccess, AdFailure, std::string_view adPlacement) {
    framework::Log::Info("EmptyAdPlatform: 播放激励视频广告（空实现）- 位置: {0}", adPlacement);
    SucceedLater(std::move(onSuccess));
}

void EmptyAdPlatform::ShowInterstitialAd(AdSuccess onSuccess, AdFailure, std::string_view adPlacement) {
    framework::Log::Info("EmptyAdPlatform: 播放插屏广告（空实现）- 位置: {0}", adPlacement);
    SucceedLater(std::move(onSuccess));
}

void EmptyAdPlatform::ShowBannerAd(std::string_view position) {
    framework::Log::Info("EmptyAdPlatform: 显示Banner广告（空实现）- 位置: {0}", position);
}

void EmptyAdPlatform::HideBannerAd() {
    framework::Log::Info("EmptyAdPlatform: 隐藏Banner广告（空实现）");
}

} // namespace shell
