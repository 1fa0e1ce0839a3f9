#include "playfield/entity/InteractiveEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/models/PlayerDataModel.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "playfield/PlayfieldSupport.h"
#include "shell/entity/EntityExtension.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "shell/view/WorldCamera.h"

namespace playfield {

engine::Collider2D* InteractiveEntity::GetCollider() const {
    return m_Collider.Get();
}

void InteractiveEntity::OnInit(const std::any& userData) {
    EntityBase::OnInit(userData);
    engine::Collider2D* collider = GetGameObject()->GetComponent<engine::Collider2D>();
    if (!collider) {
        auto* box = GetGameObject()->AddComponent<engine::BoxCollider2D>();
        box->SetIsTrigger(true);
        collider = box;
    }
    m_Collider = collider;
}

void InteractiveEntity::OnShow(const std::any& userData) {
    EntityBase::OnShow(userData);
    IsSelected = false;
    m_IsInteracted = false;
    const shell::EntityParams* bag = Params();
    SortingOrder = bag ? bag->Get<int32_t>(P_SortingOrder, 0) : 0;
    if (auto* renderer = GetGameObject()->GetComponent<engine::Renderer>()) renderer->SetSortingOrder(SortingOrder);
    engine::Vector3 preset;
    if (bag && bag->TryGet<engine::Vector3>(P_PresetRotation, preset))
        GetTransform()->SetEulerAngles(preset);
    else
        GetTransform()->SetEulerAngles({0, 0, RandomRange(0.f, 360.f)});
    PerformJumpAnimation();
}

void InteractiveEntity::OnHide(bool isShutdown, const std::any& userData) {
    EntityBase::OnHide(isShutdown, userData);
    kit::Tweens::Kill(GetTransform());
}

void InteractiveEntity::OnInteract() {
    if (m_IsInteracted) return;
    m_IsInteracted = true;
    Interact();
}

engine::Vector3 InteractiveEntity::JumpMidPoint(engine::Vector3 start, engine::Vector3 target, float tangent) {
    const engine::Vector3 delta = target - start;
    const float d = delta.Magnitude();
    const engine::Vector3 u = d <= 1e-5f ? engine::Vector3{} : delta / d;
    const float planar = std::sqrt(u.x * u.x + u.y * u.y);
    const engine::Vector3 p = planar <= 1e-5f ? engine::Vector3{} : engine::Vector3{-u.y, u.x, 0} / planar;
    const float h = d / 2.f;
    return start + u * h + p * (h * tangent);
}

std::shared_ptr<kit::Tween> InteractiveEntity::StartJump(float tangent) {
    const shell::EntityParams* bag = Params();
    engine::Vector3 target;
    if (!bag || !bag->TryGet<engine::Vector3>(P_JumpTargetPos, target)) return nullptr;
    engine::Transform* t = GetTransform();
    const engine::Vector3 start = t->GetPosition();
    auto path = kit::TweenPath(t, {start, JumpMidPoint(start, target, tangent), target}, kJumpSeconds,
                               kit::PathType::CatmullRom, 10);
    if (path) path->SetEase(kit::Ease::OutQuad);
    return path;
}

void InteractiveEntity::PerformJumpAnimation() {
    StartJump(kTan10);
}

std::string InteractiveEntity::CoinPopText(int32_t coinAmount) {
    return coinAmount >= 0 ? "+" + std::to_string(coinAmount) : std::to_string(coinAmount);
}

float InteractiveEntity::CoinPopFontSize(int32_t coinAmount) {
    const double magnitude = std::max<double>(std::fabs(static_cast<double>(coinAmount)), 1.0);
    const double t = std::log10(magnitude) / 6.0;
    if (t < 0) return 80.f;
    return static_cast<float>((0.5 + 1.5 * std::min(t, 1.0)) * 160.0);
}

namespace {
void Credit(int32_t amount) {
    data::PlayerDataModel* player = Model<data::PlayerDataModel>();
    if (!player) return;
    player->AddCoins(amount);
    player->Save();
}
} // namespace

void InteractiveEntity::ShowCoinPopTextStatic(int32_t coinAmount) {
    // One callback for every payout: the flight calls it once, with the whole amount.
    static const std::function<void(int)> s_OnCoinsArrived = [](int amount) { Credit(amount); };

    shell::UIExtension::ShowToast(shell::fw::UI(), CoinPopText(coinAmount), shell::UIExtension::ToastStyle::Null, 2.f,
                                  CoinPopFontSize(coinAmount));
    if (coinAmount < 0) {
        Credit(coinAmount);
        return;
    }
    if (coinAmount == 0) return;
    engine::Camera* camera = shell::WorldCamera::Get();
    if (!camera) {
        // No camera, no flight: the coins are the player's all the same.
        Credit(coinAmount);
        return;
    }
    const engine::Vector3 centre{static_cast<float>(engine::Screen::Width()) * 0.5f,
                                 static_cast<float>(engine::Screen::Height()) * 0.5f,
                                 std::fabs(camera->GetTransform()->GetPosition().z)};
    const engine::Vector3 world = camera->ScreenToWorldPoint(centre);
    shell::EntityExtension::ShowCoinEntities(shell::fw::Entity(), world, coinAmount, std::min(coinAmount, 50),
                                             s_OnCoinsArrived);
}

} // namespace playfield
