#pragma once
// The ad facade: one process-wide object in front of an exchangeable ad platform. It starts
// uninitialised with the empty platform installed (EmptyAdPlatform.h). The one caller, the
// worker-cat feeding dialog, initialises it when needed and asks for a rewarded ad with the
// placement "WorkerCat_Feed".
//
//   SetPlatform(p)     nullptr: error "AdManager: 广告平台不能为空！", the old platform stays;
//                      else installs p (logs its name) and, when initialised, initialises it
//   Initialize()       the platform's Initialize; a throw leaves the facade uninitialised
//   ShowRewardedAd     not initialised: warning, onFailed("广告管理器未初始化"); platform not
//                      ready: warning, onFailed("广告不可用"); else the platform shows it and
//                      alone calls onSuccess or onFailed
//   ShowInterstitialAd the same with the interstitial texts
//   ShowBannerAd       initialised: to the platform; else a warning
//   HideBannerAd       initialised: to the platform; else nothing
// Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "shell/ads/IAdPlatform.h"

namespace shell {

class AdManager {
public:
    static constexpr std::string_view kNotInitialized = "广告管理器未初始化";
    static constexpr std::string_view kNotAvailable = "广告不可用";

    static AdManager& Instance();
    // A fresh facade for tests: uninitialised, with the empty platform (logged like the first).
    static void ResetInstance();

    IAdPlatform* CurrentPlatform() const { return m_CurrentPlatform.get(); }
    bool IsInitialized() const { return m_IsInitialized; }

    void SetPlatform(std::unique_ptr<IAdPlatform> platform);
    void Initialize();
    void ShowRewardedAd(AdSuccess onSuccess, AdFailure onFailed = nullptr, std::string_view adPlacement = "");
    bool IsRewardedAdReady() const;
    void ShowInterstitialAd(AdSuccess onSuccess, AdFailure onFailed = nullptr, std::string_view adPlacement = "");
    bool IsInterstitialAdReady() const;
    void ShowBannerAd(std::string_view position = "Bottom");
    void HideBannerAd();

private:
    AdManager();
    // False (with the warning and onFailed) when not initialised.
    bool CheckInitialized(const AdFailure& onFailed) const;

    std::unique_ptr<IAdPlatform> m_CurrentPlatform;
    bool m_IsInitialized = false;
};

} // namespace shell
