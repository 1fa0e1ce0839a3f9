/*
 * Carries a form from its prefab data through repeated openings of one instance. Deserialize and
 * OnCloned fill the bindings and references, OnInit uses them up, and OnOpen, OnUpdate and OnClose
 * work on the bag of the current opening. Closing takes two passes: CloseWithAnimation locks the
 * form and plays, and the end of that animation asks the UI component to close the serial id,
 * which brings OnClose and its cleanup. m_IsClosing ties the passes together, from the first one
 * until the next OnOpen. Animation ends and button listeners hold references to the form rather
 * than raw pointers, because they may fire after it is gone.
 */
#include "shell/ui/UIFormBase.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/FrameworkLog.h"
#include "framework/ui/UIComponent.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/LocalizedTexts.h"
#include "shell/ui/UIExtension.h"
#include "shell/view/AnimationExtension.h"
#include "shell/view/TweenSequence.h"

namespace shell {

namespace {
// The pointer form of any_cast gives null on a mismatch instead of throwing. The stored type must
// be exactly UIParams*: an empty any or a const UIParams* counts as no bag.
UIParams* AsParams(const std::any& userData) {
    if (const auto* p = std::any_cast<UIParams*>(&userData)) return *p;
    return nullptr;
}

bool IsBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The tests run left to right, so a null component or a blank name is settled before GetClip is
// called.
bool HasClip(engine::Animation* animation, const std::string& name) {
    return animation && !IsBlank(name) && animation->GetClip(name) != nullptr;
}

// The frame in which an Escape press was spent on a form, and the UI component it was spent in.
struct EscapeSpent {
    // Kept beside the frame so that a press spent in one UI component does not block a form of
    // another in the same frame.
    engine::ObjectId ui = engine::kNullObjectId;
    int64_t frame = -1;
} g_EscapeSpent;
} // namespace

// Copies editor data only. The bag, tweens, sub-forms and pools start empty, or two forms would
// release one bag and destroy each other's pools. The copied references still name the source's
// objects until OnCloned remaps them.
UIFormBase::UIFormBase(const UIFormBase& o)
    : framework::UIFormLogic(o), m_UIAnimationType(o.m_UIAnimationType), m_OpenAnimation(o.m_OpenAnimation),
      m_CloseAnimation(o.m_CloseAnimation), m_ReverseOpenAnimAsClose(o.m_ReverseOpenAnimAsClose),
      m_OpenAnimationName(o.m_OpenAnimationName), m_CloseAnimationName(o.m_CloseAnimationName), m_Fields(o.m_Fields),
      m_Buttons(o.m_Buttons) {}

framework::ObjectPoolComponent* UIFormBase::Pools() {
    return fw::ObjectPool();
}

// ---- properties -------------------------------------------------------------------------
int32_t UIFormBase::SortOrder() const {
    if (engine::Canvas* c = m_UICanvas.Get()) return c->GetSortingOrder();
    return m_LastSortOrder;
}

int UIFormBase::Id() const {
    framework::UIForm* form = GetUIForm();
    return form ? form->SerialId() : 0;
}

bool UIFormBase::Interactable() const {
    engine::CanvasGroup* g = m_CanvasGroup.Get();
    return g && g->GetInteractable();
}

void UIFormBase::SetInteractable(bool interactable) {
    if (engine::CanvasGroup* g = m_CanvasGroup.Get()) g->SetInteractable(interactable);
}

engine::Canvas* UIFormBase::UICanvas() const {
    return m_UICanvas.Get();
}

void UIFormBase::SetUICanvas(engine::Canvas* canvas) {
    m_UICanvas = canvas;
}

// ---- framework hooks --------------------------------------------------------------------
void UIFormBase::OnInit(const std::any& userData) {
    framework::UIFormLogic::OnInit(userData);
    engine::GameObject* g = GetGameObject();
    {
        // The binder is built on m_Fields, so this block ends its life before the list is cleared.
        engine::FieldBinder binder(m_Fields, GetName());
        BindFields(binder);
        binder.Report();
    }
    // The binding list is editor data; a form instance is built from its prefab, never cloned.
    m_Fields.clear();
    // Set here already so that a derived OnInit can read Params() after calling the base. OnOpen
    // reads its user data again, as each opening brings its own bag.
    m_Params = AsParams(userData);
    m_UICanvas = g->GetOrAddComponent<engine::Canvas>();
    m_CanvasGroup = g->GetOrAddComponent<engine::CanvasGroup>();
    if (engine::RectTransform* rect = g->GetRectTransform()) {
        // Anchors on opposite corners with a zero size delta give the form its parent's size: 1920
        // x 1080 in a group of 1920 x 1080.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({0, 0});
        rect->SetLocalPosition({0, 0, 0});
    } else {
        framework::Log::Warning("UI form '{0}' has no rectangle and can not be stretched over its group.", GetName());
    }
    g->GetOrAddComponent<engine::GraphicRaycaster>();
    // Fetched, not added: without the component HasClip answers false and the form opens and
    // closes with no animation.
    if (m_UIAnimationType == UIFormAnimationType::Animation) m_UIAnimation = g->GetComponent<engine::Animation>();
    // Nothing removes these listeners, so they are added here and not in OnOpen; otherwise the
    // third opening would answer one click three times.
    HookButtons();
    InitLocalization();
}

void UIFormBase::OnOpen(const std::any& userData) {
    framework::UIFormLogic::OnOpen(userData);
    m_Params = AsParams(userData);
    int32_t sortOrder = 0;
    bool escape = false;
    // Only a value that is unset falls back. A bag with sort order 7 but no Escape permission
    // still opens at 7, with Escape ignored and the warning logged.
    if (m_Params && m_Params->SortOrder && m_Params->AllowEscapeClose) {
        sortOrder = *m_Params->SortOrder;
        escape = *m_Params->AllowEscapeClose;
    } else {
        // Forms open through UIExtension, which always fills both; anything else gets safe values.
        if (m_Params && m_Params->SortOrder) sortOrder = *m_Params->SortOrder;
        if (m_Params && m_Params->AllowEscapeClose) escape = *m_Params->AllowEscapeClose;
        framework::Log::Warning("UI form '{0}' opened without {1}; it opens with sort order {2} and Escape {3}.",
                                GetName(), m_Params ? "its sort order or Escape permission" : "UIParams", sortOrder,
                                escape ? "allowed" : "ignored");
    }
    m_LastSortOrder = sortOrder;
    if (engine::Canvas* c = m_UICanvas.Get()) {
        c->SetOverrideSorting(true);
        c->SetSortingOrder(sortOrder);
    }
    // The lock and the cleared closing flag must come before PlayOpenAnimation. With nothing to
    // play, the end runs inside that call: locking afterwards would leave the form untouchable,
    // and a flag left from the last closing would make the end return early.
    SetInteractable(false);
    m_IsOnEscape = escape;
    m_IsClosing = false;
    PlayOpenAnimation();
    // Runs last, so the callback sees the form with its order set, and already touchable when
    // there was no animation.
    if (m_Params && m_Params->OpenCallback) m_Params->OpenCallback(this);
}

// The close callback and the sub-forms come first, while m_Params is still set. The bag is then
// detached before its release, so Params() never hands out a bag that is back in the pool, and a
// repeated OnClose finds none to release. The IsInUse test skips a bag that was already given
// back.
void UIFormBase::OnClose(bool isShutdown, const std::any& userData) {
    // The animations of this opening end with it, whoever closed the form.
    StopAnimations();
    if (!isShutdown) {
        if (m_Params && m_Params->CloseCallback) m_Params->CloseCallback(this);
        CloseAllSubUIForms();
    }
    // The bag goes back to the pool also when everything shuts down (nothing else would free
    // it); only the callback and the sub-forms, which reach into the rest of the game, are
    // skipped then.
    if (UIParams* bag = std::exchange(m_Params, nullptr); bag && framework::ReferencePool::IsInUse(bag))
        framework::ReferencePool::Release(bag);
    UnspawnAllItemObjects();
    framework::UIFormLogic::OnClose(isShutdown, userData);
}

void UIFormBase::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    framework::UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_IsOnEscape || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    framework::UIComponent* ui = fw::UI();
    const int64_t frame = engine::Time::FrameCount();
    const engine::ObjectId uiId = ui ? ui->GetInstanceId() : engine::kNullObjectId;
    // Say form 8 lies above form 5 and Escape goes down in frame 100. Form 8 closes at once, which
    // makes form 5 the top one; if form 5 updates later in frame 100, the mark stops it here. A
    // new press in frame 130 passes.
    if (g_EscapeSpent.frame == frame && g_EscapeSpent.ui == uiId) return; // spent on a form above this one
    if (UIExtension::GetTopUIFormId(ui) != Id()) return;
    // Marked before the close, which may change the top form immediately. The press is also spent
    // when OnClickClose does nothing because this form is still playing its close animation.
    g_EscapeSpent = {uiId, frame};
    OnClickClose();
}

