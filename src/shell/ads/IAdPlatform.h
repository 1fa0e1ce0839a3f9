#pragma once
// An ad platform behind the ad facade (AdManager.h). The facade checks readiness before it asks
// for an ad; from then on the platform alone calls onSuccess or onFailed (with a short text for
// the player), at most one of them, once. Either callback may be empty.
#include <functional>
#include <string>
#include <string_view>

namespace shell {

using AdSuccess = std::function<void()>;
using AdFailure = std::function<void(const std::string& message)>;

class IAdPlatform {
public:
    virtual ~IAdPlatform() = default;
    // May throw; the facade then stays uninitialised.
    virtual void Initialize() = 0;
    virtual void ShowRewardedAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) = 0;
    virtual bool IsRewardedAdReady() = 0;
    virtual void ShowInterstitialAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void ShowBannerAd(std::string_view position) = 0;
    virtual void HideBannerAd() = 0;
    virtual std::string GetPlatformName() = 0;
};

} // namespace shell
