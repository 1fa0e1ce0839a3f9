#pragma once
// The base of every form of the game, on the framework's form logic.
//
// [Opening] OnOpen takes the opening's UIParams (the user data; UIExtension::OpenUIForm always
// gives one with both optionals set), puts the form's own canvas on the bag's sort order, makes
// the form untouchable, takes the Escape permission, clears the closing flag, starts the open
// animation and runs the bag's open callback. The animation's end (OnOpenAnimationComplete)
// makes the form touchable; a form without one is touchable at once. An opening without a bag,
// or with an optional unset, is logged as a warning and opens with sort order 0 and no Escape.
//
// [Closing] OnClickClose (close buttons, Escape): nothing while closing; else the click sound
// and UIExtension::Close, which calls CloseWithAnimation on an open form. CloseWithAnimation:
// nothing while closing; else closing, untouchable, the open animation stopped where it is,
// the close animation, and at its end the framework closes the form (when it still has it).
// OnOpenAnimationComplete does nothing while closing, so a form closed during its opening
// never becomes touchable again. OnClose (the framework's close) runs the bag's close callback
// and closes the sub-forms, unless the UI component shuts down; it always hands the bag back to
// the reference pool and gives back every pooled list row.
//
//   open / close animation   Tween type                         Animation type
//   open                     m_OpenAnimation played forward     clip m_OpenAnimationName forward
//   close                    m_CloseAnimation forward, else     clip m_CloseAnimationName forward,
//                            m_OpenAnimation reversed when      else the open clip backward when
//                            m_ReverseOpenAnimAsClose           m_ReverseOpenAnimAsClose
//   nothing to play          the end runs at once               the end runs at once
//
// [Escape] Each frame, when Escape (the phone's Back) went down, the opening allows Escape and
// UIExtension::GetTopUIFormId names this form, OnClickClose runs. One press closes one form:
// a form closed at once by it does not hand the same press to the form below.
//
// [Sub-forms] OpenSubUIForm(view, order, bag): a negative order is the number opened so far;
// the sub-form's sort order is this form's + order + 1 (unset, so the table decides, while this
// form's is unset); it is marked IsSubUIForm and its serial id is kept (-1 too). They close
// with this form, last first, at once; CloseSubUIForm also cancels one still loading.
//
// [Rows] SpawnItem<T>(template, root, 5 s, 50, 50 s) takes a free row from this form's pool for
// the template (named "{form object id}.{template id}", retuned to the values given) or makes
// one under root. The pools are given back at each close and destroyed with the form's object.
//
// [Binding] BindFields names the form's var... fields; they are bound from the prefab's
// "_fields" when the form initialises and a missing one is logged then (FieldBinding.h).
// Prefab fields of the form base: "_fields", "m_UIAnimationType" ("Tween" / "Animation"),
// "m_OpenAnimation", "m_CloseAnimation" (refs to TweenSequence components),
// "m_ReverseOpenAnimAsClose", "m_OpenAnimationName", "m_CloseAnimationName", and
// "buttonClicks" ([{"button": ref, "id": text}]: the button's clicks go to ClickUIButton with
// that id, or with the button when there is none) and "closeButtons" ([ref]: to OnClickClose).
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/FieldBinding.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/ui/UIFormLogic.h"
#include "kit/tween/Tween.h"
#include "shell/ui/UIItemObject.h"
#include "shell/ui/UIViews.h"

namespace engine {
class Animation;
class Button;
class Canvas;
class CanvasGroup;
} // namespace engine

namespace shell {

class TweenSequence;
class UIParams;

enum class UIFormAnimationType : int32_t { Tween = 0, Animation = 1 };

class UIFormBase : public framework::UIFormLogic {
public:
    UIFormBase() = default;
    UIFormBase(const UIFormBase& other);

    // --- Editor data ---
    UIFormAnimationType m_UIAnimationType = UIFormAnimationType::Tween;
    engine::Ref<TweenSequence> m_OpenAnimation;
    engine::Ref<TweenSequence> m_CloseAnimation;
    bool m_ReverseOpenAnimAsClose = true;
    std::string m_OpenAnimationName;
    std::string m_CloseAnimationName;

    // --- Properties ---
    // The bag of the current opening; nullptr when there is none (also once closed).
    UIParams* Params() const { return m_Params; }
    void SetParams(UIParams* params) { m_Params = params; }
    // The own canvas's sorting order; the order of the last opening once the canvas is gone.
    int32_t SortOrder() const;
    // The framework serial id of the current opening; 0 before the first.
    int Id() const;
    bool Interactable() const;
    void SetInteractable(bool interactable);
    engine::Canvas* UICanvas() const;
    void SetUICanvas(engine::Canvas* canvas);
    const std::vector<engine::SerializeFieldData>& SerializeFieldArr() const { return m_Fields; }
    void SetSerializeFieldArr(std::vector<engine::SerializeFieldData> fields) { m_Fields = std::move(fields); }
    bool IsClosing() const { return m_IsClosing; }
    bool IsOnEscape() const { return m_IsOnEscape; }
    const std::vector<int>& SubUIForms() const { return m_SubUIForms; }