// ---- own hooks --------------------------------------------------------------------------
void UIFormBase::InitLocalization() {
    FillLocalizedTexts(GetGameObject());
}

void UIFormBase::OnClickClose() {
    // CloseWithAnimation has the same test; this one also keeps repeated clicks from playing the
    // sound again.
    if (m_IsClosing) return;
    UIExtension::PlayUISound(MusicNames::UI_Water);
    UIExtension::Close(fw::UI(), this);
}

void UIFormBase::OnButtonClick(const void* sender, std::string_view buttonId) {
    // An override that does not call the base cuts off the bag's ButtonClickCallback.
    if (m_Params && m_Params->ButtonClickCallback) m_Params->ButtonClickCallback(sender, buttonId);
}

// Leads to the overload taking a button, whose base body is empty, so ButtonClickCallback is not
// told of buttons without an id.
void UIFormBase::ClickUIButton(engine::Button* button) {
    UIExtension::PlayUISound(MusicNames::UI_Water);
    OnButtonClick(this, button);
}

void UIFormBase::ClickUIButton(std::string_view buttonId) {
    UIExtension::PlayUISound(MusicNames::UI_Water);
    OnButtonClick(this, buttonId);
}

void UIFormBase::OnOpenAnimationComplete() {
    m_OpenTween.reset();
    // A closing that began during the opening keeps the form untouchable.
    if (m_IsClosing) return;
    SetInteractable(true);
}

