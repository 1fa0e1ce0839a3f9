#include "playfield/PlayfieldTypes.h"

#include "engine/assets/Serialization.h"
#include "kit/skeleton/SkeletonAnimation.h"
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
    ComponentRegistry::Register<LevelEntity>(LevelEntity::kLogicName);
}

} // namespace playfield
