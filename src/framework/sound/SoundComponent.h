#pragma once
// The framework's sound component: sound groups with their agents, and sounds played by asset
// path into a group, each play request known by a serial id.
//
// Groups: AddSoundGroup makes the group's object under this component and one agent helper per
// agent, of the type the scene names ("soundAgentHelperTypeName"; a root built in code sets it
// with SetSoundAgentHelperTypeName), through the boot layer's registry (SoundAgentHelpers.h).
// Without a type name no group can be added (an error line says so).
//
// Playing: Play returns the new serial id (1, 2, 3, ...) at once and loads the asset; the sound
// starts when the load is back, on the main loop, in the group's agent chosen as SoundGroup.h
// says. The outcome is fired through the event component: PlaySoundSuccessEventArgs, or
// PlaySoundFailureEventArgs with the reason (no such group, the load failed, every agent busy
// with sounds of higher priority, an asset that is no sound). Without an event component a
// failure is logged as a warning.
//
// Stop, pause and resume act by serial id on a loaded sound, or on all of them; a sound still
// loading can only be stopped, and then never starts. The ids stay valid while the sound plays
// (and while it fades out); after its end the agent forgets the id.
//
// Loading goes through the asset loader, by default the asset root: the clip is read and
// decoded at the component's next update. Main thread only.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/math/Math.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/sound/PlaySoundParams.h"
#include "framework/sound/SoundGroup.h"

namespace framework {

class SoundComponent final : public FrameworkComponent {
public:
    using LoadSuccess = std::function<void(std::any asset)>;
    using LoadFailure = std::function<void(std::string errorMessage)>;
    // Loads an asset and calls exactly one of the two back, later, on the main loop.
    using AssetLoader = std::function<void(std::string_view assetPath, LoadSuccess onSuccess, LoadFailure onFailure)>;

    SoundComponent();
    ~SoundComponent() override;
    SoundComponent(const SoundComponent&) = delete;
    SoundComponent& operator=(const SoundComponent&) = delete;

    const std::string& GetSoundAgentHelperTypeName() const { return m_HelperTypeName; }
    // For the groups added afterwards.
    void SetSoundAgentHelperTypeName(std::string typeName) { m_HelperTypeName = std::move(typeName); }

    int SoundGroupCount() const { return static_cast<int>(m_Groups.size()); }
    bool HasSoundGroup(std::string_view name) const { return GetSoundGroup(name) != nullptr; }
    // nullptr when there is no group of that name.
    SoundGroup* GetSoundGroup(std::string_view name) const;
    std::vector<SoundGroup*> GetAllSoundGroups() const;
    // False for an empty name, a name in use, a count below 1, or helpers that can't be made
    // (the group is then not added; an error line says why).
    bool AddSoundGroup(std::string_view name, bool avoidBeingReplacedBySamePriority, bool mute, float volume,
                       int soundAgentCount);

    // See above. params may be nullptr (the defaults); one acquired from the reference pool goes
    // back there before Play returns. bindingEntity (an entity's logic) makes the sound follow it.
    int Play(std::string_view soundAssetName, std::string_view soundGroupName, int priority = 0,
             PlaySoundParams* params = nullptr, engine::Vector3 worldPosition = {},
             engine::Component* bindingEntity = nullptr, const void* userData = nullptr);

    bool IsLoadingSound(int serialId) const;
    std::vector<int> GetAllLoadingSoundSerialIds() const;
    // False when no sound has that id (loading or loaded).
    bool StopSound(int serialId, float fadeOutSeconds = 0);
    void StopAllLoadedSounds(float fadeOutSeconds = 0);
    void StopAllLoadingSounds();
    // False (with a warning) when no loaded sound has that id.
    bool PauseSound(int serialId, float fadeOutSeconds = 0);
    bool ResumeSound(int serialId, float fadeInSeconds = 0);
    void PauseAllLoadedSounds(float fadeOutSeconds = 0);
    void ResumeAllLoadedSounds(float fadeInSeconds = 0);

    // Replaces the asset loader; an empty function goes back to the asset root.
    void SetAssetLoader(AssetLoader loader);

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void Update() override;

protected:
    void OnTeardown() override;

private:
    struct Loading;
    struct PendingLoad;
    void LoadFromAssetRoot(std::string_view path, LoadSuccess onSuccess, LoadFailure onFailure);
    void OnLoadSuccess(int serialId, std::any asset);
    void OnLoadFailure(int serialId, const std::string& message);
    void Fail(int serialId, std::string_view asset, std::string_view group, PlaySoundErrorCode code,
              const std::string& message, const void* userData);
    Loading* FindLoading(int serialId);

    std::string m_HelperTypeName;
    std::vector<std::unique_ptr<SoundGroup>> m_Groups;
    std::vector<Loading> m_Loading;
    std::vector<PendingLoad> m_Pending;
    std::unordered_set<int> m_ReleaseOnLoad;
    AssetLoader m_Loader;
    int m_Serial = 0;
    // Guards the loader's callbacks against a component that is gone.
    std::shared_ptr<SoundComponent*> m_Alive;
};

} // namespace framework