void UIFormBase::OnCloseAnimationComplete() {
    // Dropped before CloseUIForm, so that StopAnimations in OnClose does not kill this tween from
    // within its own completion.
    m_CloseTween.reset();
    framework::UIForm* form = GetUIForm();
    const int id = Id();
    framework::UIComponent* ui = fw::UI();
    if (!form || id == 0 || !ui || ui->GetUIForm(id) != form) return; // closed by other means meanwhile
    ui->CloseUIForm(id);
}

void UIFormBase::CloseWithAnimation() {
    if (m_IsClosing) return;
    // Set before PlayCloseAnimation, which may finish the closing within the call. Only OnOpen
    // clears it.
    m_IsClosing = true;
    SetInteractable(false);
    // The opening stops where it is: it must not finish over the closing.
    if (m_OpenTween) {
        m_OpenTween->Kill();
        m_OpenTween.reset();
    }
    PlayCloseAnimation();
}

// ---- animations -------------------------------------------------------------------------
bool UIFormBase::PlaySequence(TweenSequence* sequence, bool reversed, kit::TweenPtr& slot, std::function<void()> end) {
    // False means that the end has not been run, so the caller may try another sequence or must
    // run it itself. On true the completion runs it.
    if (!sequence) return false;
    kit::SequencePtr played = reversed ? sequence->PlayTweenReversed() : sequence->PlayTween();
    if (!played) return false;
    // The sequence's own completion listeners still run, then the form's.
    EventList listeners = sequence->m_OnComplete;
    // The lambda owns copies, so the loop does not depend on the component still existing or on
    // its list staying unchanged. A sequence played in reverse calls the same listeners, so those
    // of the open sequence run again when it serves as the closing.
    played->OnComplete([listeners, end] {
        for (auto& f : listeners)
            if (f) f();
        end();
    });
    slot = played;
    return true;
}

void UIFormBase::PlayOpenAnimation() {
    engine::Ref<UIFormBase> self(this);
    // Tells openings of one instance apart. If opening 12 was closed and the form reopened as 15,
    // a late end from 12 finds Id() to be 15 and does nothing.
    const int opening = Id();
    auto end = [self, opening] {
        if (UIFormBase* f = self.Get(); f && f->Id() == opening) f->OnOpenAnimationComplete();
    };
    if (m_UIAnimationType == UIFormAnimationType::Animation) {
        engine::Animation* animation = m_UIAnimation.Get();
        if (HasClip(animation, m_OpenAnimationName)) {
            m_OpenTween = AnimationExtension::PlayForward(animation, m_OpenAnimationName, end);
            if (m_OpenTween) return;
        }
        // Reached without a usable clip or when no tween came back; skipping it would leave the
        // form locked.
        end();
        return;
    }
    if (!PlaySequence(m_OpenAnimation.Get(), false, m_OpenTween, end)) end();
}

