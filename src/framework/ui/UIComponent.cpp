/*
 * Opens, closes and recycles UI forms, each known by a serial id and belonging to a named group.
 * OpenUIForm takes an instance from the object pool if it can and opens it at once; otherwise it
 * records a Loading entry and instantiates the prefab when the load is back. Both ways meet in
 * InternalOpenUIForm. Closing takes the form out of its group right away but only queues the
 * instance, and the next Update gives it back to the pool or destroys it. Scene groups are read in
 * Deserialize and made in Start, which has to come before forms are opened in them.
 */
#include "framework/ui/UIComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/HelperFactory.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIEvents.h"
#include "framework/ui/UIFormLogic.h"

namespace framework {

using engine::text::Format;

UIComponent::UIComponent() = default;
UIComponent::~UIComponent() = default;

void UIComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    if (auto it = data.find("uiGroupHelperTypeName"); it != data.end() && it->is_string())
        m_HelperTypeName = it->get<std::string>();
    if (auto it = data.find("instanceRoot"); it != data.end()) m_InstanceRoot = context.ResolveObject(*it);
    // A key that is absent keeps the member's present value, so the defaults live in one place.
    m_InstanceAutoReleaseInterval = data.value("instanceAutoReleaseInterval", m_InstanceAutoReleaseInterval);
    m_InstanceCapacity = data.value("instanceCapacity", m_InstanceCapacity);
    m_InstanceExpireTime = data.value("instanceExpireTime", m_InstanceExpireTime);
    m_InstancePriority = data.value("instancePriority", m_InstancePriority);
    if (auto it = data.find("uiGroups"); it != data.end() && it->is_array()) {
        for (const auto& g : *it) {
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
                Log::Warning("A UI group entry of '{0}' has no name; it is skipped.", context.source);
                continue;
            }
            // Only noted here. Making a group needs the instance root, which OnCloned may still
            // change, so that waits for Start.
            m_SceneGroups.emplace_back(g["name"].get<std::string>(), g.value("depth", 0));
        }
    }
}

void UIComponent::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    // The copied reference still names the original's root. remap turns its id into the one for
    // this copy, so the copy's groups don't end up under the original.
    m_InstanceRoot = engine::Ref<engine::GameObject>(
        static_cast<engine::GameObject*>(engine::Object::Find(remap(m_InstanceRoot.Id()))));
}

void UIComponent::Start() {
    for (const auto& [name, depth] : m_SceneGroups)
        if (!AddUIGroup(name, depth)) Log::Warning("UI group '{0}' is named twice; the first one stays.", name);
    m_SceneGroups.clear();
}

// Three choices in order: the root named by the scene, the object of a canvas found among the
// children, and this component's own object. It is worked out on each call, so a named root that
// has since been destroyed falls through to the next choice.
engine::GameObject* UIComponent::InstanceRoot() const {
    if (engine::GameObject* root = m_InstanceRoot.Get()) return root;
    if (auto* canvas = GetGameObject()->GetComponentInChildren<engine::Canvas>(true)) return canvas->GetGameObject();
    return GetGameObject();
}

ResourceComponent* UIComponent::Resource() const {
    return GameEntry::GetComponent<ResourceComponent>();
}

ObjectPoolComponent* UIComponent::ObjectPools() const {
    return GameEntry::GetComponent<ObjectPoolComponent>();
}