    // --- Framework hooks ---
    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    // --- The form's own hooks ---
    virtual void InitLocalization();
    virtual void OnClickClose();
    virtual void OnButtonClick(const void* sender, std::string_view buttonId);
    virtual void OnButtonClick(const void* sender, engine::Button* button) {}
    virtual void OnOpenAnimationComplete();
    virtual void OnCloseAnimationComplete();

    void CloseWithAnimation();
    // Targets of buttons: the click sound, then the matching OnButtonClick with this form as sender.
    void ClickUIButton(engine::Button* button);
    void ClickUIButton(std::string_view buttonId);

    // --- Sub-forms ---
    int OpenSubUIForm(UIViews viewId, int subUiOrder = -1, UIParams* params = nullptr);
    void CloseSubUIForm(int serialId);
    void CloseAllSubUIForms();

    // --- Rows ---
    template <class T>
    T* SpawnItem(engine::GameObject* itemTemplate, engine::Transform* instanceRoot, float autoReleaseInterval = 5.f,
                 int capacity = 50, float expireTime = 50.f);
    template <class T> void UnspawnItem(engine::GameObject* itemTemplate, T* item) {
        UnspawnItem<T>(itemTemplate, item ? item->gameObject.Get() : nullptr);
    }
    template <class T> void UnspawnItem(engine::GameObject* itemTemplate, engine::GameObject* instance);
    template <class T> void UnspawnAllItem(engine::GameObject* itemTemplate);
    void UnspawnAllItemObjects();
    void DestroyAllItemPool();
    std::string GetItemPoolId(const engine::GameObject* itemTemplate) const;

    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

protected:
    // Binds the form's var... fields; the base binds none.
    virtual void BindFields(engine::FieldBinder& binder) {}

private:
    struct ButtonBinding {
        engine::Ref<engine::Button> button;
        std::string id;
        bool close = false;
    };
    void PlayOpenAnimation();
    void PlayCloseAnimation();
    // Plays a sequence and runs the end once it completes; false when there was nothing to play.
    bool PlaySequence(TweenSequence* sequence, bool reversed, kit::TweenPtr& slot, std::function<void()> end);
    void StopAnimations();
    void HookButtons();
    static framework::ObjectPoolComponent* Pools();

    std::vector<engine::SerializeFieldData> m_Fields;
    std::vector<ButtonBinding> m_Buttons;
    engine::Ref<engine::Animation> m_UIAnimation;
    UIParams* m_Params = nullptr;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Canvas> m_UICanvas;
    bool m_IsOnEscape = false;
    bool m_IsClosing = false;
    int32_t m_LastSortOrder = 0;
    std::vector<std::pair<std::type_index, std::string>> m_ItemPools;
    std::vector<int> m_SubUIForms;
    kit::TweenPtr m_OpenTween;
    kit::TweenPtr m_CloseTween;
};

// ---------------------------------------------------------------------------------------
template <class T>
T* UIFormBase::SpawnItem(engine::GameObject* itemTemplate, engine::Transform* instanceRoot, float autoReleaseInterval,
                         int capacity, float expireTime) {
    framework::ObjectPoolComponent* pools = Pools();
    if (!pools || !itemTemplate) return nullptr;
    const std::string name = GetItemPoolId(itemTemplate);
    framework::ObjectPool<T>* pool = pools->GetObjectPool<T>(name);
    if (pool) {
        pool->SetAutoReleaseInterval(autoReleaseInterval);
        pool->SetCapacity(capacity);
        pool->SetExpireTime(expireTime);
    } else {
        pool = pools->CreateSingleSpawnObjectPool<T>(name, autoReleaseInterval, capacity, expireTime, 0);
        m_ItemPools.emplace_back(typeid(T), name);
    }
    if (T* entry = pool->Spawn()) return entry;
    engine::GameObject* instance = engine::GameObject::Instantiate(*itemTemplate, instanceRoot);
    T* entry = UIItemObject::Create<T>(instance);
    pool->Register(entry, true);
    return entry;
}

template <class T> void UIFormBase::UnspawnItem(engine::GameObject* itemTemplate, engine::GameObject* instance) {
    framework::ObjectPoolComponent* pools = Pools();
    if (!pools || !itemTemplate || !instance) return;
    if (auto* pool = pools->GetObjectPool<T>(GetItemPoolId(itemTemplate)))
        pool->Unspawn(static_cast<const engine::Object*>(instance));
}

template <class T> void UIFormBase::UnspawnAllItem(engine::GameObject* itemTemplate) {
    framework::ObjectPoolComponent* pools = Pools();
    if (!pools || !itemTemplate) return;
    if (auto* pool = pools->GetObjectPool<T>(GetItemPoolId(itemTemplate))) {
        pool->ReleaseAllUnused();
        pool->UnspawnAll();
    }
}

} // namespace shell