void UIFormBase::PlayCloseAnimation() {
    engine::Ref<UIFormBase> self(this);
    const int opening = Id();
    auto end = [self, opening] {
        if (UIFormBase* f = self.Get(); f && f->Id() == opening) f->OnCloseAnimationComplete();
    };
    // The open clip stands in only when the close clip is missing. If the close clip exists but
    // gives no tween, the end runs at once, whereas the sequences below go on to the reversed open
    // one.
    if (m_UIAnimationType == UIFormAnimationType::Animation) {
        engine::Animation* animation = m_UIAnimation.Get();
        if (HasClip(animation, m_CloseAnimationName))
            m_CloseTween = AnimationExtension::PlayForward(animation, m_CloseAnimationName, end);
        else if (m_ReverseOpenAnimAsClose && HasClip(animation, m_OpenAnimationName))
            m_CloseTween = AnimationExtension::PlayBackward(animation, m_OpenAnimationName, end);
        if (!m_CloseTween) end();
        return;
    }
    if (PlaySequence(m_CloseAnimation.Get(), false, m_CloseTween, end)) return;
    if (m_ReverseOpenAnimAsClose && PlaySequence(m_OpenAnimation.Get(), true, m_CloseTween, end)) return;
    end();
}

void UIFormBase::StopAnimations() {
    for (kit::TweenPtr* t : {&m_OpenTween, &m_CloseTween}) {
        if (*t) (*t)->Kill();
        t->reset();
    }
}

// ---- sub-forms --------------------------------------------------------------------------
int UIFormBase::OpenSubUIForm(UIViews viewId, int subUiOrder, UIParams* params) {
    if (!params) params = UIParams::Create();
    // Counts the ids still listed. With this form at 10 and two ids listed, a negative order
    // becomes 2 and the sort order 10 + 2 + 1 = 13; an explicit 0 gives 11.
    if (subUiOrder < 0) subUiOrder = static_cast<int>(m_SubUIForms.size());
    // Either branch overwrites a SortOrder the caller put into the bag.
    if (m_Params && m_Params->SortOrder)
        params->SortOrder = *m_Params->SortOrder + subUiOrder + 1;
    else
        params->SortOrder.reset();
    params->IsSubUIForm = true;
    const int id = UIExtension::OpenUIForm(fw::UI(), viewId, params);
    m_SubUIForms.push_back(id);
    return id;
}

void UIFormBase::CloseSubUIForm(int serialId) {
    auto it = std::find(m_SubUIForms.begin(), m_SubUIForms.end(), serialId);
    if (it == m_SubUIForms.end()) return;
    // Erased before anything else: CloseAllSubUIForms loops until the list is empty and would
    // never end if a missing UI component left the id in place. Closing may also run callbacks
    // that change the list and invalidate the iterator.
    m_SubUIForms.erase(it);
    framework::UIComponent* ui = fw::UI();
    // At once, without an animation; one still loading is cancelled so it never opens orphaned.
    if (ui && (ui->HasUIForm(serialId) || ui->IsLoadingUIForm(serialId))) ui->CloseUIForm(serialId);
}

void UIFormBase::CloseAllSubUIForms() {
    while (!m_SubUIForms.empty()) CloseSubUIForm(m_SubUIForms.back());
}

// ---- rows -------------------------------------------------------------------------------
std::string UIFormBase::GetItemPoolId(const engine::GameObject* itemTemplate) const {
    // The object id gives each instance of a form its own pools. The dot keeps the pairs distinct:
    // 12 and 34 give "12.34", 1 and 234 give "1.234".
    return std::to_string(GetGameObject()->GetInstanceId()) + "." +
           std::to_string(itemTemplate ? itemTemplate->GetInstanceId() : 0);
}

void UIFormBase::UnspawnAllItemObjects() {
    framework::ObjectPoolComponent* pools = Pools();
    if (!pools) return;
    for (const auto& [type, name] : m_ItemPools) {
        framework::ObjectPoolBase* pool = pools->GetObjectPool(type, name);
        if (!pool) continue;
        // Rows left free from an earlier opening go; the ones of this opening wait for the next.
        pool->ReleaseAllUnused();
        pool->UnspawnAll();
    }
}