// ---- groups -----------------------------------------------------------------------------
UIGroup* UIComponent::GetUIGroup(std::string_view name) const {
    // A linear search by exact name; AddUIGroup refuses duplicates, so at most one group matches.
    for (const auto& g : m_Groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const {
    std::vector<UIGroup*> out;
    for (const auto& g : m_Groups) out.push_back(g.get());
    return out;
}

bool UIComponent::AddUIGroup(std::string_view name, int depth) {
    // An empty name throws, while a name in use only returns false; Start relies on the latter to
    // warn and carry on.
    if (name.empty()) throw FrameworkError("UI group name is invalid.");
    if (HasUIGroup(name)) return false;
    engine::GameObject* root = InstanceRoot();
    engine::GameObject* handle = engine::GameObject::Create(Format("UI Group - {0}", name), root->GetTransform(),
                                                            engine::GameObject::TransformKind::Rect);
    // The new object takes over the root's layer and fills its parent, so forms placed under it
    // have the root's whole area.
    handle->SetLayer(root->Layer());
    handle->GetRectTransform()->StretchToParent();
    IUIGroupHelper* helper = HelperFactory::UIGroupHelper(*handle, m_HelperTypeName);
    // Held by unique_ptr, so the UIGroup pointers handed out stay good when the vector grows.
    m_Groups.push_back(std::make_unique<UIGroup>(std::string(name), depth, handle, helper));
    return true;
}

// ---- instances --------------------------------------------------------------------------
ObjectPool<InstanceObject>* UIComponent::InstancePool() {
    // Finds the pool by name or makes it on first use with the current settings. Without an object
    // pool component it gives nullptr, and callers then work without pooling: each opening loads,
    // and closed instances are destroyed.
    ObjectPoolComponent* pools = ObjectPools();
    if (!pools) return nullptr;
    if (auto* pool = pools->GetObjectPool<InstanceObject>(kInstancePoolName)) return pool;
    return pools->CreateSingleSpawnObjectPool<InstanceObject>(
        kInstancePoolName, m_InstanceAutoReleaseInterval, m_InstanceCapacity, m_InstanceExpireTime, m_InstancePriority);
}

// The four setters store the value before they ask for the pool. InstancePool may create it in
// that very call, and it then starts with the new value; an existing pool gets the value through
// its own setter.
void UIComponent::SetInstanceAutoReleaseInterval(float seconds) {
    m_InstanceAutoReleaseInterval = seconds;
    if (auto* pool = InstancePool()) pool->SetAutoReleaseInterval(seconds);
}
void UIComponent::SetInstanceCapacity(int capacity) {
    m_InstanceCapacity = capacity;
    if (auto* pool = InstancePool()) pool->SetCapacity(capacity);
}
void UIComponent::SetInstanceExpireTime(float seconds) {
    m_InstanceExpireTime = seconds;
    if (auto* pool = InstancePool()) pool->SetExpireTime(seconds);
}
void UIComponent::SetInstancePriority(int priority) {
    m_InstancePriority = priority;
    if (auto* pool = InstancePool()) pool->SetPriority(priority);
}

// ---- forms ------------------------------------------------------------------------------
bool UIComponent::IsLoadingUIForm(int serialId) const {
    return std::any_of(m_Loading.begin(), m_Loading.end(),
                       [serialId](const Loading& l) { return l.serialId == serialId; });
}

bool UIComponent::IsLoadingUIForm(std::string_view assetName) const {
    // The same asset can be loading several times, since each request has its own entry; one match
    // is enough.
    return std::any_of(m_Loading.begin(), m_Loading.end(),
                       [assetName](const Loading& l) { return l.assetName == assetName; });
}

UIForm* UIComponent::GetUIForm(int serialId) const {
    for (const auto& g : m_Groups)
        if (UIForm* f = g->GetUIForm(serialId)) return f;
    return nullptr;
}

// Groups are asked in the order they were added, so with the asset open in two of them the form of
// the earlier group is returned.
UIForm* UIComponent::GetUIForm(std::string_view assetName) const {
    for (const auto& g : m_Groups)
        if (UIForm* f = g->GetUIForm(assetName)) return f;
    return nullptr;
}

std::vector<UIForm*> UIComponent::GetUIForms(std::string_view assetName) const {
    std::vector<UIForm*> out;
    for (const auto& g : m_Groups)
        for (UIForm* f : g->GetUIForms(assetName)) out.push_back(f);
    return out;
}

std::vector<UIForm*> UIComponent::GetAllLoadedUIForms() const {
    std::vector<UIForm*> out;
    for (const auto& g : m_Groups)
        for (UIForm* f : g->GetAllUIForms()) out.push_back(f);
    return out;
}

std::vector<int> UIComponent::GetAllLoadingUIFormSerialIds() const {
    std::vector<int> out;
    for (const Loading& l : m_Loading) out.push_back(l.serialId);
    return out;
}

int UIComponent::OpenUIForm(std::string_view assetName, std::string_view groupName, bool pauseCoveredUIForm,
                            std::any userData) {
    // Wrong arguments throw before a serial id is used up. Trouble after this point, such as a
    // failed load, is reported by the failure event under the returned id.
    if (assetName.empty()) throw FrameworkError("UI form asset name is invalid.");
    UIGroup* group = GetUIGroup(groupName);
    if (!group) throw FrameworkError(Format("UI group '{0}' is not exist.", groupName));
    const int serialId = ++m_Serial;
    const std::string asset(assetName);

    if (auto* pool = InstancePool()) {
        if (engine::GameObject* instance = InstanceObject::Spawn(*pool, asset)) {
            // A pooled instance opens inside this call, with a duration of 0 and isNewInstance
            // false. The form's OnInit and OnOpen have therefore run before the caller learns the
            // serial id.
            InternalOpenUIForm(serialId, asset, group, instance, pauseCoveredUIForm, false, 0.f, userData);
            return serialId;
        }
    }

    // The entry must exist before the checks and the load below: OnLoadFailure and OnLoadSuccess
    // look it up and do nothing without it. The group is kept by name and looked up again later.
    m_Loading.push_back({serialId, asset, std::string(groupName), pauseCoveredUIForm, std::move(userData)});
    ResourceComponent* resource = Resource();
    if (!resource) {
        OnLoadFailure(serialId, "There is no resource component to load the UI form.");
        return serialId;
    }
    // The load can outlast this component. The callbacks hold a Ref and test it, where a plain
    // this could be left dangling.
    engine::Ref<UIComponent> self(this);
    resource->LoadAsset<PrefabAsset>(
        asset, LoadAssetCallbacks(
                   [self, serialId](const std::string&, const Asset& loaded, float duration, const void*) {
                       if (UIComponent* ui = self.Get()) ui->OnLoadSuccess(serialId, loaded, duration);
                   },
                   [self, serialId](const std::string&, LoadResourceStatus, const std::string& message, const void*) {
                       if (UIComponent* ui = self.Get()) ui->OnLoadFailure(serialId, message);
                   }));
    return serialId;
}

void UIComponent::OnLoadSuccess(int serialId, const Asset& asset, float duration) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [serialId](const Loading& l) { return l.serialId == serialId; });
    if (it == m_Loading.end()) return; // closed while it loaded: it never opens
    // Moved out before the erase, because what follows runs form code and event handlers that may
    // open or close other forms and so change m_Loading.
    Loading loading = std::move(*it);
    m_Loading.erase(it);
    UIGroup* group = GetUIGroup(loading.groupName);
    std::shared_ptr<PrefabAsset> prefab = asset.As<PrefabAsset>();
    engine::GameObject* instance = nullptr;
    // A missing group, an asset that is no prefab and a group without its object all leave
    // instance at nullptr and end in the same failure event.
    if (group && prefab && group->Handle()) instance = prefab->Instantiate(group->Handle()->GetTransform());
    if (!instance) {
        FireFailure(loading, Format("Can not create UI form instance from '{0}'.", loading.assetName), false);
        return;
    }
    // Registered before the form opens, so that after its closing Update finds the instance with
    // HasTarget and returns it to the pool. With no pool the instance is simply destroyed then.
    if (auto* pool = InstancePool()) pool->Register(InstanceObject::Create(loading.assetName, instance), true);
    InternalOpenUIForm(serialId, loading.assetName, group, instance, loading.pauseCoveredUIForm, true, duration,
                       loading.userData);
}

