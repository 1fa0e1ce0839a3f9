/*
 * Drives two one-pick table items, a lottery card and a painted egg. OnShow copies the show
 * parameters into fields, and Interact later builds the form request from those fields. Both picks
 * end in SpendOrKeep, which takes the form id returned by OpenForm and either re-arms the item or
 * removes its record and hides it. The form must therefore be requested first, since its result
 * decides whether the item is used up.
 */
#include "playfield/items/LotteryEntity.h"

#include <memory>

#include "data/models/SceneItemsDataModel.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/core/FrameworkLog.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "playfield/PlayfieldSupport.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace playfield {

using shell::MusicNames;
using shell::UIViews;

namespace {
// Spent: the record goes and the item hides. A form that did not open leaves the item as it was,
// pickable again.
void SpendOrKeep(InteractiveEntity& item, bool& picked, int formId, int32_t itemId, const char* warning) {
    // A negative id means no form came. picked is the caller's m_IsInteracted by reference, so
    // clearing it here re-arms the item, and the early return keeps both record and entity.
    if (formId < 0) {
        picked = false;
        return;
    }
    // An id of 0 stands for an item without a record. There is nothing to remove then, but the
    // item is still hidden below, so it can't be picked twice.
    if (itemId != 0) {
        if (data::SceneItemsDataModel* items = Model<data::SceneItemsDataModel>()) items->RemoveSceneItem(itemId);
    } else {
        framework::Log::Warning(warning);
    }
    shell::EntityExtension::HideEntitySafe(shell::fw::Entity(), &item);
}
} // namespace

// ---- lottery card -----------------------------------------------------------------------
std::string LotteryEntity::SpriteNameOf(std::string_view lotteryType) {
    if (lotteryType == "YellowLottery") return "Test/小黄彩票.png";
    if (lotteryType == "RedLottery") return "Test/小红彩票.png";
    return "Test/小绿彩票.png";
}

// Falls back to green just as SpriteNameOf does, so the picture and the form agree even for an
// unknown type. A type added to one must be added to the other.
UIViews LotteryEntity::FormOf(std::string_view lotteryType) {
    if (lotteryType == "YellowLottery") return UIViews::YellowLotteryUIForm;
    if (lotteryType == "RedLottery") return UIViews::RedLotteryUIForm;
    return UIViews::GreenLotteryUIForm;
}

void LotteryEntity::PerformJumpAnimation() {
    PlayEitherSound(MusicNames::Lottery_opens2, MusicNames::Lottery_opens3);
    InteractiveEntity::PerformJumpAnimation();
}

void LotteryEntity::OnShow(const std::any& userData) {
    InteractiveEntity::OnShow(userData);
    const shell::EntityParams* bag = Params();
    // Without parameters the fields keep their earlier values and the sprite is left alone.
    if (!bag) return;
    LotteryType = bag->Get<std::string>(P_LotteryType, "GreenLottery");
    ItemId = bag->Get<int32_t>(P_ItemId, 0);
    if (auto* renderer = GetGameObject()->GetComponent<engine::SpriteRenderer>())
        shell::UIExtension::SetSprite(renderer, SpriteNameOf(LotteryType));
}

void LotteryEntity::Interact() {
    PlayEitherSound(MusicNames::Lottery_opens2, MusicNames::Lottery_opens3);
    const int formId = OpenForm(FormOf(LotteryType));
    SpendOrKeep(*this, m_IsInteracted, formId, ItemId,
                "Lottery clicked but ItemId is 0, cannot remove from scene data");
}

// ---- painted egg ------------------------------------------------------------------------
void PaintedEggsEntity::OnShow(const std::any& userData) {
    InteractiveEntity::OnShow(userData);
    const shell::EntityParams* bag = Params();
    if (!bag) return;
    EggDataId = bag->Get<int32_t>(P_EggDataId, 0);
    // The default is -1 rather than 0, so a missing index can't be mistaken for the first slot.
    EggPoolIndex = bag->Get<int32_t>(P_EggPoolIndex, -1);
    EggCycleId = bag->Get<int64_t>(P_EggCycleId, 0);
    EggRandomCoinAmount = bag->Get<int32_t>(P_EggRandomCoinAmount, 0);
    EggMysteryGiftId = bag->Get<int32_t>(P_EggMysteryGiftId, 0);
    ItemId = bag->Get<int32_t>(P_ItemId, 0);
    // The world skeleton is searched for only when there is no canvas one. Otherwise its reference
    // is set to null, so at most one of the two is set after a show.
    m_SkeletonGraphic = GetGameObject()->GetComponentInChildren<kit::SkeletonGraphic>(true);
    m_SkeletonAnimation =
        m_SkeletonGraphic ? nullptr : GetGameObject()->GetComponentInChildren<kit::SkeletonAnimation>(true);
}

void PaintedEggsEntity::Interact() {
    shell::UIParams* form = shell::UIParams::Create();
    form->Set<int32_t>(P_EggDataId, EggDataId);
    form->Set<int32_t>(P_EggPoolIndex, EggPoolIndex);
    form->Set<int64_t>(P_EggCycleId, EggCycleId);
    form->Set<int32_t>(P_EggRandomCoinAmount, EggRandomCoinAmount);
    form->Set<int32_t>(P_EggMysteryGiftId, EggMysteryGiftId);
    std::shared_ptr<const kit::SkeletonData> skeleton;
    if (const kit::SkeletonGraphic* graphic = m_SkeletonGraphic.Get())
        skeleton = graphic->GetSkeletonDataPtr();
    else if (const kit::SkeletonAnimation* world = m_SkeletonAnimation.Get())
        skeleton = world->GetSkeletonDataPtr();
    // The form receives a shared pointer, so the skeleton data stays alive for it after
    // SpendOrKeep hides the egg. An egg without skeleton data sends no such key.
    if (skeleton) form->Set(P_SkeletonAsset, shell::VarObject(skeleton));
    const int formId = OpenForm(UIViews::PaintedEggsUIForm, form);
    SpendOrKeep(*this, m_IsInteracted, formId, ItemId,
                "PaintedEggs clicked but ItemId is 0, cannot remove from scene data");
}

} // namespace playfield
