/*
 * Serves asset loads from a queue and passes the resource update operations on to an updater.
 * LoadAsset and InitResources only store a request; the per-frame Update steps the updater, runs
 * the waiting init callbacks and then hands loads one at a time to ServeLoad, which calls back.
 * Start freezes the configured mode and, in the updatable modes, makes the updater unless one was
 * put in before. The asset root override lives outside the component, so m_OverridesAssetRoot
 * remembers whether teardown has to undo it.
 */
#include "framework/resource/ResourceComponent.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "engine/assets/AssetPaths.h"
#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "framework/core/FrameworkLog.h"
#include "framework/resource/ResourceUpdater.h"

namespace framework {

namespace {
// Time a frame may spend serving loads; a single slow load still finishes in its frame.
constexpr auto kLoadBudget = std::chrono::milliseconds(4);
// Nested prefabs deeper than this are a loop or a broken file, not a design.
constexpr int kMaxPrefabNesting = 16;

// Adds the root only when the name doesn't already start with it, so both accepted spellings of a
// name end as the same path.
std::string FullAssetPath(std::string_view name) {
    if (name.rfind(engine::AssetPaths::kRoot, 0) == 0) return std::string(name);
    return std::string(engine::AssetPaths::kRoot) + std::string(name);
}

// The prefab files a prefab document names as nested instances, each once, depth first.
void CollectNestedPrefabs(const nlohmann::json& doc, int depth, std::vector<std::string>& out,
                          std::set<std::string>& seen) {
    // The depth counts steps through "children", with the document itself at 0: nodes at depth 16
    // are still read, those at 17 are skipped with everything below them.
    if (depth > kMaxPrefabNesting || !doc.is_object()) return;
    if (auto it = doc.find("prefab"); it != doc.end() && it->is_string()) {
        const std::string& name = it->get_ref<const std::string&>();
        // The set drops repeats while the vector keeps the order of first sight: A, B, A gives A,
        // B. The length of the vector later serves as the total in the dependency callback.
        if (seen.insert(name).second) out.push_back(name);
    }
    if (auto it = doc.find("children"); it != doc.end() && it->is_array())
        for (const auto& child : *it) CollectNestedPrefabs(child, depth + 1, out, seen);
}
} // namespace

std::string_view EnumMemberName(LoadResourceStatus status) {
    switch (status) {
    case LoadResourceStatus::Success:
        return "Success";
    case LoadResourceStatus::NotExist:
        return "NotExist";
    case LoadResourceStatus::DependencyAssetError:
        return "DependencyAssetError";
    case LoadResourceStatus::TypeError:
        return "TypeError";
    case LoadResourceStatus::AssetError:
        return "AssetError";
    }
    // Reached only by a value that is no member, such as a number cast to the enum; the name is
    // then empty.
    return {};
}

ResourceComponent::ResourceComponent() = default;
ResourceComponent::~ResourceComponent() = default;

// A key that is absent leaves its setting as it was. A "readWritePath" that isn't a string is
// ignored silently, while an unusable "resourceMode" is logged.
void ResourceComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto p = data.find("readWritePath"); p != data.end() && p->is_string()) m_ReadWritePath = p->get<std::string>();
    auto it = data.find("resourceMode");
    if (it == data.end()) return;
    if (auto mode = ParseResourceMode(*it))
        m_ResourceMode = *mode;
    else
        Log::Warning("Resource mode '{0}' is not a resource mode; keeping {1}.", it->dump(), m_ResourceMode);
}

bool ResourceComponent::SetConfiguredResourceMode(ResourceMode mode) {
    // Refuses after the start even when the mode asked for is the one in use.
    if (m_Started) {
        Log::Warning("Resource mode can't change to {0}: the resource component has started in {1}.", mode,
                     m_CurrentMode);
        return false;
    }
    m_ResourceMode = mode;
    return true;
}

void ResourceComponent::OnAwake() {
    RegisterBuiltinAssetTypes();
}

void ResourceComponent::OnTeardown() {
    m_Loads.clear();
    m_InitCallbacks.clear();
    m_Updater.reset();
    // Undone only if Start set it here; with an updater put in from outside, or in the package
    // mode, there is nothing of this component's to remove.
    if (m_OverridesAssetRoot) engine::AssetPaths::SetOverrideRoot({});
    m_OverridesAssetRoot = false;
}

