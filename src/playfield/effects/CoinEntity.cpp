/*
 * Flies a coin picture across the UI in place of the entity's own sprite. OnShow reads the
 * parameters, converts both world points to canvas positions and builds one tween sequence;
 * Arrived is its midpoint, notifying the counter and the caller, and hiding the entity ends it.
 * OnHide undoes everything OnShow set up, so the entity can be shown again. Sequence callbacks
 * hold a reference rather than a raw pointer, because the coin may be gone when they fire.
 */
#include "playfield/effects/CoinEntity.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "playfield/camera/CameraController.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/Variable.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/view/WorldCamera.h"

namespace playfield {

namespace {
// The counter animator of the open top bar, found once while it stays.
engine::Animator* TopbarAnimator() {
    static engine::Ref<engine::Animator> cached;
    // An inactive animator is dropped as well as a destroyed one, so a reopened bar is searched
    // for again.
    if (engine::Animator* a = cached.Get(); a && a->GetGameObject()->ActiveInHierarchy()) return a;
    cached.Reset();
    framework::UIComponent* ui = shell::fw::UI();
    if (!ui) return nullptr;
    for (framework::UIForm* form : ui->GetAllLoadedUIForms()) {
        engine::GameObject* g = form->Handle();
        if (!g) continue;
        std::string name = g->GetName();
        // Instances made from a prefab carry this suffix, so "Topbar(Clone)" is compared as
        // "Topbar".
        if (auto at = name.find("(Clone)"); at != std::string::npos) name.erase(at);
        if (name != "Topbar") continue;
        cached = g->GetComponentInChildren<engine::Animator>();
        return cached.Get();
    }
    return nullptr;
}
} // namespace

engine::Canvas* CoinEntity::CoinCanvas() {
    engine::Canvas* root = shell::fw::RootCanvas();
    if (!root) return nullptr;
    // An existing child counts only if it carries a Canvas, and is then returned with its settings
    // untouched.
    if (engine::Transform* found = root->GetTransform()->Find(kCoinCanvas))
        if (auto* c = found->GetGameObject()->GetComponent<engine::Canvas>()) return c;
    auto* object =
        engine::GameObject::Create(kCoinCanvas, root->GetTransform(), engine::GameObject::TransformKind::Rect);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(32767);
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(CameraController::UICamera());
    canvas->SetPlaneDistance(root->GetPlaneDistance());
    engine::RectTransform* rect = object->GetRectTransform();
    // Anchors at opposite corners with no extra size make the rectangle match the root's and
    // follow its resizing.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    return canvas;
}

void CoinEntity::OnShow(const std::any& userData) {
    EntityBase::OnShow(userData);
    const shell::EntityParams* bag = Params();
    // Without parameters no flight is started, so nothing here hides the coin later.
    if (!bag) return;
    m_StartPos = bag->Get<engine::Vector3>("StartPos");
    m_TargetWorldPos = bag->Get<engine::Vector3>("TargetWorldPos");
    m_CoinAmount = bag->Get<int32_t>("CoinAmount", 0);
    m_MoveDuration = bag->Get<shell::VarFloat>("MoveDuration", shell::VarFloat(1.f)).Value;
    // Cleared first so that a callback from an earlier show can't fire for this one. The cast
    // below yields null unless the stored type matches exactly, and the coin then flies without a
    // callback.
    m_OnReachTarget = nullptr;
    shell::VarObject callback = bag->Get("OnReachTarget");
    if (auto* f = std::any_cast<std::function<void(int)>>(&callback)) m_OnReachTarget = *f;

    engine::Canvas* canvas = CoinCanvas();
    engine::Camera* world = shell::WorldCamera::Get();
    engine::Ref<CoinEntity> self(this);
    if (!canvas || !world) {
        // Nowhere to fly: the coins arrive at the next frame, once the show is over.
        m_Flight = kit::Tweens::NewSequence();
        // No image exists on this path, so Arrived hides the coin itself after notifying. Going
        // through a sequence keeps that out of OnShow.
        m_Flight->AppendCallback([self] {
            if (CoinEntity* coin = self.Get()) coin->Arrived();
        });
        m_Flight->SetUpdate(true);
        return;
    }
    m_Renderer = GetGameObject()->GetComponent<engine::SpriteRenderer>();
    auto* imageObject =
        engine::GameObject::Create("CoinImage", canvas->GetTransform(), engine::GameObject::TransformKind::Rect);
    auto* image = imageObject->AddComponent<engine::Image>();
    m_UIImage = image;
    // Without a sprite renderer the flight still runs, with an image that has no sprite assigned.
    if (engine::SpriteRenderer* r = m_Renderer.Get()) {
        image->SetSprite(r->GetSprite());
        image->SetNativeSize();
        // Hidden so the coin isn't seen twice, once on the table and once on the canvas.
        r->SetEnabled(false);
    }
    engine::RectTransform* rect = imageObject->GetRectTransform();
    const engine::Camera* uiCam = canvas->GetWorldCamera();
    // Two cameras are involved: the world camera projects the point to the screen, then the
    // canvas's camera maps that screen point into the canvas rectangle.
    auto local = [&](engine::Vector3 w) {
        engine::Vector2 p;
        const engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(world, w);
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas->GetGameObject()->GetRectTransform(),
                                                                         screen, uiCam, p);
        return p;
    };
    // Start and end are both converted once, during the show, so a world camera that moves later
    // doesn't bend the path.
    rect->SetAnchoredPosition(local(m_StartPos));
    m_Flight = kit::Tweens::NewSequence();
    auto move = kit::TweenAnchorPos(rect, local(m_TargetWorldPos), m_MoveDuration);
    move->SetEase(kit::Ease::InOutQuad);
    // With a MoveDuration of 1, Arrived runs at 1 s, the image is fully faded at 1.2 s and the
    // entity is hidden right after.
    m_Flight->Append(move)
        .AppendCallback([self] {
            if (CoinEntity* coin = self.Get()) coin->Arrived();
        })
        .Append(kit::TweenFade(image, 0.f, 0.2f))
        .AppendCallback([self] {
            if (CoinEntity* coin = self.Get()) shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), coin);
        });
    // Independent of the time scale, so the coin still arrives while the game is paused or slowed.
    m_Flight->SetUpdate(true);
}

void CoinEntity::Arrived() {
    if (engine::Animator* counter = TopbarAnimator()) counter->SetTrigger("GetCoin");
    // The callback is taken out of the member before it is called, so it runs at most once for
    // each show.
    if (auto cb = std::exchange(m_OnReachTarget, nullptr)) cb(m_CoinAmount);
    // With an image present the sequence still has the fade to play and hides the coin at its end.
    if (!m_UIImage) shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), this);
}

void CoinEntity::OnHide(bool isShutdown, const std::any& userData) {
    // Stopped before the image is destroyed, since its move and fade tweens act on that image. A
    // coin hidden in mid-flight never reports its arrival.
    if (m_Flight) m_Flight->Kill();
    m_Flight.reset();
    if (engine::SpriteRenderer* r = m_Renderer.Get()) r->SetEnabled(true);
    // The image lives under the coin canvas, not under this entity, so it has to be destroyed
    // explicitly.
    if (engine::Image* image = m_UIImage.Get()) engine::GameObject::Destroy(image->GetGameObject());
    m_UIImage = nullptr;
    m_OnReachTarget = nullptr;
    EntityBase::OnHide(isShutdown, userData);
}

} // namespace playfield
