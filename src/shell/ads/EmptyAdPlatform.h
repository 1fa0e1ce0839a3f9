#pragma once
// The ad platform the game ships with: it shows nothing, is always ready and reports every
// rewarded or interstitial ad as watched one second of game time after the request (scaled
// like all game time, so a stopped game clock never pays out), through a routine on the
// framework host; without a host at once. It never fails. Every call logs what it stands in
// for. Name "Empty".
#include "shell/ads/IAdPlatform.h"

namespace shell {

class EmptyAdPlatform final : public IAdPlatform {
public:
    static constexpr float kRewardDelaySeconds = 1.f;

    void Initialize() override;
    void ShowRewardedAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) override;
    bool IsRewardedAdReady() override { return true; }
    void ShowInterstitialAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) override;
    bool IsInterstitialAdReady() override { return true; }
    void ShowBannerAd(std::string_view position) override;
    void HideBannerAd() override;
    std::string GetPlatformName() override { return "Empty"; }

private:
    static void SucceedLater(AdSuccess onSuccess);
};

} // namespace shell