void ResourceComponent::Start() {
    m_Started = true;
    m_CurrentMode = m_ResourceMode;
    const bool updatable =
        m_CurrentMode == ResourceMode::Updatable || m_CurrentMode == ResourceMode::UpdatableWhilePlaying;
    if (!updatable) {
        // The package mode plays with what shipped, whatever an earlier run downloaded.
        engine::AssetPaths::SetOverrideRoot({});
        return;
    }
    // An updater put in before the start is kept, and the asset root is then left as it is.
    if (m_Updater) return;
    // A path already set wins. Otherwise a data folder of "/data" gives "/data/UpdatedResources".
    if (m_ReadWritePath.empty() && !engine::Application::PersistentDataPath().empty())
        m_ReadWritePath =
            (std::filesystem::path(engine::Application::PersistentDataPath()) / "UpdatedResources").string();
    if (m_ReadWritePath.empty())
        Log::Error("There is no data folder for updated resources; the resources can't be updated.");
    // Held by its concrete type until the end because ReadWriteAssetsPath is not part of
    // IResourceUpdater.
    auto updater = std::make_unique<ResourceUpdater>(m_ReadWritePath);
    if (!m_ReadWritePath.empty()) {
        engine::AssetPaths::SetOverrideRoot(updater->ReadWriteAssetsPath());
        m_OverridesAssetRoot = true;
    }
    m_Updater = std::move(updater);
}

// Tests for the updater, not the mode, so one put in early works before Start. The caller must
// handle nullptr; the error is already logged. Before the start m_CurrentMode is still
// Unspecified, so the message names the configured mode.
IResourceUpdater* ResourceComponent::RequireUpdater(std::string_view operation) const {
    if (!m_Updater)
        Log::Error("{0} is for the updatable modes; the resource mode is {1}.", operation,
                   m_Started ? m_CurrentMode : m_ResourceMode);
    return m_Updater.get();
}

const std::string& ResourceComponent::UpdatePrefixUri() const {
    // The return type is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return m_Updater ? m_Updater->UpdatePrefixUri() : none;
}

void ResourceComponent::SetUpdatePrefixUri(std::string uri) {
    if (IResourceUpdater* u = RequireUpdater("SetUpdatePrefixUri")) u->SetUpdatePrefixUri(std::move(uri));
}

int ResourceComponent::InternalResourceVersion() const {
    return m_Updater ? m_Updater->InternalResourceVersion() : 0;
}

CheckVersionListResult ResourceComponent::CheckVersionList(int latestInternalResourceVersion) {
    IResourceUpdater* u = RequireUpdater("CheckVersionList");
    return u ? u->CheckVersionList(latestInternalResourceVersion) : CheckVersionListResult::UpToDate;
}

void ResourceComponent::UpdateVersionList(int versionListLength, int versionListHashCode,
                                          int versionListCompressedLength, int versionListCompressedHashCode,
                                          UpdateVersionListCallbacks callbacks) {
    // Without an updater the callbacks are dropped and neither runs, so a caller must not wait for
    // them. The same holds for the three operations below.
    if (IResourceUpdater* u = RequireUpdater("UpdateVersionList"))
        u->UpdateVersionList(versionListLength, versionListHashCode, versionListCompressedLength,
                             versionListCompressedHashCode, std::move(callbacks));
}

void ResourceComponent::VerifyResources(VerifyResourcesCompleteCallback callback) {
    if (IResourceUpdater* u = RequireUpdater("VerifyResources")) u->VerifyResources(std::move(callback));
}

void ResourceComponent::CheckResources(CheckResourcesCompleteCallback callback) {
    if (IResourceUpdater* u = RequireUpdater("CheckResources")) u->CheckResources(std::move(callback));
}

void ResourceComponent::UpdateResources(UpdateResourcesCompleteCallback callback) {
    IResourceUpdater* u = RequireUpdater("UpdateResources");
    if (!u) return;
    // The cache is cleared before the caller's callback, so loads started from there read the new
    // files. It happens for a false result too, since some files may have been replaced before
    // another failed.
    u->UpdateResources([callback = std::move(callback)](const std::string& group, bool result) {
        // Templates read before the update may be stale now.
        engine::PrefabLoader::ClearCache();
        if (callback) callback(group, result);
    });
}

void ResourceComponent::InitResources(InitResourcesCompleteCallback onComplete) {
    ResourceMode mode = m_Started ? m_CurrentMode : m_ResourceMode;
    if (mode == ResourceMode::Updatable || mode == ResourceMode::UpdatableWhilePlaying) {
        Log::Error("InitResources is for the package mode; in the {0} mode the resources come with the update.", mode);
        return;
    }
    bool found = false;
    // One existing folder among the roots is enough.
    for (const std::string& root : engine::AssetPaths::SearchRoots()) {
        std::error_code ec;
        if (std::filesystem::is_directory(root, ec)) found = true;
    }
    if (!found) Log::Error("The shipped asset folder is missing; every asset load will fail.");
    m_InitCallbacks.push_back(std::move(onComplete));
}

bool ResourceComponent::HasAsset(std::string_view assetName) const {
    return engine::AssetPaths::Exists(assetName);
}

