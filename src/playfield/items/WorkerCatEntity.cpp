/*
 * Connects the worker cat's model to its skeleton, coins and dialogs. OnUpdate feeds real time to
 * the model, which reports back through two callbacks, one for earned coins and one for state
 * changes. m_LastState holds the state last shown, so an animation is started on a change and not
 * on every report. Eating runs the other way: the entity puts the model into that state, and the
 * end of the animation tells the model to leave it. Feeding and eating are separate steps, joined
 * by the arrival of the flying fish-food effect.
 */
#include "playfield/items/WorkerCatEntity.h"

#include <nlohmann/json.hpp>

#include "data/models/PlayerDataModel.h"
#include "data/models/WorkerCatDataModel.h"
#include "engine/assets/Serialization.h"
#include "engine/text/Format.h"
#include "framework/core/FrameworkLog.h"
#include "kit/skeleton/SkeletonAnimation.h"
#include "playfield/PlayfieldSupport.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/entity/EntityExtension.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"

namespace playfield {

using data::WorkerCatState;

// Copies the base and the asset setting only. The skeleton reference, last state and eating
// listener start at their defaults, so a copy never acts on the source's animation.
WorkerCatEntity::WorkerCatEntity(const WorkerCatEntity& other)
    : InteractiveEntity(other), m_PopTextOffset(other.m_PopTextOffset) {}

const char* WorkerCatEntity::AnimationOf(WorkerCatState state, bool* loops) {
    switch (state) {
    case WorkerCatState::Working:
        if (loops) *loops = true;
        return kWorkingAnimation;
    case WorkerCatState::Lazy:
        if (loops) *loops = true;
        return kLazyAnimation;
    case WorkerCatState::Eating:
        if (loops) *loops = false;
        return kEatingAnimation;
    }
    // A state without an animation leaves *loops unwritten, so callers must check the name before
    // using the flag.
    return nullptr;
}

data::WorkerCatDataModel* WorkerCatEntity::WorkerCatDm() const {
    shell::DataModelComponent* registry = data::ModelRegistry();
    return registry ? registry->GetDataModel<data::WorkerCatDataModel>() : nullptr;
}

void WorkerCatEntity::OnShow(const std::any& userData) {
    InteractiveEntity::OnShow(userData);
    GetTransform()->SetRotation(engine::Quaternion::Identity());
    m_SkeletonAnimation = GetGameObject()->GetComponentInChildren<kit::SkeletonAnimation>(true);
    if (!m_SkeletonAnimation) framework::Log::Warning("WorkerCatEntity: 打工猫没有骨骼动画组件");
    data::WorkerCatDataModel* cat = Model<data::WorkerCatDataModel>();
    m_IsInteracted = false;
    m_EatingEntry.reset();
    // Taking the model's state here keeps the first update from restarting the same animation. If
    // the model is still Eating, PlayAnimation also hooks the end of the new entry, which lets the
    // cat get back to work.
    m_LastState = cat ? cat->CurrentState() : WorkerCatState::Working;
    PlayAnimation(m_LastState);
}

bool WorkerCatEntity::HasAnimation(const char* name) const {
    kit::SkeletonAnimation* skeleton = m_SkeletonAnimation.Get();
    return skeleton && skeleton->GetAnimationState() && skeleton->GetSkeletonData() &&
           skeleton->GetSkeletonData()->FindAnimation(name);
}

void WorkerCatEntity::PlayAnimation(WorkerCatState state) {
    kit::SkeletonAnimation* skeleton = m_SkeletonAnimation.Get();
    if (!skeleton || !skeleton->GetAnimationState()) return;
    bool loops = true;
    const char* name = AnimationOf(state, &loops);
    if (!name) return;
    // When the name is missing, whatever is playing on the track goes on.
    if (!HasAnimation(name)) {
        framework::Log::Warning(std::string("WorkerCatEntity: 找不到动画 '") + name + "'");
        return;
    }
    auto entry = skeleton->GetAnimationState()->SetAnimation(0, name, loops);
    // Working and Lazy loop and are ended by the model's timers, so only Eating needs a listener
    // for its end.
    if (!entry || state != WorkerCatState::Eating) return;
    engine::Ref<WorkerCatEntity> self(this);
    m_EatingEntry = entry;
    m_EatingListener = entry->Complete.AddListener([self](kit::TrackEntry&) {
        if (WorkerCatEntity* cat = self.Get()) cat->OnEatingComplete();
    });
}

void WorkerCatEntity::OnEatingComplete() {
    // The entry is held weakly and may already be gone. Removing the listener first keeps one
    // eating from being completed twice.
    if (auto entry = m_EatingEntry.lock()) entry->Complete.RemoveListener(m_EatingListener);
    m_EatingEntry.reset();
    data::WorkerCatDataModel* cat = WorkerCatDm();
    if (!cat) return;
    cat->OnEatingAnimationComplete();
    // The new state is recorded along with playing it, so the state callback in OnUpdate sees no
    // change and doesn't restart the animation.
    m_LastState = cat->CurrentState();
    PlayAnimation(m_LastState);
}

void WorkerCatEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    InteractiveEntity::OnUpdate(elapseSeconds, realElapseSeconds);
    data::WorkerCatDataModel* cat = WorkerCatDm();
    if (!cat) return;
    cat->UpdateWorkerCat(
        realElapseSeconds, [this](int32_t coins) { OnCoins(coins); },
        [this](WorkerCatState state, bool) {
            // A repeated report of the shown state is dropped; replaying it would throw a looped
            // animation back to its start.
            if (state == m_LastState) return;
            PlayAnimation(state);
            m_LastState = state;
        });
}

