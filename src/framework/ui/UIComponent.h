#pragma once
// The framework's UI component: UI groups and the forms opened into them.
//
// [Groups] AddUIGroup(name, depth) makes the group's object ("UI Group - {name}", a stretched
// rectangle under the instance root) and adds to it the UI group helper that the scene names
// ("uiGroupHelperTypeName"; created through the HelperFactory, so only the boot layer's
// registry can make it; an empty name means no helper). The scene's "uiGroups" ([{"name",
// "depth"}]) are added when the component starts. The instance root is the scene's
// "instanceRoot", else the first canvas on or below this object (the root canvas), else this
// object. A group's name is unique; groups stay for the component's life.
//
// [Opening] OpenUIForm(asset, group, pauseCoveredUIForm, userData) returns the opening's serial
// id (1, 2, 3, ... for the component's life). A closed instance of the same asset waiting in the
// instance pool is opened at once, inside the call; otherwise the asset is loaded through the
// resource component and the form opens when it has loaded, in a later frame. Meanwhile
// IsLoadingUIForm(serialId) and IsLoadingUIForm(asset) are true. An opening runs, on the form:
// OnInit (new instances only), then it joins its group on top, OnOpen, the group refreshes, and
// OpenUIFormSuccessEventArgs is fired. A failed load fires OpenUIFormFailureEventArgs. Throws
// FrameworkError for an empty asset name ("UI form asset name is invalid.") or an unknown group
// ("UI group '{0}' is not exist.").
//
// [Closing] CloseUIForm(serialId | form, userData): a form still loading is cancelled: it will
// never open, and OpenUIFormFailureEventArgs with Cancelled set is fired. An open form leaves
// its group, hears OnClose, the group refreshes and CloseUIFormCompleteEventArgs is fired; at the
// component's next update the instance hears OnRecycle and goes back to the instance pool.
// Throws FrameworkError ("Can not find UI form '{0}'.") for a serial id that is neither loading
// nor open. CloseAllLoadedUIForms and CloseAllLoadingUIForms close every one.
//
// [Instances] Closed instances wait in the object pool named kInstancePoolName of the object-pool
// component (entries InstanceObject, named by asset; releasing one destroys the
// instance), tuned by "instanceAutoReleaseInterval", "instanceCapacity", "instanceExpireTime"
// and "instancePriority". Without an object-pool component closed instances are destroyed.
//
// [Frame] The per-frame step recycles the instances closed since the last one, then gives
// every open, unpaused form its OnUpdate, group by group, top form first.
//
// When the component is destroyed every open form hears OnClose with isShutdown true (no
// events), loads in flight are dropped and the instance pool is destroyed. Main thread only.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/core/FrameworkComponent.h"
#include "framework/objectpool/InstanceObject.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/ui/UIForm.h"
#include "framework/ui/UIGroup.h"

namespace engine {
class GameObject;
}

namespace framework {

class Asset;
class ObjectPoolComponent;
class ResourceComponent;

class UIComponent final : public FrameworkComponent {
public:
    static constexpr std::string_view kInstancePoolName = "UI Instance Pool";

    UIComponent();
    UIComponent(const UIComponent&) = delete;
    UIComponent& operator=(const UIComponent&) = delete;
    ~UIComponent() override;

    // --- Groups ---
    bool HasUIGroup(std::string_view name) const { return GetUIGroup(name) != nullptr; }
    UIGroup* GetUIGroup(std::string_view name) const;
    std::vector<UIGroup*> GetAllUIGroups() const;
    // False when a group of that name exists already (its depth is not changed).
    bool AddUIGroup(std::string_view name, int depth = 0);
    int UIGroupCount() const { return static_cast<int>(m_Groups.size()); }
    const std::string& GetUIGroupHelperTypeName() const { return m_HelperTypeName; }
    engine::GameObject* InstanceRoot() const;

    // --- Forms ---
    int OpenUIForm(std::string_view assetName, std::string_view groupName, bool pauseCoveredUIForm = false,
                   std::any userData = {});
    bool IsLoadingUIForm(int serialId) const;
    bool IsLoadingUIForm(std::string_view assetName) const;
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view assetName) const { return GetUIForm(assetName) != nullptr; }
    // nullptr when no open form has that serial id (asset).
    UIForm* GetUIForm(int serialId) const;
    UIForm* GetUIForm(std::string_view assetName) const;
    std::vector<UIForm*> GetUIForms(std::string_view assetName) const;
    // Every open form, group by group in the order the groups were added, bottom first.
    std::vector<UIForm*> GetAllLoadedUIForms() const;
    std::vector<int> GetAllLoadingUIFormSerialIds() const;
    void CloseUIForm(int serialId, std::any userData = {});
    void CloseUIForm(UIForm* form, std::any userData = {});
    void CloseAllLoadedUIForms(std::any userData = {});
    void CloseAllLoadingUIForms();

    // --- Instances ---
    float InstanceAutoReleaseInterval() const { return m_InstanceAutoReleaseInterval; }
    void SetInstanceAutoReleaseInterval(float seconds);
    int InstanceCapacity() const { return m_InstanceCapacity; }
    void SetInstanceCapacity(int capacity);
    float InstanceExpireTime() const { return m_InstanceExpireTime; }
    void SetInstanceExpireTime(float seconds);
    int InstancePriority() const { return m_InstancePriority; }
    void SetInstancePriority(int priority);
    // The pool of closed instances; nullptr without an object-pool component.
    ObjectPool<InstanceObject>* InstancePool();

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;
    void Start() override;
    void Update() override;

protected:
    void OnTeardown() override;

private:
    struct Loading {
        int serialId;
        std::string assetName;
        std::string groupName;
        bool pauseCoveredUIForm;
        std::any userData;
    };
    void OnLoadSuccess(int serialId, const Asset& asset, float duration);
    void OnLoadFailure(int serialId, const std::string& message);
    void InternalOpenUIForm(int serialId, const std::string& assetName, UIGroup* group, engine::GameObject* instance,
                            bool pauseCoveredUIForm, bool isNewInstance, float duration, const std::any& userData);
    void FireFailure(const Loading& loading, const std::string& message, bool cancelled);
    ResourceComponent* Resource() const;
    ObjectPoolComponent* ObjectPools() const;

    std::vector<std::unique_ptr<UIGroup>> m_Groups;
    std::vector<Loading> m_Loading;
    std::vector<engine::Ref<UIForm>> m_RecycleQueue;
    int m_Serial = 0;
    std::string m_HelperTypeName;
    engine::Ref<engine::GameObject> m_InstanceRoot;
    std::vector<std::pair<std::string, int>> m_SceneGroups;
    float m_InstanceAutoReleaseInterval = 60.f;
    int m_InstanceCapacity = 16;
    float m_InstanceExpireTime = 60.f;
    int m_InstancePriority = 0;
};

} // namespace framework
