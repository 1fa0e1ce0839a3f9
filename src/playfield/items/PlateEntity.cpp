/*
 * Runs a dirty plate from its arrival on the table to its payout. OnShow draws the dirt count
 * once, and Interact passes it to the washing form, so reopening the form during the same show
 * gives the same count. Interact can also be reached from OnUpdate, which tests presses against
 * the plate's own collider while the plate is selected. The plate stays on the table during
 * washing; CompleteCleanFromUI is what pays, removes the record and hides it.
 */
#include "playfield/items/PlateEntity.h"

#include <algorithm>
#include <cmath>

#include "data/models/GameRandom.h"
#include "data/models/PlayerDataModel.h"
#include "data/models/SceneItemsDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Input.h"
#include "engine/world/Camera.h"
#include "framework/core/FrameworkLog.h"
#include "kit/tween/Tween.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/camera/CameraController.h"
#include "playfield/events/GameplayCommands.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/view/WorldCamera.h"

namespace playfield {

using shell::MusicNames;

// The added 1 makes a plate pay even with no upgrade: an effect of 0 gives 1. Halves go to the
// even neighbour, so 2.5 rounds to 2 and pays 3, while 3.5 rounds to 4 and pays 5.
int32_t PlateEntity::CleanReward(float plateUpgradeEffect) {
    return engine::math::RoundToIntEven(plateUpgradeEffect) + 1;
}

void PlateEntity::OnShow(const std::any& userData) {
    InteractiveEntity::OnShow(userData);
    const shell::EntityParams* bag = Params();
    if (!bag) return;
    // The number is cast unchecked, so a value outside the enum matches no case below and leaves
    // DirtCount untouched.
    Difficulty = static_cast<PlateDifficulty>(bag->Get<int32_t>(P_PlateDifficulty, 0));
    ItemId = bag->Get<int32_t>(P_ItemId, 0);
    switch (Difficulty) {
    case PlateDifficulty::Difficult:
        DirtCount = data::GameRandom::Range(7, 10);
        break;
    case PlateDifficulty::Medium:
        DirtCount = data::GameRandom::Range(3, 6);
        break;
    case PlateDifficulty::Simple:
        DirtCount = data::GameRandom::Range(1, 2);
        break;
    }
}

void PlateEntity::PerformJumpAnimation() {
    const shell::EntityParams* bag = Params();
    if (!bag || !bag->Has(P_JumpTargetPos)) {
        GameplayCommands::FireTyped(this, shell::GameplayEventType::PlateSpawned);
        return;
    }
    PlaySound(MusicNames::Plate_opens);
    // A plate hidden before it lands never announces itself: the hide kills the tween first.
    engine::Ref<PlateEntity> self(this);
    if (auto jump = StartJump(kTan15))
        jump->OnComplete([self] {
            // The callback runs after this method has returned, so it looks the plate up through
            // the Ref instead of capturing this.
            if (PlateEntity* plate = self.Get())
                GameplayCommands::FireTyped(plate, shell::GameplayEventType::PlateSpawned);
        });
}

void PlateEntity::Interact() {
    PlaySound(MusicNames::Plate_opens);
    float brushScale = DefaultBrushScale;
    data::PlayerDataModel* player = Model<data::PlayerDataModel>();
    if (player && player->ShouldUseShovelMode()) {
        // The count before spending is kept to spot the moment the last shovel goes. From 1 it
        // drops to 0 and the dialog opens; from 0 it is held at 0 and no dialog appears.
        const int32_t before = player->ShovelCount();
        player->SetShovelCount(std::max(0, before - 1));
        player->Save();
        if (before > 0 && player->ShovelCount() <= 0)
            OpenForm(shell::UIViews::ShovelEmptyDialog, shell::UIParams::Create());
        brushScale = ShovelBrushScale;
    }
    shell::UIParams* form = shell::UIParams::Create();
    form->Set<int32_t>("PlateId", Id());
    form->Set<int32_t>(P_TotalCleaned, Params() ? Params()->Get<int32_t>(P_TotalCleaned, 0) : 0);
    form->Set<float>("BrushScale", brushScale);
    form->Set<int32_t>("DirtCount", DirtCount);
    form->Set<int32_t>(P_PlateDifficulty, static_cast<int32_t>(Difficulty));
    // A form that could not open leaves the plate pickable again.
    if (OpenForm(shell::UIViews::ScrapePlateUIForm, form) < 0) m_IsInteracted = false;
}

void PlateEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    InteractiveEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    // Presses are handled here only while IsSelected is set; CompleteCleanFromUI clears it.
    if (!IsSelected || !engine::Input::GetMouseButtonDown(0)) return;
    engine::Camera* camera = shell::WorldCamera::Get();
    engine::Collider2D* own = GetCollider();
    if (!camera || !own) return;
    const engine::Vector2 mouse = engine::Input::MousePosition();
    // The z passed in is the depth from the camera. For a camera looking along z, its absolute z
    // is the distance to the z = 0 plane: at z = -10 the depth is 10.
    const engine::Vector3 world =
        camera->ScreenToWorldPoint({mouse.x, mouse.y, std::fabs(camera->GetTransform()->GetPosition().z)});
    // All colliders under the point are checked, so a plate partly covered by another item still
    // reacts. Returning at the match keeps one press to one Interact.
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll({world.x, world.y}))
        if (hit == own) {
            Interact();
            return;
        }
}

void PlateEntity::CompleteCleanFromUI() {
    PlaySound(MusicNames::completed);
    const data::UpgradeDataModel* upgrades = Model<data::UpgradeDataModel>();
    // Without the upgrade model the effect counts as 0, so the plate still pays 1.
    ShowCoinPopTextStatic(CleanReward(upgrades ? upgrades->GetEffectValue(data::UpgradeType::Plate) : 0.f));
    // Announced before the record is removed and the plate hides, while Difficulty and ItemId
    // still describe the cleaned plate. Keep the hide last.
    GameplayCommands::FireTyped(this, shell::GameplayEventType::PlateCleaned);
    if (CameraController* camera = CameraController::Instance()) camera->ResetFromPlate();
    IsSelected = false;
    if (ItemId != 0) {
        if (data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>()) items->RemoveSceneItem(ItemId);
    } else {
        framework::Log::Warning("Plate cleaned but ItemId is 0, cannot remove from scene data");
    }
    shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), this);
}

} // namespace playfield
