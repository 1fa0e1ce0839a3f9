/*
 * Turns play requests into sounds in two steps. Play records a Loading entry and starts a load;
 * the load's callback takes the entry out again and hands the asset to the group of that name.
 * Callbacks find their entry by serial id, so a callback whose entry is gone does nothing. A stop
 * during loading only marks the id in m_ReleaseOnLoad, and the callback then drops the result.
 * Update serves the loads that were queued for the asset root, while a custom loader calls back by
 * itself.
 */
#include "framework/sound/SoundComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/core/FrameworkLog.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/sound/SoundAgentHelpers.h"

namespace framework {

// What a request must remember until its asset is back. The params are held by value because a
// pooled params object is released before Play returns.
struct SoundComponent::Loading {
    int serialId = 0;
    std::string asset;
    std::string group;
    PlaySoundParams params;
    engine::Vector3 worldPosition;
    engine::Ref<engine::Component> bindingEntity;
    // Tells a request made without an entity from one whose entity went away during the load;
    // bindingEntity alone gives nullptr in both cases.
    bool bound = false;
    const void* userData = nullptr;
    double requestedAt = 0;
};

struct SoundComponent::PendingLoad {
    std::string path;
    LoadSuccess onSuccess;
    LoadFailure onFailure;
};

SoundComponent::SoundComponent() : m_Alive(std::make_shared<SoundComponent*>(this)) {}

// Covers a callback that has already locked the shared cell: it finds nullptr in it. Once m_Alive
// itself is destroyed, lock() gives nothing to later callbacks.
SoundComponent::~SoundComponent() {
    *m_Alive = nullptr;
}

void SoundComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("soundAgentHelperTypeName"); it != data.end() && it->is_string())
        m_HelperTypeName = it->get<std::string>();
}

