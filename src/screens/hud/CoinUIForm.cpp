/*
 * Flies one coin from a start to a target, reports its arrival and closes its own form. OnOpen
 * resets the state, reads the bag, converts the two positions and then runs StartAnimation,
 * directly or after a delay sequence; the flight ends in Arrive and then in the close. Forms are
 * reused, so the deferred steps hold a Ref together with the opening's id and do nothing once
 * either no longer matches. KillFlight ends the tweens both at opening and at closing. The coins
 * share one cached animator.
 */
#include "screens/hud/CoinUIForm.h"

#include <any>
#include <exception>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/FrameworkLog.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "screens/hud/UITopbar.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"

namespace screens {

using framework::Log;

namespace {
// One static for all coins, so the search through the loaded forms is done once for a whole reward
// rather than once per coin.
engine::Ref<engine::Animator>& CachedCoinImageAnimator() {
    static engine::Ref<engine::Animator> s_CachedCoinImageAnimator;
    return s_CachedCoinImageAnimator;
}

// The pointer form of any_cast gives null instead of throwing when the data is empty or holds
// another type. The stored type must be exactly UIParams*; a pointer to const would not match.
shell::UIParams* AsParams(const std::any& userData) {
    if (const auto* p = std::any_cast<shell::UIParams*>(&userData)) return *p;
    return nullptr;
}
} // namespace

void CoinUIForm::OnInit(const std::any& userData) {
    shell::UIFormBase::OnInit(userData);
    engine::GameObject* g = GetGameObject();
    // The coin draws inside its group's canvas and lets every touch through.
    if (auto* raycaster = g->GetComponent<engine::GraphicRaycaster>()) engine::GameObject::DestroyImmediate(raycaster);
    if (auto* group = g->GetComponent<engine::CanvasGroup>()) engine::GameObject::DestroyImmediate(group);
    if (auto* canvas = g->GetComponent<engine::Canvas>()) engine::GameObject::DestroyImmediate(canvas);
    // The base must not go on holding the canvas destroyed just above.
    SetUICanvas(nullptr);
    if (engine::RectTransform* rect = g->GetRectTransform()) {
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        // Both anchors sit on one point, so this is the whole size and does not stretch with the
        // parent.
        rect->SetSizeDelta({50.f, 50.f});
    }
}

void CoinUIForm::OnOpen(const std::any& userData) {
    // The framework's own open step only: available and visible, none of the form base's.
    framework::UIFormLogic::OnOpen(userData);
    // The form base's opening is skipped, so the bag has to be stored here before Params() is read
    // below.
    SetParams(AsParams(userData));
    // Runs before m_Rect is bound again, so tweens left on the rectangle of the last opening are
    // ended too. The fields are reset before the checks below, so a coin that fails them keeps no
    // earlier callback.
    KillFlight();
    m_StartLocalPos = {};
    m_TargetLocalPos = {};
    m_CoinAmount = 0;
    m_MoveDuration = kDefaultMoveDuration;
    m_StartDelay = 0.f;
    m_OnReachTarget = nullptr;
    m_Arrived = false;

    engine::GameObject* g = GetGameObject();
    m_Rect = g->GetRectTransform();
    m_CoinImage = g->GetComponent<engine::Image>();
    shell::UIParams* bag = Params();
    if (!bag || !m_Rect || !m_CoinImage) {
        Log::Error("CoinUIForm: Invalid params or missing components. Closing immediately.");
        CloseNow();
        return;
    }
    bag->TryGet("StartLocalPos", m_StartLocalPos);
    bag->TryGet("TargetLocalPos", m_TargetLocalPos);
    int32_t amount = 0;
    if (bag->TryGet("CoinAmount", amount)) m_CoinAmount = amount;
    // Reused for both keys, and read only when TryGet succeeds, so a missing key leaves the
    // default in place.
    shell::VarFloat seconds;
    if (bag->TryGet("MoveDuration", seconds)) m_MoveDuration = seconds;
    if (bag->TryGet("StartDelay", seconds)) m_StartDelay = seconds;
    shell::VarObject callback;
    // A callback stored under any other function type is ignored: the coin still flies, but calls
    // nothing back.
    if (bag->TryGet("OnReachTarget", callback))
        if (const auto* fn = std::any_cast<std::function<void(int)>>(&callback)) m_OnReachTarget = *fn;

    m_CoinImage->SetRaycastTarget(false);
    engine::Canvas* root = shell::fw::RootCanvas();
    engine::Transform* parent = g->GetTransform()->GetParent();
    engine::Canvas* enclosing = parent ? parent->GetGameObject()->GetComponentInParent<engine::Canvas>() : nullptr;
    // The positions come in the root canvas's space, while the coin is placed under its group's
    // canvas. Each point goes to world space and back into the enclosing canvas. If that canvas is
    // shifted by (100, 0) in the root with equal scale and rotation, (300, 50) becomes (200, 50).
    if (root && enclosing && root != enclosing) {
        engine::Transform* from = root->GetTransform();
        engine::Transform* to = enclosing->GetTransform();
        auto convert = [&](engine::Vector2 p) {
            engine::Vector3 local = to->InverseTransformPoint(from->TransformPoint({p.x, p.y, 0.f}));
            return engine::Vector2{local.x, local.y};
        };
        m_StartLocalPos = convert(m_StartLocalPos);
        m_TargetLocalPos = convert(m_TargetLocalPos);
    }
    m_Rect->SetLocalPosition({m_StartLocalPos.x, m_StartLocalPos.y, 0.f});
    // Scale 0 keeps the coin unseen through its start delay and is where the growth starts from.
    m_Rect->SetLocalScale({0.f, 0.f, 0.f});
    if (m_StartDelay > 0.f) {
        engine::Ref<CoinUIForm> self(this);
        // Taken now, because by the time the delay ends this object may serve another opening
        // under a new id.
        const int opening = Id();
        auto delay = kit::Tweens::NewSequence();
        delay->AppendInterval(m_StartDelay).AppendCallback([self, opening] {
            if (CoinUIForm* coin = self.Get(); coin && coin->Id() == opening) coin->StartAnimation();
        });
        delay->SetUpdate(true);
        m_Delay = delay;
    } else {
        StartAnimation();
    }
}

void CoinUIForm::StartAnimation() {
    engine::RectTransform* rect = m_Rect.Get();
    if (!rect) return;
    engine::Ref<CoinUIForm> self(this);
    const int opening = Id();
    auto flight = kit::Tweens::NewSequence();
    auto grow = kit::TweenScale(rect, 1.f, kGrowSeconds);
    grow->SetEase(kit::Ease::OutBack);
    auto move = kit::TweenLocalMove(rect, {m_TargetLocalPos.x, m_TargetLocalPos.y, 0.f}, m_MoveDuration);
    move->SetEase(kit::Ease::InOutQuad);
    flight->Append(grow).Append(move);
    // Arrival is the last step inside the sequence and the close waits for its completion, so the
    // callback has run before the form goes.
    flight->AppendCallback([self, opening] {
        if (CoinUIForm* coin = self.Get(); coin && coin->Id() == opening) coin->Arrive(opening);
    });
    flight->SetUpdate(true);
    flight->OnComplete([self, opening] {
        framework::UIComponent* ui = shell::fw::UI();
        CoinUIForm* coin = self.Get();
        // The arrival callback may already have closed this form, so its id is looked up again
        // before closing.
        if (!coin || !ui || coin->Id() != opening || !ui->HasUIForm(opening)) return;
        ui->CloseUIForm(opening);
    });
    m_Flight = flight;
}

void CoinUIForm::Arrive(int opening) {
    if (m_Arrived) return;
    // Set before anything is called, so a callback that leads back here finds the arrival already
    // done.
    m_Arrived = true;
    try {
        TriggerGetCoinAnimation();
        // Moved into a local first: the callback may close this coin, and OnClose clears the
        // member while the function is still running.
        if (std::function<void(int)> reach = std::exchange(m_OnReachTarget, nullptr)) reach(m_CoinAmount);
        // If the callback closed the coin and the object was opened again, hiding it would hide
        // the new coin.
        if (Id() == opening) GetGameObject()->SetActive(false);
    } catch (const std::exception& e) {
        // An exception skips the hiding above but goes no further, so the sequence can still
        // complete and close the form.
        Log::Error("CoinUIForm: Error in animation callback: {0}", e.what());
    }
}

void CoinUIForm::TriggerGetCoinAnimation() {
    engine::Ref<engine::Animator>& cached = CachedCoinImageAnimator();
    if (engine::Animator* animator = cached.Get()) {
        animator->SetTrigger("GetCoin");
        return;
    }
    cached.Reset();
    framework::UIComponent* ui = shell::fw::UI();
    if (!ui) return;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms()) {
        engine::GameObject* handle = form->Handle();
        if (!handle) continue;
        std::string name = handle->GetName();
        // Instances carry the suffix of seven characters: "Topbar(Clone)" becomes "Topbar".
        if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at, 7);
        auto* topbar = dynamic_cast<UITopbar*>(form->Logic());
        if (name != "Topbar" || !topbar) continue;
        if (engine::GameObject* coin = topbar->CoinImage())
            if (auto* animator = coin->GetComponent<engine::Animator>()) {
                cached = animator;
                animator->SetTrigger("GetCoin");
            }
        // The search ends at the first top bar even if it has no animator; the cache then stays
        // empty and the next call searches again.
        return;
    }
}

void CoinUIForm::ClearAnimatorCache() {
    CachedCoinImageAnimator().Reset();
}

void CoinUIForm::CloseNow() {
    framework::UIComponent* ui = shell::fw::UI();
    const int opening = Id();
    // An opening that is still loading counts too, since a coin can give up from within OnOpen.
    if (ui && opening != 0 && (ui->HasUIForm(opening) || ui->IsLoadingUIForm(opening))) ui->CloseUIForm(opening);
}

void CoinUIForm::KillFlight() {
    for (kit::TweenPtr* t : {&m_Delay, &m_Flight}) {
        if (*t) (*t)->Kill();
        t->reset();
    }
    // Also ends tweens that target the rectangle without belonging to the two sequences.
    if (engine::RectTransform* rect = m_Rect.Get()) kit::Tweens::Kill(rect);
}

void CoinUIForm::OnClose(bool isShutdown, const std::any& userData) {
    // Comes before the base's closing, so no tween step can reach a coin that is being put away.
    KillFlight();
    m_OnReachTarget = nullptr;
    shell::UIFormBase::OnClose(isShutdown, userData);
}

} // namespace screens