void UIFormBase::DestroyAllItemPool() {
    framework::ObjectPoolComponent* pools = Pools();
    if (pools)
        for (const auto& [type, name] : m_ItemPools) pools->DestroyObjectPool(pools->GetObjectPool(type, name));
    m_ItemPools.clear();
}

void UIFormBase::OnDestroy() {
    // The pool names contain this object's id, so no other form would ever pick up the rows left
    // in them.
    DestroyAllItemPool();
}

// ---- prefab -----------------------------------------------------------------------------
void UIFormBase::HookButtons() {
    engine::Ref<UIFormBase> self(this);
    for (const ButtonBinding& b : m_Buttons) {
        engine::Button* button = b.button.Get();
        if (!button) continue;
        engine::Ref<engine::Button> ref(button);
        // The close flag wins over an id, and the id over the bare button, so each binding adds
        // one listener.
        if (b.close) {
            button->OnClick().AddListener([self] {
                if (UIFormBase* f = self.Get()) f->OnClickClose();
            });
        } else if (!b.id.empty()) {
            button->OnClick().AddListener([self, id = b.id] {
                if (UIFormBase* f = self.Get()) f->ClickUIButton(id);
            });
        } else {
            button->OnClick().AddListener([self, ref] {
                if (UIFormBase* f = self.Get()) f->ClickUIButton(ref.Get());
            });
        }
    }
}

void UIFormBase::Deserialize(const nlohmann::json& d, engine::PrefabContext& context) {
    m_Fields = engine::ReadSerializeFields(d, context);
    // Text or integer is accepted. "Animation" or 1 selects Animation, other text or integers
    // select Tween, and any other JSON type keeps the current value.
    if (auto it = d.find("m_UIAnimationType"); it != d.end()) {
        if (it->is_string())
            m_UIAnimationType =
                it->get<std::string>() == "Animation" ? UIFormAnimationType::Animation : UIFormAnimationType::Tween;
        else if (it->is_number_integer())
            m_UIAnimationType = it->get<int>() == 1 ? UIFormAnimationType::Animation : UIFormAnimationType::Tween;
    }
    if (auto it = d.find("m_OpenAnimation"); it != d.end())
        m_OpenAnimation = context.ResolveComponent<TweenSequence>(*it);
    if (auto it = d.find("m_CloseAnimation"); it != d.end())
        m_CloseAnimation = context.ResolveComponent<TweenSequence>(*it);
    // An absent key keeps the member's value, so reversing stays on unless the prefab turns it
    // off.
    m_ReverseOpenAnimAsClose = d.value("m_ReverseOpenAnimAsClose", m_ReverseOpenAnimAsClose);
    m_OpenAnimationName = d.value("m_OpenAnimationName", m_OpenAnimationName);
    m_CloseAnimationName = d.value("m_CloseAnimationName", m_CloseAnimationName);
    if (auto it = d.find("buttonClicks"); it != d.end() && it->is_array())
        for (const auto& b : *it) {
            if (!b.is_object() || !b.contains("button")) continue;
            // Appended, not replaced as m_Fields is, so reading the data twice would hook each
            // button twice. A missing id becomes empty, which HookButtons takes as a button
            // without one.
            m_Buttons.push_back(
                {context.ResolveComponent<engine::Button>(b["button"]), b.value("id", std::string()), false});
        }
    if (auto it = d.find("closeButtons"); it != d.end() && it->is_array())
        for (const auto& ref : *it) m_Buttons.push_back({context.ResolveComponent<engine::Button>(ref), {}, true});
}

// Has to run before OnInit, which clears m_Fields and hooks the buttons these references name.
void UIFormBase::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    engine::RemapSerializeFields(m_Fields, remap);
    auto remapRef = [&remap](auto& ref) {
        using Ref = std::decay_t<decltype(ref)>;
        using T = std::remove_pointer_t<decltype(ref.Get())>;
        // An unset reference is left alone. If the remapped id finds no object, or one of another
        // type, the cast gives null: HookButtons then skips the button, and a sequence counts as
        // absent.
        if (ref.Id()) ref = Ref(dynamic_cast<T*>(engine::Object::Find(remap(ref.Id()))));
    };
    remapRef(m_OpenAnimation);
    remapRef(m_CloseAnimation);
    for (ButtonBinding& b : m_Buttons) remapRef(b.button);
}

} // namespace shell