void UIComponent::OnLoadFailure(int serialId, const std::string& message) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [serialId](const Loading& l) { return l.serialId == serialId; });
    if (it == m_Loading.end()) return; // cancelled already, and reported then
    Loading loading = std::move(*it);
    m_Loading.erase(it);
    FireFailure(loading, message, false);
}

void UIComponent::FireFailure(const Loading& l, const std::string& message, bool cancelled) {
    bool fired = FirePooledEvent<OpenUIFormFailureEventArgs>(this, [&](OpenUIFormFailureEventArgs& e) {
        e.SerialId = l.serialId;
        e.UIFormAssetName = l.assetName;
        e.UIGroupName = l.groupName;
        e.PauseCoveredUIForm = l.pauseCoveredUIForm;
        e.ErrorMessage = message;
        e.Cancelled = cancelled;
        e.UserData = l.userData;
    });
    // An unheard failure is logged so it doesn't vanish; a cancelled load was asked for by a
    // caller and needs no error line.
    if (!fired && !cancelled)
        Log::Error("Open UI form failure, asset name '{0}', UI group name '{1}', error message '{2}'.", l.assetName,
                   l.groupName, message);
}

void UIComponent::InternalOpenUIForm(int serialId, const std::string& assetName, UIGroup* group,
                                     engine::GameObject* instance, bool pauseCoveredUIForm, bool isNewInstance,
                                     float duration, const std::any& userData) {
    // A pooled instance brings the UIForm of its last use along, while one fresh from a prefab may
    // still need it added.
    UIForm* form = instance->GetOrAddComponent<UIForm>();
    // Taken before any form code runs. OnInit or OnOpen might get the object destroyed, and the
    // event then carries a Ref that can be tested, not a dead pointer.
    engine::Ref<UIForm> ref(form);
    // A pooled instance opened into another group moves there.
    engine::Transform* groupTransform = group->Handle() ? group->Handle()->GetTransform() : nullptr;
    if (groupTransform && instance->GetTransform()->GetParent() != groupTransform)
        instance->GetTransform()->SetParent(groupTransform, false);
    // The order counts: the form gets its id and group first, joins the group, and only then is
    // opened, so code in OnOpen can already find it by serial id. The group is refreshed after
    // that, and the success event comes last.
    form->OnInit(serialId, assetName, group, pauseCoveredUIForm, isNewInstance, userData);
    group->AddUIForm(form);
    // Forms of equal sort order draw in sibling order: the newest on top.
    instance->GetTransform()->SetAsLastSibling();
    form->OnOpen(userData);
    group->Refresh();
    FirePooledEvent<OpenUIFormSuccessEventArgs>(this, [&](OpenUIFormSuccessEventArgs& e) {
        e.SerialId = serialId;
        e.Form = ref;
        e.Duration = duration;
        e.UserData = userData;
    });
}

