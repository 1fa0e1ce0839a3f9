/*
 * Passes ad requests on to the installed platform and answers them itself when they can't be
 * passed on. A rewarded or interstitial request goes through two gates, the initialised flag and
 * then the platform's readiness; a closed gate logs a warning and calls onFailed before the
 * request returns. The platform pointer is never null, since the constructor installs one and
 * SetPlatform refuses null, so the methods use it unchecked.
 */
#include "shell/ads/AdManager.h"

#include <exception>

#include "framework/core/FrameworkLog.h"
#include "shell/ads/EmptyAdPlatform.h"

namespace shell {

namespace {
// Holds the one instance in a function-local static, made at first use, so Instance and
// ResetInstance share it without depending on the start order of other statics.
std::unique_ptr<AdManager>& Slot() {
    static std::unique_ptr<AdManager> instance;
    return instance;
}
void Fail(const AdFailure& onFailed, std::string_view message) {
    if (onFailed) onFailed(std::string(message));
}
} // namespace

AdManager& AdManager::Instance() {
    std::unique_ptr<AdManager>& s = Slot();
    if (!s) s.reset(new AdManager());
    return *s;
}

// Destroys the old facade together with its platform, so a reference kept from an earlier Instance
// call dangles after this.
void AdManager::ResetInstance() {
    Slot().reset(new AdManager());
}

AdManager::AdManager() {
    SetPlatform(std::make_unique<EmptyAdPlatform>());
}

void AdManager::SetPlatform(std::unique_ptr<IAdPlatform> platform) {
    if (!platform) {
        framework::Log::Error("AdManager: 广告平台不能为空！");
        return;
    }
    m_CurrentPlatform = std::move(platform);
    framework::Log::Info("AdManager: 设置广告平台为 {0}", m_CurrentPlatform->GetPlatformName());
    // On an initialised facade the new platform must be initialised before it gets a request; if
    // that throws, the facade falls back to uninitialised.
    if (m_IsInitialized) Initialize();
}

void AdManager::Initialize() {
    try {
        m_CurrentPlatform->Initialize();
        m_IsInitialized = true;
        framework::Log::Info("AdManager: 初始化成功 - 平台: {0}", m_CurrentPlatform->GetPlatformName());
    } catch (const std::exception& e) {
        // Cleared here because on a platform change the flag is still true from the old platform.
        m_IsInitialized = false;
        framework::Log::Error("AdManager: 初始化失败 - {0}", e.what());
    }
}

bool AdManager::CheckInitialized(const AdFailure& onFailed) const {
    if (m_IsInitialized) return true;
    framework::Log::Warning("AdManager: 广告管理器未初始化！");
    Fail(onFailed, kNotInitialized);
    return false;
}

void AdManager::ShowRewardedAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) {
    if (!CheckInitialized(onFailed)) return;
    if (!m_CurrentPlatform->IsRewardedAdReady()) {
        framework::Log::Warning("AdManager: 激励视频广告不可用！");
        Fail(onFailed, kNotAvailable);
        return;
    }
    framework::Log::Info("AdManager: 播放激励视频广告 - 位置: {0}", adPlacement);
    m_CurrentPlatform->ShowRewardedAd(std::move(onSuccess), std::move(onFailed), adPlacement);
}

bool AdManager::IsRewardedAdReady() const {
    return m_IsInitialized && m_CurrentPlatform->IsRewardedAdReady();
}

void AdManager::ShowInterstitialAd(AdSuccess onSuccess, AdFailure onFailed, std::string_view adPlacement) {
    if (!CheckInitialized(onFailed)) return;
    if (!m_CurrentPlatform->IsInterstitialAdReady()) {
        framework::Log::Warning("AdManager: 插屏广告不可用！");
        Fail(onFailed, kNotAvailable);
        return;
    }
    framework::Log::Info("AdManager: 播放插屏广告 - 位置: {0}", adPlacement);
    m_CurrentPlatform->ShowInterstitialAd(std::move(onSuccess), std::move(onFailed), adPlacement);
}

bool AdManager::IsInterstitialAdReady() const {
    return m_IsInitialized && m_CurrentPlatform->IsInterstitialAdReady();
}

void AdManager::ShowBannerAd(std::string_view position) {
    if (!m_IsInitialized) {
        framework::Log::Warning("AdManager: 广告管理器未初始化或平台未设置！");
        return;
    }
    m_CurrentPlatform->ShowBannerAd(position);
}

void AdManager::HideBannerAd() {
    if (m_IsInitialized) m_CurrentPlatform->HideBannerAd();
}

} // namespace shell