void ResourceComponent::LoadAsset(std::string_view assetName, LoadAssetCallbacks callbacks, const void* userData) {
    // The name is copied because the view may be gone when the request is served. typeid(void)
    // only fills the field, as type_index has no default constructor; the false beside it makes
    // ServeLoad choose the type.
    m_Loads.push_back(
        LoadRequest{std::string(assetName), typeid(void), false, std::move(callbacks), userData, Clock::now()});
}

void ResourceComponent::LoadAsset(std::string_view assetName, std::type_index assetType, LoadAssetCallbacks callbacks,
                                  const void* userData) {
    m_Loads.push_back(
        LoadRequest{std::string(assetName), assetType, true, std::move(callbacks), userData, Clock::now()});
}

void ResourceComponent::Update() {
    if (m_Updater) m_Updater->Update();
    // Callbacks may queue new work; what they queue waits for the next frame.
    if (!m_InitCallbacks.empty()) {
        std::deque<InitResourcesCompleteCallback> ready;
        // Swapped out first, so a callback that calls InitResources adds to the emptied member and
        // not to the deque being walked.
        ready.swap(m_InitCallbacks);
        for (auto& cb : ready)
            if (cb) cb();
    }
    if (m_Loads.empty()) return;
    const Clock::time_point start = Clock::now();
    // Counted after the updater and init callbacks, so loads queued by them can be served this
    // frame, while loads queued by load callbacks wait. The empty test in the loop covers a
    // callback that clears the queue.
    size_t due = m_Loads.size();
    while (due-- > 0 && !m_Loads.empty()) {
        // Taken out of the queue before serving, because callbacks may add to or clear m_Loads and
        // a reference into it would not survive.
        LoadRequest request = std::move(m_Loads.front());
        m_Loads.pop_front();
        ServeLoad(request);
        // Checked after a load, so at least one is served: loads of 1, 2 and 2 ms stop after the
        // third, at 5 ms.
        if (Clock::now() - start >= kLoadBudget) break;
    }
}

// Each check that fails reports once and returns, which keeps the promise of exactly one final
// callback.
void ResourceComponent::ServeLoad(LoadRequest& r) {
    const LoadAssetCallbacks& cb = r.callbacks;
    auto fail = [&](LoadResourceStatus status, const std::string& message) {
        if (cb.LoadAssetFailure) cb.LoadAssetFailure(r.assetName, status, message, r.userData);
    };
    if (!engine::AssetPaths::Exists(r.assetName)) {
        fail(LoadResourceStatus::NotExist, "Can not load asset '" + r.assetName + "': it does not exist.");
        return;
    }
    const std::string path = FullAssetPath(r.assetName);
    const std::type_index type = r.typed ? r.type : AssetTypes::DefaultTypeFor(path);
    // Asked before loading so that a missing loader is TypeError and not AssetError.
    if (!AssetTypes::Has(type)) {
        fail(LoadResourceStatus::TypeError, "Can not load asset '" + r.assetName + "' as " + AssetTypes::NameOf(type) +
                                                ": no loader is registered for that type.");
        return;
    }

    if (type == std::type_index(typeid(PrefabAsset))) {
        std::vector<std::string> nested;
        std::set<std::string> seen;
        // If the prefab's own document can't be read the list stays empty, and the load further
        // down reports the failure.
        if (auto doc = engine::PrefabLoader::LoadDocument(path)) CollectNestedPrefabs(*doc, 0, nested, seen);
        int loaded = 0;
        for (const std::string& dep : nested) {
            if (!engine::AssetPaths::Exists(dep) || !engine::PrefabLoader::LoadDocument(dep)) {
                fail(LoadResourceStatus::DependencyAssetError,
                     "Can not load asset '" + r.assetName + "': its nested prefab '" + dep + "' can't be loaded.");
                return;
            }
            // Two nested prefabs report 1 of 2, then 2 of 2. If the second is broken, the first
            // has already been reported when the failure runs.
            ++loaded;
            if (cb.LoadAssetDependencyAsset)
                cb.LoadAssetDependencyAsset(r.assetName, dep, loaded, static_cast<int>(nested.size()), r.userData);
        }
    }

    std::string error;
    Asset asset = AssetTypes::Load(type, path, error);
    if (!asset) {
        fail(LoadResourceStatus::AssetError, "Can not load asset '" + r.assetName + "': " + error);
        return;
    }
    if (cb.LoadAssetUpdate) cb.LoadAssetUpdate(r.assetName, 1.f, r.userData);
    // Measured from the LoadAsset call, so time spent in the queue counts.
    float duration = std::chrono::duration<float>(Clock::now() - r.requested).count();
    if (cb.LoadAssetSuccess) cb.LoadAssetSuccess(r.assetName, asset, duration, r.userData);
}

} // namespace framework
