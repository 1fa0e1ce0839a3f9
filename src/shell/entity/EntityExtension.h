#pragma once
// The game's way to the framework's entity component (passed first; callers pass GF::Entity()).
//
//   ShowEntity<T>(ec, asset, group, bag)   shows "Prefabs/Entity/{asset}" with logic T in the
//       group named like the Const::EntityGroup member; the entity's id is the bag's Id and is
//       returned at once (the entity shows later, once loaded). The bag travels as the user data
//       (std::any holding EntityParams*); the entity base applies it and hands it back at the
//       hide; when the show fails or is cancelled (HideEntitySafe while loading), the bag goes
//       back to the pool as the failure is delivered. By logic-type name: a class the engine's
//       component registry knows as an entity logic, else FrameworkError ("Can not find entity
//       logic type '{0}'.").
//   GetEntity<T>(ec, id)   the shown entity's logic when it is a T; nullptr otherwise.
//   HideEntitySafe(ec, id)   still loading: the bag's values are dropped and the load is
//       cancelled; shown: hidden; otherwise nothing. HideEntitySafe(ec, logic): hides the
//       logic's entity while it is available.
//   ShowPopTextUp(ec, bag, text, rise, duration, fontSize, colour)   the rising text
//       "Effect/MoneyText" (a BillboardEntity in Effect): its text label (a Text under a world
//       canvas) takes the text, the size (as for world texts, tenths of a world unit: 4 is a
//       line 0.4 units high) and the colour (or its own) at full alpha; scale 0, then, on
//       real time: it rises by `rise` over the duration (out quad), growing to 1 over 0.3 x
//       duration (out back), pauses 0.5 x duration, fades out over 0.5 x duration, and hides
//       itself. Returns the entity id.
//   ShowFishFoodEffect(ec, target, onReach, duration)   "Effect/Fish" (a SampleEntity in Effect,
//       scale 0.7) at the world point under the screen centre, at the camera's distance. Once
//       shown, the first world skeleton (kit::SkeletonAnimation) below it, read first when it
//       has no state yet, is put in its set-up pose with its tracks cleared and plays
//       "animation" once on track 0; its completion ends the fish. A world skeleton that can't
//       (unreadable data, no such animation) logs "ShowFishFoodEffect: 播放SkeletonAnimation失败:
//       <why>" and the canvas skeleton (kit::SkeletonGraphic) is tried the same way ("...播放
//       SkeletonGraphic失败: <why>"). With neither, the fish waits max(0.01, duration) s of real
//       time. Ending hides it and runs onReach, exactly once, also when the fish is hidden early
//       or its load fails. The target is not used. Without any camera: the warning
//       "ShowFishFoodEffect: 找不到主摄像机，无法获取屏幕中心位置" and onReach at once.
//   ShowCoinEntities(ec, ...)   forwards to UIExtension::ShowCoinEntities.
// The pop-text helpers take the bag's show callback for themselves: a preset one is replaced,
// with the error "<helper> 不能指定OnShowCallback回调, 将被覆盖无法执行.". Every tween here runs on
// real time and is aimed at the effect's transform, so an effect hidden early leaves nothing
// running on the instance its group's pool hands to the next one. The logic classes SampleEntity, BillboardEntity and
// ParticleEntity are the play field's, reached by name. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "framework/entity/EntityComponent.h"
#include "shell/Const.h"
#include "shell/params/EntityParams.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

class EntityExtension {
public:
    static constexpr std::string_view kSampleEntity = "SampleEntity";
    static constexpr std::string_view kBillboardEntity = "BillboardEntity";
    static constexpr std::string_view kParticleEntity = "ParticleEntity";

    template <class T>
    static int ShowEntity(framework::EntityComponent* entityComponent, std::string_view assetName,
                          Const::EntityGroup group, EntityParams* params, int priority = 0) {
        const int id = params->Id();
        WatchFailedShows();
        entityComponent->ShowEntity<T>(id, startup::UtilityBuiltin::AssetsPath::GetEntityPath(assetName),
                                       EnumMemberName(group), priority, std::any(params));
        return id;
    }
    static int ShowEntity(framework::EntityComponent* entityComponent, std::string_view assetName,
                          std::string_view logicTypeName, Const::EntityGroup group, EntityParams* params,
                          int priority = 0);

    template <class T> static T* GetEntity(framework::EntityComponent* entityComponent, int entityId) {
        framework::Entity* e = entityComponent ? entityComponent->GetEntity(entityId) : nullptr;
        return e ? dynamic_cast<T*>(e->Logic()) : nullptr;
    }

    static void HideEntitySafe(framework::EntityComponent* entityComponent, int entityId);
    static void HideEntitySafe(framework::EntityComponent* entityComponent, framework::EntityLogic* logic);

    static int ShowPopTextUp(framework::EntityComponent* entityComponent, EntityParams* params,
                             std::string_view content, float popDistance = 1.5f, float duration = 1.f,
                             float fontSize = 4.f, std::optional<engine::Color> textColor = std::nullopt);
    static void ShowFishFoodEffect(framework::EntityComponent* entityComponent, engine::Vector3 targetWorldPos,
                                   std::function<void()> onReachTarget = {}, float duration = 0.8f);
    static void ShowCoinEntities(framework::EntityComponent* entityComponent, engine::Vector3 startWorldPos,
                                 int coinAmount, int coinCount = -1, std::function<void(int)> onReachTarget = {});

    // Helpers nothing in the game calls.
    static int ShowEffect(framework::EntityComponent* entityComponent, std::string_view effectName,
                          EntityParams* params, float lifeTime = 3.f, std::optional<int> sortLayer = std::nullopt);
    static int ShowPopEmoji(framework::EntityComponent* entityComponent, std::string_view emojiName,
                            EntityParams* params, engine::Vector3 endPosition, float duration = 2.f);
    static int PopScreenText(framework::EntityComponent* entityComponent, std::string_view text,
                             engine::Vector3 startWorldPos, float popDistance, float duration = 1.f,
                             float fontSize = 4.f);
    static int ShowPopText(framework::EntityComponent* entityComponent, EntityParams* params, std::string_view content,
                           engine::Vector3 endPosition, float duration = 0.5f, float fontSize = 5.f);
    static void HideGroup(framework::EntityComponent* entityComponent, std::string_view groupName);

private:
    // Subscribes, once per event component, the release of the bags of failed shows.
    static void WatchFailedShows();
};

} // namespace shell