// The id may stand for a load or for an open form, and loads are tried first. Once the entry is
// erased, the load's callback finds nothing and the form never opens.
void UIComponent::CloseUIForm(int serialId, std::any userData) {
    auto it = std::find_if(m_Loading.begin(), m_Loading.end(),
                           [serialId](const Loading& l) { return l.serialId == serialId; });
    if (it != m_Loading.end()) {
        Loading loading = std::move(*it);
        m_Loading.erase(it);
        // Reported as a failure with Cancelled set. The event carries the user data given to
        // OpenUIForm, not the one passed to this call.
        FireFailure(loading, Format("UI form '{0}' was closed while it was loading.", loading.assetName), true);
        return;
    }
    UIForm* form = GetUIForm(serialId);
    if (!form) throw FrameworkError(Format("Can not find UI form '{0}'.", serialId));
    CloseUIForm(form, std::move(userData));
}

void UIComponent::CloseUIForm(UIForm* form, std::any userData) {
    if (!form) throw FrameworkError("UI form is invalid.");
    UIGroup* group = form->GetUIGroup();
    if (!group || !group->Contains(form)) throw FrameworkError(Format("Can not find UI form '{0}'.", form->SerialId()));
    engine::Ref<UIForm> ref(form);
    // Removed before OnClose, so the group no longer contains the form while its closing code
    // runs; a nested CloseAllLoadedUIForms then passes it over and doesn't close it twice.
    group->RemoveUIForm(form);
    form->OnClose(false, userData);
    group->Refresh();
    FirePooledEvent<CloseUIFormCompleteEventArgs>(this, [&](CloseUIFormCompleteEventArgs& e) {
        e.SerialId = form->SerialId();
        e.UIFormAssetName = form->UIFormAssetName();
        e.UIGroupName = group->Name();
        e.UserData = std::move(userData);
    });
    // Recycling waits for Update because the call may come from the form's own code, which still
    // needs its object when this returns. A Ref is queued in case the object is destroyed before
    // that.
    m_RecycleQueue.push_back(ref);
}

