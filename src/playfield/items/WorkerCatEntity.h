#pragma once
// The worker cat on the table. Its rules (level, working and lazy periods, pay, feeding) are
// the worker-cat model's; the entity drives the model each frame on real time, shows its state
// as a skeleton animation on track 0 ("shuapanzi" working, looped; "xiuxi" lazy, looped;
// "chiyu" eating, once), credits each coin tick (saturating, saved) with a rising "+n" over the
// cat, opens the feeding dialog (view 27: "NeedFishFood", "AddCoin", "CurrentLevel") at every
// touch, and plays the feeding when the level forwards "FeedWorkerCat".
//
// Feeding(useAd): the model feeds (fish food is spent unless an ad paid); refused: the toast
// "投喂失败！". Otherwise the fish-food effect flies, and when it arrives the cat eats: the model
// turns Eating (its timers stop), "chiyu" plays once, and its end puts the model back to work
// with a fresh period and plays that state. At once, the toast "投喂成功！打工猫继续工作" at the
// highest level, or "投喂成功！打工猫升级到等级{0}" when this feed raised the level; else none.
// The cat only starts eating when it can play "chiyu": a cat that can't would stay Eating, and
// so idle, for good.
//
// The cat does not jump and always stands unturned. Without a skeleton it warns once at show
// and its states change in the model only. The pop text's rise is m_PopTextOffset.y (an asset
// setting, "popTextOffset"). Main thread only.
#include <memory>

#include "data/models/ModelEnums.h"
#include "playfield/entity/InteractiveEntity.h"

namespace data {
class WorkerCatDataModel;
}
namespace kit {
class SkeletonAnimation;
class TrackEntry;
} // namespace kit

namespace playfield {

class WorkerCatEntity : public InteractiveEntity {
public:
    static constexpr const char* kWorkingAnimation = "shuapanzi";
    static constexpr const char* kLazyAnimation = "xiuxi";
    static constexpr const char* kEatingAnimation = "chiyu";

    WorkerCatEntity() = default;
    WorkerCatEntity(const WorkerCatEntity& other);

    engine::Vector3 m_PopTextOffset{1.f, 1.5f, 0.f};

    void FeedWorkerCat(bool useAd);
    data::WorkerCatState LastState() const { return m_LastState; }
    // The animation of a state and whether it loops; empty for a state without one.
    static const char* AnimationOf(data::WorkerCatState state, bool* loops = nullptr);

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void Interact() override;
    void PerformJumpAnimation() override {}
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    // The registered model (not made again once the registry has let it go).
    data::WorkerCatDataModel* WorkerCatDm() const;
    bool HasAnimation(const char* name) const;
    void PlayAnimation(data::WorkerCatState state);
    void StartEating();
    void OnCoins(int32_t coins);
    void OnEatingComplete();

    engine::Ref<kit::SkeletonAnimation> m_SkeletonAnimation;
    data::WorkerCatState m_LastState = data::WorkerCatState::Working;
    // The eating entry whose end this cat waits for.
    std::weak_ptr<kit::TrackEntry> m_EatingEntry;
    int m_EatingListener = 0;
};

} // namespace playfield
