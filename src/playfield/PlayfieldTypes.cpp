/*
 * Binds the type names used in prefab and scene data to the play field's component classes, and
 * gives the shell a way to play a skeleton animation without handling the skeleton classes here.
 * Registration has to run before data naming these types is loaded, since a name can be resolved
 * only once it is known. The skeleton player works on its own afterwards: it picks a skeleton
 * under the given object, starts the animation on track 0 and reports completion through a
 * callback.
 */
#include "playfield/PlayfieldTypes.h"

#include <memory>

#include "engine/assets/Serialization.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "playfield/camera/CameraController.h"
#include "playfield/camera/CameraStack.h"
#include "playfield/camera/VirtualCamera.h"
#include "playfield/effects/CoinEntity.h"
#include "playfield/effects/EffectEntities.h"
#include "playfield/items/AuctionItemEntity.h"
#include "playfield/items/LotteryEntity.h"
#include "playfield/items/PlateEntity.h"
#include "playfield/items/WorkerCatEntity.h"
#include "playfield/level/LevelEntity.h"
#include "shell/entity/EntityExtension.h"

namespace playfield {

namespace {
// Plays `animation` once on the first skeleton below root that has it; false when none has.
bool PlaySkeletonOnce(engine::GameObject& root, std::string_view animation, std::function<void()> onComplete) {
    kit::AnimationState* state = nullptr;
    // One skeleton of each kind is examined. The world skeleton wins if its data has the
    // animation; if it is missing, has no data or lacks the animation, the canvas skeleton is
    // tried.
    if (auto* world = root.GetComponentInChildren<kit::SkeletonAnimation>(true);
        world && world->GetSkeletonData() && world->GetSkeletonData()->FindAnimation(animation))
        state = world->GetAnimationState();
    else if (auto* canvas = root.GetComponentInChildren<kit::SkeletonGraphic>(true);
             canvas && canvas->GetSkeletonData() && canvas->GetSkeletonData()->FindAnimation(animation))
        state = canvas->GetAnimationState();
    // On a false return the callback has not been stored and will not run, so the caller must do
    // its own follow-up.
    if (!state) return false;
    auto entry = state->SetAnimation(0, animation, false);
    if (!entry) return false;
    // Held through a shared pointer so that copies of the listener share one callback. Emptying it
    // before the call means a second Complete event, even one raised from inside the callback,
    // finds nothing to run.
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    entry->Complete.AddListener([done](kit::TrackEntry&) {
        if (auto cb = std::exchange(*done, nullptr)) cb();
    });
    return true;
}
} // namespace

void RegisterPlayfieldTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<kit::SkeletonAnimation>("SkeletonAnimation");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
    ComponentRegistry::Register<CameraStack>("CameraStack");
    ComponentRegistry::Register<BillboardComponent>("BillboardComponent");
    ComponentRegistry::Register<SampleEntity>("SampleEntity");
    ComponentRegistry::Register<BillboardEntity>("BillboardEntity");
    ComponentRegistry::Register<ParticleEntity>("ParticleEntity");
    ComponentRegistry::Register<PlayerEntity>("PlayerEntity");
    ComponentRegistry::Register<BulletEntity>("BulletEntity");
    ComponentRegistry::Register<PlateEntity>("PlateEntity");
    ComponentRegistry::Register<LotteryEntity>("LotteryEntity");
    ComponentRegistry::Register<PaintedEggsEntity>("PaintedEggsEntity");
    ComponentRegistry::Register<WorkerCatEntity>("WorkerCatEntity");
    ComponentRegistry::Register<AuctionItemEntity>("AuctionItemEntity");
    ComponentRegistry::Register<CoinEntity>("CoinEntity");
    // Takes its name from the class constant, so code using that constant and the registry can't
    // drift apart.
    ComponentRegistry::Register<LevelEntity>(LevelEntity::kLogicName);
    shell::EntityExtension::SetSkeletonPlayer(&PlaySkeletonOnce);
}

} // namespace playfield