void UIComponent::CloseAllLoadedUIForms(std::any userData) {
    // Walks a copy of the list, as each closing changes the groups. Closed forms are only queued
    // for recycling, so closing alone doesn't free the pointers still ahead in the copy.
    for (UIForm* form : GetAllLoadedUIForms()) {
        // A closing may close others (sub-forms); skip those already gone.
        if (form->GetUIGroup() && form->GetUIGroup()->Contains(form)) CloseUIForm(form, userData);
    }
}

void UIComponent::CloseAllLoadingUIForms() {
    // Works on a copy of the ids and checks each again, since a failure handler may have closed
    // further loads and CloseUIForm throws for an id it doesn't know.
    for (int serialId : GetAllLoadingUIFormSerialIds())
        if (IsLoadingUIForm(serialId)) CloseUIForm(serialId);
}

void UIComponent::Update() {
    if (!m_RecycleQueue.empty()) {
        // Swapped out so that a form closed from within OnRecycle lands in the fresh queue and is
        // handled at the next update.
        std::vector<engine::Ref<UIForm>> queue;
        queue.swap(m_RecycleQueue);
        ObjectPool<InstanceObject>* pool = InstancePool();
        for (auto& ref : queue) {
            UIForm* form = ref.Get();
            if (!form) continue;
            // Opened again before it was recycled: it is in use.
            if (form->GetUIGroup() && form->GetUIGroup()->Contains(form)) continue;
            form->OnRecycle();
            // The pool may not know the instance, for example when it was made while there was no
            // pool component; such an instance is destroyed.
            if (pool && pool->HasTarget(form->Handle()))
                pool->Unspawn(static_cast<const engine::Object*>(form->Handle()));
            else
                engine::GameObject::Destroy(form->Handle());
        }
    }
    if (m_Groups.empty()) return;
    const float elapsed = engine::Time::DeltaTime();
    const float real = engine::Time::UnscaledDeltaTime();
    // Indexed on purpose: an update may add a group, and growing the vector would invalidate the
    // iterators of a range loop. A group added this way is updated in the same pass.
    for (size_t i = 0; i < m_Groups.size(); ++i) m_Groups[i]->Update(elapsed, real);
}

void UIComponent::OnTeardown() {
    // Here OnClose gets true, where an ordinary closing passes false. No events are fired and
    // nothing is queued for recycling.
    for (auto& g : m_Groups)
        for (UIForm* form : g->GetAllUIForms()) form->OnClose(true, {});
    // A second pass, so every form has been closed before any loses its group. Detaching must come
    // before m_Groups is cleared, or the forms would keep pointers to deleted groups.
    for (auto& g : m_Groups)
        for (UIForm* form : g->GetAllUIForms()) form->DetachGroup();
    m_Groups.clear();
    m_Loading.clear();
    m_RecycleQueue.clear();
    // Asks the pool component directly, because InstancePool would create a missing pool just to
    // have it destroyed.
    if (ObjectPoolComponent* pools = ObjectPools()) pools->DestroyObjectPool<InstanceObject>(kInstancePoolName);
}

} // namespace framework
