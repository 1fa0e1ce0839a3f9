#pragma once
// A loading shortcut on the resource component: the four callbacks of one asset load, each
// optional but the first, handed over as the framework's callback set. The outcome arrives as
// the resource component says (ResourceComponent.h): on the main loop, never inside the call.
#include <string_view>

#include "framework/resource/LoadAssetCallbacks.h"
#include "framework/resource/ResourceComponent.h"

namespace shell {

class ResourceExtension {
public:
    static void LoadAsset(framework::ResourceComponent& resourceComponent, std::string_view assetName,
                          framework::LoadAssetCallbacks::Success onLoadSuccess,
                          framework::LoadAssetCallbacks::Failure onLoadFailed = {},
                          framework::LoadAssetCallbacks::Update onLoadUpdate = {},
                          framework::LoadAssetCallbacks::Dependency onLoadDependencyAsset = {}) {
        resourceComponent.LoadAsset(
            assetName, framework::LoadAssetCallbacks(std::move(onLoadSuccess), std::move(onLoadFailed),
                                                     std::move(onLoadUpdate), std::move(onLoadDependencyAsset)));
    }
};

} // namespace shell