SoundGroup* SoundComponent::GetSoundGroup(std::string_view name) const {
    for (auto& g : m_Groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<SoundGroup*> SoundComponent::GetAllSoundGroups() const {
    std::vector<SoundGroup*> out;
    out.reserve(m_Groups.size());
    for (auto& g : m_Groups) out.push_back(g.get());
    return out;
}

bool SoundComponent::AddSoundGroup(std::string_view name, bool avoidBeingReplacedBySamePriority, bool mute,
                                   float volume, int soundAgentCount) {
    if (name.empty() || HasSoundGroup(name)) return false;
    if (m_HelperTypeName.empty()) {
        Log::Error("Sound group '{0}' can't be added: no sound agent helper type is named.", name);
        return false;
    }
    if (soundAgentCount < 1) {
        Log::Error("Sound group '{0}' needs at least one sound agent, not {1}.", name, soundAgentCount);
        return false;
    }
    engine::GameObject* groupObject =
        engine::GameObject::Create(TextUtility::Format("Sound Group - {0}", name), GetTransform());
    std::vector<SoundAgentHelperBase*> helpers;
    for (int i = 0; i < soundAgentCount; ++i) {
        engine::GameObject* agentObject = engine::GameObject::Create(
            TextUtility::Format("Sound Agent Helper - {0} - {1}", name, i), groupObject->GetTransform());
        SoundAgentHelperBase* helper = SoundAgentHelpers::Add(*agentObject, m_HelperTypeName);
        if (!helper) {
            // One missing helper gives up the whole group. It isn't in m_Groups yet, so only the
            // scene object has to go.
            engine::GameObject::Destroy(groupObject);
            return false;
        }
        helpers.push_back(helper);
    }
    // Built only when every helper exists, so a group made here has exactly soundAgentCount
    // agents.
    auto group = std::make_unique<SoundGroup>(std::string(name), avoidBeingReplacedBySamePriority, mute, volume);
    for (SoundAgentHelperBase* h : helpers) group->AddSoundAgentHelper(h);
    m_Groups.push_back(std::move(group));
    return true;
}

int SoundComponent::Play(std::string_view soundAssetName, std::string_view soundGroupName, int priority,
                         PlaySoundParams* params, engine::Vector3 worldPosition, engine::Component* bindingEntity,
                         const void* userData) {
    Loading loading;
    // Counted up even for a request that fails at once, so its failure event has an id of its own.
    // The first id is 1, which leaves 0 free as "no sound" (SoundGroup::Find refuses it).
    loading.serialId = ++m_Serial;
    loading.asset = std::string(soundAssetName);
    loading.group = std::string(soundGroupName);
    if (params) loading.params = *params;
    // The argument wins over the value inside params: with params->Priority at 7 and the argument
    // left at its default, the sound plays at priority 0.
    loading.params.Priority = priority;
    loading.worldPosition = worldPosition;
    loading.bindingEntity = bindingEntity;
    loading.bound = bindingEntity != nullptr;
    loading.userData = userData;
    loading.requestedAt = engine::Time::RealtimeSinceStartup();
    // Has to come after the copy above, since the object belongs to the pool again from here on.
    // Params that didn't come from the pool stay with the caller.
    if (params && ReferencePool::IsInUse(params)) ReferencePool::Release(params);

    // Copied out because loading is moved into the list below, while the callbacks and the return
    // still need the id.
    const int serialId = loading.serialId;
    if (!HasSoundGroup(soundGroupName)) {
        Fail(serialId, soundAssetName, soundGroupName, PlaySoundErrorCode::SoundGroupNotExist,
             TextUtility::Format("Sound group '{0}' is not exist.", soundGroupName), userData);
        return serialId;
    }
    // Recorded before the loader is called, so the entry can be found however soon the callback
    // comes.
    m_Loading.push_back(std::move(loading));
    std::weak_ptr<SoundComponent*> alive = m_Alive;
    auto onSuccess = [alive, serialId](std::any asset) {
        if (auto self = alive.lock(); self && *self) (*self)->OnLoadSuccess(serialId, std::move(asset));
    };
    auto onFailure = [alive, serialId](std::string message) {
        if (auto self = alive.lock(); self && *self) (*self)->OnLoadFailure(serialId, message);
    };
    if (m_Loader)
        m_Loader(soundAssetName, std::move(onSuccess), std::move(onFailure));
    else
        LoadFromAssetRoot(soundAssetName, std::move(onSuccess), std::move(onFailure));
    return serialId;
}

// Queuing keeps the callbacks out of Play: the caller has its serial id before the load ends.
void SoundComponent::LoadFromAssetRoot(std::string_view path, LoadSuccess onSuccess, LoadFailure onFailure) {
    m_Pending.push_back({std::string(path), std::move(onSuccess), std::move(onFailure)});
}

void SoundComponent::Update() {
    if (m_Pending.empty()) return;
    std::vector<PendingLoad> batch;
    // A callback may lead to another Play, which appends to m_Pending. After the swap that goes
    // into the emptied vector, not the one being walked, and waits for the next update.
    batch.swap(m_Pending);
    for (auto& load : batch) {
        std::string error;
        std::shared_ptr<const engine::AudioClip> clip = engine::AudioClip::LoadAsset(load.path, &error);
        // On success the std::any holds exactly std::shared_ptr<const engine::AudioClip>; an
        // any_cast has to name that same type, const included.
        if (clip)
            load.onSuccess(std::any(clip));
        else
            load.onFailure(error);
    }
}

// The pointer leads into m_Loading and is only good until the next push or erase, so the load
// callbacks move the entry out before they do anything else.
SoundComponent::Loading* SoundComponent::FindLoading(int serialId) {
    for (auto& l : m_Loading)
        if (l.serialId == serialId) return &l;
    return nullptr;
}

void SoundComponent::OnLoadSuccess(int serialId, std::any asset) {
    Loading* found = FindLoading(serialId);
    if (!found) return;
    Loading loading = std::move(*found);
    std::erase_if(m_Loading, [serialId](const Loading& l) { return l.serialId == serialId; });
    // erase returns 1 when a stop had marked the id. That uses up the mark, and the asset is
    // dropped without any event.
    if (m_ReleaseOnLoad.erase(serialId)) return;

    SoundGroup* group = GetSoundGroup(loading.group);
    if (!group) {
        Fail(serialId, loading.asset, loading.group, PlaySoundErrorCode::SoundGroupNotExist,
             TextUtility::Format("Sound group '{0}' is not exist.", loading.group), loading.userData);
        return;
    }
    // PlaySound sets the code when it returns no agent; Unknown is only the starting value.
    PlaySoundErrorCode code = PlaySoundErrorCode::Unknown;
    SoundAgent* agent = group->PlaySound(serialId, asset, loading.params, code);
    if (!agent) {
        Fail(serialId, loading.asset, loading.group, code,
             TextUtility::Format("Sound group '{0}' play sound '{1}' failure.", loading.group, loading.asset),
             loading.userData);
        return;
    }
    if (SoundAgentHelperBase* helper = agent->Helper()) {
        if (loading.bound)
            helper->SetBindingEntity(loading.bindingEntity.Get());
        else
            helper->SetWorldPosition(loading.worldPosition);
    }
    // Subtracted as double and narrowed afterwards, so a long uptime costs no precision: requested
    // at 100.25 and started at 100.75 gives 0.5 seconds.
    const float duration = static_cast<float>(engine::Time::RealtimeSinceStartup() - loading.requestedAt);
    FirePooledEvent<PlaySoundSuccessEventArgs>(this, [&](PlaySoundSuccessEventArgs& e) {
        e.SerialId = serialId;
        e.SoundAssetName = loading.asset;
        e.Duration = duration;
        e.UserData = loading.userData;
    });
}

void SoundComponent::OnLoadFailure(int serialId, const std::string& message) {
    Loading* found = FindLoading(serialId);
    if (!found) return;
    Loading loading = std::move(*found);
    std::erase_if(m_Loading, [serialId](const Loading& l) { return l.serialId == serialId; });
    // A stopped sound whose load then fails stays silent too: no failure event and no warning.
    if (m_ReleaseOnLoad.erase(serialId)) return;
    Fail(serialId, loading.asset, loading.group, PlaySoundErrorCode::LoadAssetFailure,
         TextUtility::Format("Load sound failure, asset name '{0}', error message '{1}'.", loading.asset, message),
         loading.userData);
}

void SoundComponent::Fail(int serialId, std::string_view asset, std::string_view group, PlaySoundErrorCode code,
                          const std::string& message, const void* userData) {
    bool fired = FirePooledEvent<PlaySoundFailureEventArgs>(this, [&](PlaySoundFailureEventArgs& e) {
        e.SerialId = serialId;
        e.SoundAssetName = std::string(asset);
        e.SoundGroupName = std::string(group);
        e.ErrorCode = code;
        e.ErrorMessage = message;
        e.UserData = userData;
    });
    if (!fired) Log::Warning(message);
}

// A marked id no longer counts as loading, although its entry stays until the callback. A second
// StopSound for it therefore goes on to the groups, finds nothing there and returns false.
bool SoundComponent::IsLoadingSound(int serialId) const {
    return std::any_of(m_Loading.begin(), m_Loading.end(),
                       [serialId](const Loading& l) { return l.serialId == serialId; }) &&
           !m_ReleaseOnLoad.contains(serialId);
}

std::vector<int> SoundComponent::GetAllLoadingSoundSerialIds() const {
    std::vector<int> out;
    for (auto& l : m_Loading)
        if (!m_ReleaseOnLoad.contains(l.serialId)) out.push_back(l.serialId);
    return out;
}

bool SoundComponent::StopSound(int serialId, float fadeOutSeconds) {
    if (IsLoadingSound(serialId)) {
        // The load itself runs on; only its result is thrown away when the callback meets the
        // mark.
        m_ReleaseOnLoad.insert(serialId);
        return true;
    }
    for (auto& g : m_Groups)
        if (g->StopSound(serialId, fadeOutSeconds)) return true;
    return false;
}

void SoundComponent::StopAllLoadedSounds(float fadeOutSeconds) {
    for (auto& g : m_Groups) g->StopAllLoadedSounds(fadeOutSeconds);
}

void SoundComponent::StopAllLoadingSounds() {
    // Ids marked earlier are inserted again, which a set ignores.
    for (auto& l : m_Loading) m_ReleaseOnLoad.insert(l.serialId);
}

// Ids are unique across the groups, so the first group that knows the id ends the search. A sound
// still loading is in no group yet and ends at the warning.
bool SoundComponent::PauseSound(int serialId, float fadeOutSeconds) {
    for (auto& g : m_Groups)
        if (g->PauseSound(serialId, fadeOutSeconds)) return true;
    Log::Warning("Can not find sound '{0}'.", serialId);
    return false;
}

bool SoundComponent::ResumeSound(int serialId, float fadeInSeconds) {
    for (auto& g : m_Groups)
        if (g->ResumeSound(serialId, fadeInSeconds)) return true;
    Log::Warning("Can not find sound '{0}'.", serialId);
    return false;
}

void SoundComponent::PauseAllLoadedSounds(float fadeOutSeconds) {
    for (auto& g : m_Groups) g->PauseAllLoadedSounds(fadeOutSeconds);
}

void SoundComponent::ResumeAllLoadedSounds(float fadeInSeconds) {
    for (auto& g : m_Groups) g->ResumeAllLoadedSounds(fadeInSeconds);
}

// Counts for later Play calls; loads already waiting in m_Pending are still served by Update.
void SoundComponent::SetAssetLoader(AssetLoader loader) {
    m_Loader = std::move(loader);
}

void SoundComponent::OnTeardown() {
    // The agents' helpers go with this object; nothing may reach them through the groups now.
    m_Pending.clear();
    // With the entries gone, a late callback from a custom loader finds nothing under its id and
    // returns.
    m_Loading.clear();
    m_ReleaseOnLoad.clear();
    m_Groups.clear();
}

} // namespace framework