void WorkerCatEntity::OnCoins(int32_t coins) {
    if (data::PlayerDataModel* player = Model<data::PlayerDataModel>()) {
        player->AddCoins(coins);
        // Saved at each coin tick, so earnings don't wait for some later save.
        player->Save();
    }
    const engine::Vector3 at = GetTransform()->GetPosition() + engine::Vector3{1.f, -0.6f, 0.f};
    shell::EntityParams* bag = shell::EntityParams::Create(at, engine::Vector3{}, engine::Vector3::One());
    shell::EntityExtension::ShowPopTextUp(shell::fw::Entity(), bag, "+" + std::to_string(coins), m_PopTextOffset.y, 1.f,
                                          4.f);
}

void WorkerCatEntity::Interact() {
    // Cleared before anything can return, so the cat stays touchable whether or not the model
    // exists or the dialog opens.
    m_IsInteracted = false;
    data::WorkerCatDataModel* cat = WorkerCatDm();
    if (!cat) return;
    shell::UIParams* dialog = shell::UIParams::Create();
    dialog->Set<int32_t>("NeedFishFood", cat->GetNextLevelRequiredFishFood());
    dialog->Set<int32_t>("AddCoin", cat->GetCoinPerSecond());
    dialog->Set<int32_t>("CurrentLevel", cat->CurrentLevel());
    OpenForm(shell::UIViews::FeedWorkerCatDialog, dialog);
}

void WorkerCatEntity::FeedWorkerCat(bool useAd) {
    data::WorkerCatDataModel* cat = WorkerCatDm();
    if (!cat) return;
    // The flag is inverted: the model is told whether to spend fish food, so useAd = true passes
    // false. The feed counts from here on, even if the cat never gets to eat.
    if (!cat->FeedFishFood(!useAd)) {
        ShowToast("投喂失败！");
        return;
    }
    engine::Ref<WorkerCatEntity> self(this);
    shell::EntityExtension::ShowFishFoodEffect(
        shell::fw::Entity(), GetTransform()->GetPosition(),
        [self] {
            // The effect arrives later, when the cat may be gone or hidden; then the eating is
            // skipped.
            if (WorkerCatEntity* c = self.Get(); c && c->Available()) c->StartEating();
        },
        0.8f);
    // Highest level is tested first, so the level-up toast can't appear there. Below it, a feed
    // count of 0 right after a feed is read as a level just completed; a count of 1 shows no
    // toast.
    if (cat->IsMaxLevel())
        ShowToast("投喂成功！打工猫继续工作");
    else if (cat->GetCurrentLevelFeedCount() == 0 && cat->CurrentLevel() >= -1)
        ShowToast(engine::text::Format("投喂成功！打工猫升级到等级{0}", cat->CurrentLevel()));
}

void WorkerCatEntity::StartEating() {
    data::WorkerCatDataModel* cat = WorkerCatDm();
    // The animation is checked before the model changes, because its end is what this class uses
    // to take the model out of Eating.
    if (!cat || !HasAnimation(kEatingAnimation)) return;
    cat->SetEatingState();
    m_LastState = WorkerCatState::Eating;
    PlayAnimation(WorkerCatState::Eating);
}

void WorkerCatEntity::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    InteractiveEntity::Deserialize(data, context);
    // An absent key keeps the current offset, by default a rise of 1.5.
    if (auto it = data.find("popTextOffset"); it != data.end())
        m_PopTextOffset = engine::ReadVector3(*it, m_PopTextOffset);
}

} // namespace playfield
