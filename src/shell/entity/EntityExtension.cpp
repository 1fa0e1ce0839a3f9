/*
 * Shows short-lived effects as entities and hides each one when it has played. A helper stores its
 * animation in the bag's show callback and asks for the entity by asset and logic name; once the
 * entity shows, the callback builds tweens on its transform, and their completion hides it again.
 * Entities, labels and logics are reused, so each callback first resets what an earlier effect may
 * have left behind. A bag whose show fails goes back to the pool through one shared failure
 * handler or through the catch in ShowEffectEntity, whichever comes first.
 */
#include "shell/entity/EntityExtension.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/FrameworkLog.h"
#include "framework/entity/EntityEvents.h"
#include "framework/entity/EntityLogic.h"
#include "framework/event/EventComponent.h"
#include "framework/helpers/ITextHelper.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "kit/skeleton/SkeletonGraphic.h"
#include "kit/tween/Shortcuts.h"
#include "kit/tween/Tweens.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "shell/view/WorldCamera.h"

namespace shell {

using framework::Log;

namespace {
// The helpers need the bag's show callback; one the caller set is lost, and said so.
void TakeShowCallback(EntityParams* params, std::string_view helper) {
    if (params->OnShowCallback) Log::Error("{0} 不能指定OnShowCallback回调, 将被覆盖无法执行.", helper);
}

// World text sizes follow the world-text convention (TextMesh): a size of 4 is a line about
// 0.4 world units high. The label's size is in its canvas's units.
int WorldFontSize(engine::Text* text, float worldSize) {
    // The division turns a world size into the label's own units: size 4 at a world scale of 0.01
    // gives 4 * 0.1 / 0.01 = 40. A scale near zero would make the result explode, so it counts as
    // 1, and the size never drops below 1.
    float scale = std::fabs(text->GetTransform()->GetLossyScale().y);
    if (scale < 1e-6f) scale = 1.f;
    return std::max(1, static_cast<int>(std::lround(worldSize * 0.1f / scale)));
}

// An effect hidden early (everything hidden on the way home) goes back to its group's pool with
// its sequence still running; when the instance shows again for another effect, that leftover
// would move and fade the new one. Each effect's tweens are aimed at its transform, so the
// next show can end them.
void DropLeftoverTweens(engine::Transform* t) {
    kit::Tweens::Kill(t);
}

engine::Text* TextOf(framework::EntityLogic* logic) {
    return logic ? logic->GetGameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
}

// A bag whose show failed or was cancelled is never an entity's, so no entity hands it back:
// it goes back to the pool when the failure is heard.
void DropFailedShowBag(const void*, const framework::GameEventArgs& e) {
    const auto& failure = static_cast<const framework::ShowEntityFailureEventArgs&>(e);
    // The handler hears every failed show, also those with other user data or none; the pointer
    // form of any_cast answers these with nullptr instead of throwing. It matches only the exact
    // type EntityParams*, which is what ShowEntity stores. The in-use test keeps a bag that has
    // already gone back from being released twice.
    if (const auto* bag = std::any_cast<EntityParams*>(&failure.UserData);
        bag && *bag && framework::ReferencePool::IsInUse(*bag))
        framework::ReferencePool::Release(*bag);
}
} // namespace

void EntityExtension::WatchFailedShows() {
    // One static handler serves all calls, so Check can recognise it and repeated shows do not
    // subscribe it again. If there is no event component yet, a later show tries again.
    static const framework::EventHandler handler(&DropFailedShowBag);
    framework::EventComponent* events = fw::Event();
    const int id = framework::ShowEntityFailureEventArgs::EventId();
    if (events && !events->Check(id, handler)) events->Subscribe(id, handler);
}

namespace {
// A show by name that can't happen is logged instead of thrown: these are effects.
int ShowEffectEntity(framework::EntityComponent* ec, std::string_view asset, std::string_view logic,
                     EntityParams* params) {
    try {
        return EntityExtension::ShowEntity(ec, asset, logic, Const::EntityGroup::Effect, params);
    } catch (const framework::FrameworkError& e) {
        Log::Error("Effect '{0}' can not show: {1}", asset, e.what());
        // The failure handler may have returned the bag before the exception arrived here, so it
        // is released only while still in use. The -1 tells the caller that no entity will come.
        if (framework::ReferencePool::IsInUse(params)) framework::ReferencePool::Release(params);
        return -1;
    }
}
} // namespace

int EntityExtension::ShowEntity(framework::EntityComponent* entityComponent, std::string_view assetName,
                                std::string_view logicTypeName, Const::EntityGroup group, EntityParams* params,
                                int priority) {
    // An unknown name throws before anything is requested, and the bag is then still the caller's
    // to release, as ShowEffectEntity does.
    framework::EntityLogicType type = framework::EntityLogicType::ByName(logicTypeName);
    if (!type)
        throw framework::FrameworkError(
            framework::TextUtility::Format("Can not find entity logic type '{0}'.", logicTypeName));
    // Read before the show: a failure during the call can send the bag back to its pool, and
    // params must not be read after that. The failure handler is subscribed before the show for
    // the same case, so that it hears such a failure.
    const int id = params->Id();
    WatchFailedShows();
    entityComponent->ShowEntity(id, type, startup::UtilityBuiltin::AssetsPath::GetEntityPath(assetName),
                                EnumMemberName(group), priority, std::any(params));
    return id;
}

// An id that is neither loading nor present falls through both branches, so a tween that completes
// late may name an entity that has already gone.
void EntityExtension::HideEntitySafe(framework::EntityComponent* entityComponent, int entityId) {
    if (!entityComponent) return;
    if (entityComponent->IsLoadingEntity(entityId)) {
        // It never shows, so its bag is never handed back: its values go now.
        if (VariablePoolComponent* pool = BagVariablePool()) pool->ClearVariables(entityId);
        entityComponent->HideEntity(entityId);
    } else if (entityComponent->HasEntity(entityId)) {
        entityComponent->HideEntity(entityId);
    }
}

void EntityExtension::HideEntitySafe(framework::EntityComponent* entityComponent, framework::EntityLogic* logic) {
    if (!entityComponent || !logic || !logic->Available()) return;
    // The component must still hold this very entity under its id; otherwise the logic belongs to
    // a show that is over, and nothing is hidden.
    if (framework::Entity* e = logic->GetEntity(); e && entityComponent->GetEntity(e->Id()) == e)
        entityComponent->HideEntity(e);
}

int EntityExtension::ShowPopTextUp(framework::EntityComponent* ec, EntityParams* params, std::string_view content,
                                   float popDistance, float duration, float fontSize,
                                   std::optional<engine::Color> textColor) {
    TakeShowCallback(params, "ShowPopTextUp");
    // The callbacks run long after this call returns, so they hold a Ref and fetch the component
    // when they need it; HideEntitySafe does nothing when it gets nullptr.
    engine::Ref<framework::EntityComponent> ecRef(ec);
    params->OnShowCallback = [ecRef, text = std::string(content), popDistance, duration, fontSize,
                              textColor](framework::EntityLogic* logic) {
        if (!logic) return;
        engine::Text* label = TextOf(logic);
        if (label) {
            label->SetText(text);
            // Measured while the entity still has its scale. After the scale is set to zero below,
            // WorldFontSize would fall back to a scale of 1 and turn size 4 into 1.
            label->SetFontSize(WorldFontSize(label, fontSize));
            engine::Color c = textColor ? *textColor : label->GetColor();
            // The closing fade leaves a reused label at alpha 0, so each show has to make it
            // opaque again.
            c.a = 1.f;
            label->SetColor(c);
        }
        engine::Transform* t = logic->GetTransform();
        DropLeftoverTweens(t);
        // Read after the leftover tweens are gone, so none of them can still shift the starting
        // point.
        const engine::Vector3 from = t->GetPosition();
        t->SetLocalScale({0, 0, 0});
        auto seq = kit::Tweens::NewSequence();
        // This target is what DropLeftoverTweens kills by; a sequence without it would survive
        // into the next effect on this instance.
        seq->SetTarget(t);
        auto rise = kit::TweenMove(t, from + engine::Vector3::Up() * popDistance, duration);
        rise->SetEase(kit::Ease::OutQuad);
        auto grow = kit::TweenScale(t, 1.f, 0.3f * duration);
        grow->SetEase(kit::Ease::OutBack);
        // With duration 1 the rise takes 1 and the grow beside it 0.3; a hold of 0.5 and a fade of
        // 0.5 follow, so the entity hides after 2. Without a label an interval replaces the fade
        // and keeps the same length.
        seq->Append(rise).Join(grow).AppendInterval(0.5f * duration);
        if (label)
            seq->Append(kit::TweenFade(label, 0.f, 0.5f * duration));
        else
            seq->AppendInterval(0.5f * duration);
        // The id is copied now because a reused logic may serve another entity by the time the
        // sequence completes.
        const int id = logic->GetEntity() ? logic->GetEntity()->Id() : 0;
        seq->OnComplete([ecRef, id] { HideEntitySafe(ecRef.Get(), id); });
        seq->SetUpdate(true);
    };
    return ShowEffectEntity(ec, "Effect/MoneyText", kBillboardEntity, params);
}

namespace {
// Whatever ends the fish (its animation, its wait, an early hide, a failed load), the callback
// runs once.
struct FishFood {
    engine::Ref<framework::EntityComponent> entities;
    engine::Ref<framework::EventComponent> events;
    // Kept because Unsubscribe needs the same handler that was subscribed.
    framework::EventHandler onFailed;
    std::function<void()> onReach;
    int id = 0;
    bool done = false;
    void Finish() {
        if (done) return;
        // Set before the hide, because hiding can run the bag's hide callback, which calls Finish
        // again; that second call then returns at once.
        done = true;
        if (framework::EventComponent* e = events.Get())
            e->Unsubscribe(framework::ShowEntityFailureEventArgs::EventId(), onFailed);
        EntityExtension::HideEntitySafe(entities.Get(), id);
        // Runs last, when the subscription and the entity are already dealt with, and is moved out
        // first so the fish no longer holds it.
        if (auto cb = std::exchange(onReach, nullptr)) cb();
    }
};

// Plays the fish's "animation" once, from the set-up pose with every track cleared, and ends
// the fish when it completes. False when this skeleton can't play it: the warning says why and
// the next kind of skeleton (or the timed wait) takes over. A pooled fish shows again with the
// same component, so the pose and tracks are reset each time.
template <class SkeletonComponent>
bool PlayFishOnce(SkeletonComponent* skeleton, std::string_view kind, const std::shared_ptr<FishFood>& fish) {
    // An entity without this kind of skeleton is an ordinary case: no warning, and the caller goes
    // on to the next kind.
    if (!skeleton) return false;
    constexpr std::string_view kAnimation = "animation";
    std::string failure;
    // The animation is looked up only on a skeleton that was valid or has just been initialized.
    // An empty failure text afterwards means that playing can start.
    if (!skeleton->IsValid() && !skeleton->Initialize(true))
        failure = "skeleton data '" + skeleton->SkeletonDataAsset() + "' can not be read";
    else if (!skeleton->GetSkeletonData()->FindAnimation(kAnimation))
        failure = "no animation 'animation'";
    std::shared_ptr<kit::TrackEntry> entry;
    if (failure.empty()) {
        skeleton->GetSkeleton()->SetToSetupPose();
        kit::AnimationState* state = skeleton->GetAnimationState();
        state->ClearTracks();
        entry = state->SetAnimation(0, kAnimation, false);
        if (!entry) failure = "track 0 refused the animation";
    }
    if (!entry) {
        Log::Warning("ShowFishFoodEffect: 播放{0}失败: {1}", kind, failure);
        return false;
    }
    // The listener needs its own id to remove itself, but the id exists only once AddListener has
    // returned. The shared integer is captured first and filled in by the assignment.
    auto listener = std::make_shared<int>(0);
    *listener = entry->Complete.AddListener([fish, listener](kit::TrackEntry& done) {
        done.Complete.RemoveListener(*listener);
        fish->Finish();
    });
    return true;
}
} // namespace

// The position argument is unnamed and unused: the fish shows at the centre of the screen. The
// duration counts only when no skeleton can play, since a playing animation ends the fish by its
// own length.
void EntityExtension::ShowFishFoodEffect(framework::EntityComponent* ec, engine::Vector3,
                                         std::function<void()> onReachTarget, float duration) {
    engine::Camera* camera = WorldCamera::Get();
    if (!camera) {
        Log::Warning("ShowFishFoodEffect: 找不到主摄像机，无法获取屏幕中心位置");
        // Without a camera nothing is shown, but the callback still runs, so a caller waiting for
        // the fish can go on.
        if (onReachTarget) onReachTarget();
        return;
    }
    // The third value is the depth in front of the camera. On a 1080 by 1920 screen with the
    // camera at z -10 this is (540, 960, 10), which for a camera looking straight along z lands on
    // the plane z = 0.
    const engine::Vector3 center{static_cast<float>(engine::Screen::Width()) * 0.5f,
                                 static_cast<float>(engine::Screen::Height()) * 0.5f,
                                 std::fabs(camera->GetTransform()->GetPosition().z)};
    EntityParams* params =
        EntityParams::Create(camera->ScreenToWorldPoint(center), engine::Vector3{}, engine::Vector3{0.7f, 0.7f, 0.7f});

    // Shared by the show, hide, timer and animation callbacks, so the state lives as long as one
    // of them can still end the fish.
    auto fish = std::make_shared<FishFood>();
    fish->entities = ec;
    fish->onReach = std::move(onReachTarget);
    fish->id = params->Id();
    const float wait = std::max(0.01f, duration);
    params->OnShowCallback = [fish, wait](framework::EntityLogic* logic) {
        if (logic) {
            engine::GameObject* go = logic->GetGameObject();
            if (PlayFishOnce(go->GetComponentInChildren<kit::SkeletonAnimation>(true), "SkeletonAnimation", fish) ||
                PlayFishOnce(go->GetComponentInChildren<kit::SkeletonGraphic>(true), "SkeletonGraphic", fish))
                return;
        }
        // Reached when there is no logic or neither skeleton plays. The timer is not aimed at the
        // fish's transform, so it still fires after an early hide, and Finish then finds the work
        // done.
        auto timer = kit::Tweens::NewSequence();
        timer->AppendInterval(wait).AppendCallback([fish] { fish->Finish(); });
        timer->SetUpdate(true);
    };
    // Covers a hide that comes from elsewhere, such as HideGroup, before the animation or the
    // timer has ended.
    params->OnHideCallback = [fish](framework::EntityLogic*) { fish->Finish(); };
    if (framework::EventComponent* events = fw::Event()) {
        // The fish stores this handler itself, so a strong capture would make it own itself and
        // never be freed.
        std::weak_ptr<FishFood> weak = fish;
        fish->events = events;
        fish->onFailed = framework::EventHandler([weak](const void*, const framework::GameEventArgs& e) {
            auto f = weak.lock();
            // Failures of all entities arrive here; the id picks out this fish's own.
            if (f && static_cast<const framework::ShowEntityFailureEventArgs&>(e).EntityId == f->id) f->Finish();
        });
        events->Subscribe(framework::ShowEntityFailureEventArgs::EventId(), fish->onFailed);
    }
    // A negative id means the show was refused, so no show callback can be counted on to end the
    // fish. If the failure event has already ended it, this call does nothing.
    if (ShowEffectEntity(ec, "Effect/Fish", kSampleEntity, params) < 0) fish->Finish();
}

void EntityExtension::ShowCoinEntities(framework::EntityComponent*, engine::Vector3 startWorldPos, int coinAmount,
                                       int coinCount, std::function<void(int)> onReachTarget) {
    // The entity component is not used; the coins are left entirely to the UI helper.
    UIExtension::ShowCoinEntities(fw::UI(), startWorldPos, coinAmount, coinCount, std::move(onReachTarget));
}

// ---- helpers nothing calls --------------------------------------------------------------
int EntityExtension::ShowEffect(framework::EntityComponent* ec, std::string_view effectName, EntityParams* params,
                                float lifeTime, std::optional<int> sortLayer) {
    params->Set("LifeTime", VarFloat(lifeTime));
    // Without a layer the key stays out of the bag; no default is stored in its place.
    if (sortLayer) params->Set("SortLayer", static_cast<int32_t>(*sortLayer));
    return ShowEffectEntity(ec, effectName, kParticleEntity, params);
}

int EntityExtension::ShowPopEmoji(framework::EntityComponent* ec, std::string_view emojiName, EntityParams* params,
                                  engine::Vector3 endPosition, float duration) {
    TakeShowCallback(params, "ShowPopEmoji");
    engine::Ref<framework::EntityComponent> ecRef(ec);
    params->OnShowCallback = [ecRef, endPosition, duration](framework::EntityLogic* logic) {
        if (!logic) return;
        engine::Transform* t = logic->GetTransform();
        DropLeftoverTweens(t);
        t->SetLocalScale({0, 0, 0});
        auto grow = kit::TweenScale(t, 1.f, duration);
        grow->SetEase(kit::Ease::OutCubic);
        auto move = kit::TweenMove(t, endPosition, duration);
        move->SetEase(kit::Ease::OutCubic);
        engine::Ref<framework::EntityLogic> ref(logic);
        auto seq = kit::Tweens::NewSequence();
        seq->SetTarget(t);
        // Growth and move run side by side, then the emoji holds for 0.2: with duration 0.5 it
        // hides after 0.7.
        seq->Append(grow).Join(move).AppendInterval(0.2f);
        seq->OnComplete([ecRef, ref] { HideEntitySafe(ecRef.Get(), ref.Get()); });
        seq->SetUpdate(true);
    };
    return ShowEffectEntity(ec, emojiName, kParticleEntity, params);
}

int EntityExtension::PopScreenText(framework::EntityComponent* ec, std::string_view text, engine::Vector3 startWorldPos,
                                   float popDistance, float duration, float fontSize) {
    // The helper makes the bag itself, so there is no caller's show callback to warn about.
    EntityParams* params = EntityParams::Create(startWorldPos, engine::Vector3{}, engine::Vector3::One());
    engine::Ref<framework::EntityComponent> ecRef(ec);
    params->OnShowCallback = [ecRef, content = std::string(text), startWorldPos, popDistance, duration,
                              fontSize](framework::EntityLogic* logic) {
        if (!logic) return;
        engine::Text* label = TextOf(logic);
        engine::Transform* t = logic->GetTransform();
        DropLeftoverTweens(t);
        auto seq = kit::Tweens::NewSequence();
        seq->SetTarget(t);
        seq->Append(kit::TweenScale(t, 1.f, duration))
            .Join(kit::TweenMove(t, startWorldPos + engine::Vector3::Up() * popDistance, duration));
        if (label) {
            label->SetFontSize(WorldFontSize(label, fontSize));
            label->SetText(content);
            engine::Color c = label->GetColor();
            c.a = 1.f;
            label->SetColor(c);
            // The fade adds 0.25 after the move; without a label the entity hides as soon as the
            // move ends.
            seq->Append(kit::TweenFade(label, 0.f, 0.25f));
        }
        engine::Ref<framework::EntityLogic> ref(logic);
        seq->OnComplete([ecRef, ref] { HideEntitySafe(ecRef.Get(), ref.Get()); });
        seq->SetUpdate(true);
    };
    return ShowEffectEntity(ec, "Effect/PopText", kSampleEntity, params);
}

int EntityExtension::ShowPopText(framework::EntityComponent* ec, EntityParams* params, std::string_view content,
                                 engine::Vector3 endPosition, float duration, float fontSize) {
    TakeShowCallback(params, "ShowPopText");
    engine::Ref<framework::EntityComponent> ecRef(ec);
    params->OnShowCallback = [ecRef, text = std::string(content), endPosition, duration,
                              fontSize](framework::EntityLogic* logic) {
        if (!logic) return;
        engine::Text* label = TextOf(logic);
        engine::Transform* t = logic->GetTransform();
        DropLeftoverTweens(t);
        if (label) {
            label->SetText(text);
            engine::Color c = label->GetColor();
            c.a = 1.f;
            label->SetColor(c);
            // As in ShowPopTextUp, the size has to be taken before the scale goes to zero.
            label->SetFontSize(WorldFontSize(label, fontSize));
        }
        t->SetLocalScale({0, 0, 0});
        const engine::Vector3 start = t->GetPosition();
        // These map the current height to a factor k for scale and alpha. From y 1 to y 3, low is
        // 1 and height 2, so at y 2 the text is half size and half transparent, and at y 3 it is
        // full. Above the higher end k exceeds 1.
        const float low = std::min(start.y, endPosition.y);
        const float height = std::fabs(endPosition.y - start.y);
        // The update runs on later frames, when label or transform may be gone, so both are held
        // as Refs and tested each time.
        engine::Ref<engine::Text> labelRef(label);
        engine::Ref<engine::Transform> tRef(t);
        auto jump = kit::TweenJump(t, endPosition, height, 1, duration);
        jump->OnUpdate([labelRef, tRef, low, height] {
            engine::Transform* tr = tRef.Get();
            if (!tr || height <= 0.f) return;
            const float k = (tr->GetPosition().y - low) / height;
            tr->SetLocalScale({k, k, k});
            if (engine::Text* l = labelRef.Get()) {
                engine::Color c = l->GetColor();
                c.a = k;
                l->SetColor(c);
            }
        });
        const int id = logic->GetEntity() ? logic->GetEntity()->Id() : 0;
        jump->OnComplete([ecRef, id] { HideEntitySafe(ecRef.Get(), id); });
        jump->SetUpdate(true);
    };
    return ShowEffectEntity(ec, "Effect/MoneyText", kBillboardEntity, params);
}

void EntityExtension::HideGroup(framework::EntityComponent* ec, std::string_view groupName) {
    // An empty name also finds no character here, so it is refused like one made of blanks.
    if (groupName.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        Log::Warning("Entity Group Is Null Or WhiteSpace");
        return;
    }
    framework::EntityGroup* group = ec ? ec->GetEntityGroup(groupName) : nullptr;
    if (!group) return;
    // Hiding one entity can run callbacks that hide others in the list, so each must still be
    // registered under its id before it is hidden.
    for (framework::Entity* e : group->GetAllEntities())
        if (ec->GetEntity(e->Id()) == e) ec->HideEntity(e);
}

} // namespace shell
