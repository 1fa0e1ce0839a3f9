#pragma once
// The callbacks of one asset load (ResourceComponent::LoadAsset). Each may be empty. For every
// load exactly one of success or failure runs, on the main loop, never inside the LoadAsset call
// itself; update and dependency, when set, run before it.
#include <functional>
#include <string>
#include <string_view>

#include "framework/resource/Asset.h"

namespace framework {

enum class LoadResourceStatus {
    Success = 0,
    // No file for the asset name under the asset root (or the name is unsafe).
    NotExist = 1,
    // An asset the requested one depends on could not be loaded.
    DependencyAssetError = 2,
    // No loader is registered for the requested type.
    TypeError = 3,
    // The file is there but its loader could not make the asset of it.
    AssetError = 4,
};
std::string_view EnumMemberName(LoadResourceStatus status);

struct LoadAssetCallbacks {
    // The asset as loaded (see Asset::As<T>), and the seconds from the request to now.
    using Success =
        std::function<void(const std::string& assetName, const Asset& asset, float duration, const void* userData)>;
    using Failure = std::function<void(const std::string& assetName, LoadResourceStatus status,
                                       const std::string& errorMessage, const void* userData)>;
    // Progress of the load from 0 to 1.
    using Update = std::function<void(const std::string& assetName, float progress, const void* userData)>;
    // One asset the requested one depends on (a prefab nested in a prefab) has been loaded.
    using Dependency = std::function<void(const std::string& assetName, const std::string& dependencyAssetName,
                                          int loadedCount, int totalCount, const void* userData)>;

    LoadAssetCallbacks() = default;
    LoadAssetCallbacks(Success success, Failure failure = {}, Update update = {}, Dependency dependency = {})
        : LoadAssetSuccess(std::move(success)), LoadAssetFailure(std::move(failure)),
          LoadAssetUpdate(std::move(update)), LoadAssetDependencyAsset(std::move(dependency)) {}

    Success LoadAssetSuccess;
    Failure LoadAssetFailure;
    Update LoadAssetUpdate;
    Dependency LoadAssetDependencyAsset;
};

} // namespace framework
