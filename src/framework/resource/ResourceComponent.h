#pragma once
// The framework's resource component: the resource mode, the assets of the game and, in the
// updatable modes, the resource update.
//
// [Mode] The configured mode (from the scene's "resourceMode", a member name or number, Package
// by default) becomes the mode in use when the component starts. Code that must decide the mode
// for a run, such as the host with the application settings, sets the configured mode before
// that start; a change after it is refused with a warning, because the resources are set up by
// then.
//
// [Assets] Asset names are asset paths ("Assets/ZIVAvav/Prefabs/Core/GFExtension.prefab"; the
// prefix may be left out). They are read through the asset root (engine::AssetPaths): in the
// package mode from the shipped asset folders only; in the updatable modes the read-write
// folder of updated resources comes first, then the shipped folders.
//   HasAsset(name)          true when a file for the name exists now; false for an unsafe name
//                           (absolute, "..") as for a missing one. Any time, no side effects.
//   LoadAsset(name, cbs)    loads the asset asynchronously: the request waits in a queue and is
//                           served in this component's per-frame step, in request order, within
//                           a budget of a few milliseconds a frame (at least one load a frame).
//                           Exactly one of LoadAssetSuccess or LoadAssetFailure runs for each
//                           request, on the main loop, never inside LoadAsset itself; the
//                           userData given comes back unchanged. Without a type the asset gets
//                           the type of its extension (see Asset.h); with one
//                           (LoadAsset<engine::Sprite>(...)) it is loaded as that type.
//                           Failures: NotExist (no file), TypeError (no loader for the type),
//                           AssetError (the loader failed; its reason is the message),
//                           DependencyAssetError (a nested prefab is missing or broken).
//                           Requests still queued when the component is destroyed are dropped
//                           without a callback.
//   InitResources(cb)       the package mode's set-up: makes sure the shipped asset folder is
//                           there and runs cb at the next per-frame step (after the component has
//                           started). A missing asset folder is an error line; cb still runs,
//                           and the loads then fail one by one with NotExist. In the updatable
//                           modes it is refused with an error line and cb never runs: those
//                           modes set up their resources through the update.
// [Update] In the updatable modes the component makes the resource updater when it starts
// (ResourceUpdater over the read-write folder "<data folder>/UpdatedResources", or the scene's
// "readWritePath") and points the asset root's first folder at its Assets folder. The update
// operations below forward to it; see IResourceUpdater.h and ResourceUpdater.h for what each
// does. In the package mode there is no updater: each operation logs an error and does nothing
// (CheckVersionList answers UpToDate, InternalResourceVersion 0). After an update that brought
// new files the engine's prefab cache is emptied, so later loads read the new files.
//
// Main thread only.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/core/FrameworkComponent.h"
#include "framework/resource/Asset.h"
#include "framework/resource/IResourceUpdater.h"
#include "framework/resource/LoadAssetCallbacks.h"
#include "framework/resource/ResourceMode.h"

namespace framework {

class ResourceComponent final : public FrameworkComponent {
public:
    using InitResourcesCompleteCallback = std::function<void()>;

    ResourceComponent();
    ~ResourceComponent() override;
    ResourceComponent(const ResourceComponent&) = delete;
    ResourceComponent& operator=(const ResourceComponent&) = delete;

    // --- Mode ---
    ResourceMode ConfiguredResourceMode() const { return m_ResourceMode; }
    // False (with a warning) once the component has started.
    bool SetConfiguredResourceMode(ResourceMode mode);
    // The mode in use; Unspecified until the component has started.
    ResourceMode GetResourceMode() const { return m_CurrentMode; }

    // --- Assets ---
    void InitResources(InitResourcesCompleteCallback onComplete);
    bool HasAsset(std::string_view assetName) const;
    void LoadAsset(std::string_view assetName, LoadAssetCallbacks callbacks, const void* userData = nullptr);
    void LoadAsset(std::string_view assetName, std::type_index assetType, LoadAssetCallbacks callbacks,
                   const void* userData = nullptr);
    template <class T>
    void LoadAsset(std::string_view assetName, LoadAssetCallbacks callbacks, const void* userData = nullptr) {
        LoadAsset(assetName, std::type_index(typeid(T)), std::move(callbacks), userData);
    }
    // Requests not served yet.
    int LoadingAssetCount() const { return static_cast<int>(m_Loads.size()); }

    // --- Update (updatable modes) ---
    // The read-write folder; set it before the component starts (tests, the scene).
    const std::string& ReadWritePath() const { return m_ReadWritePath; }
    void SetReadWritePath(std::string path) { m_ReadWritePath = std::move(path); }
    // Replaces the updater (tests put a fake in before the start; the real one is then not made).
    void SetResourceUpdater(std::unique_ptr<IResourceUpdater> updater) { m_Updater = std::move(updater); }
    // nullptr in the package mode.
    IResourceUpdater* GetResourceUpdater() const { return m_Updater.get(); }
    // "" without an updater.
    const std::string& UpdatePrefixUri() const;
    void SetUpdatePrefixUri(std::string uri);
    int InternalResourceVersion() const;
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion);
    void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                           int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks);
    void VerifyResources(VerifyResourcesCompleteCallback callback);
    void CheckResources(CheckResourcesCompleteCallback callback);
    void UpdateResources(UpdateResourcesCompleteCallback callback);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Start() override;
    void Update() override;

protected:
    void OnAwake() override;
    void OnTeardown() override;

private:
    using Clock = std::chrono::steady_clock;
    struct LoadRequest {
        std::string assetName;
        std::type_index type;
        bool typed;
        LoadAssetCallbacks callbacks;
        const void* userData;
        Clock::time_point requested;
    };
    void ServeLoad(LoadRequest& request);
    IResourceUpdater* RequireUpdater(std::string_view operation) const;

    ResourceMode m_ResourceMode = ResourceMode::Package;
    ResourceMode m_CurrentMode = ResourceMode::Unspecified;
    bool m_Started = false;
    std::deque<LoadRequest> m_Loads;
    std::deque<InitResourcesCompleteCallback> m_InitCallbacks;
    std::string m_ReadWritePath;
    std::unique_ptr<IResourceUpdater> m_Updater;
    bool m_OverridesAssetRoot = false;
};

} // namespace framework
