#pragma once
// Plays one skeleton animation once and then a second one, on track 0 of the skeleton graphic
// on the same object: the login scene's mascot lands ("shenshou") and then spills its coins
// ("jinbi").
//
// Scene fields: "firstAnimationName" ("shenshou"), "secondAnimationName" ("jinbi"),
// "playOnStart" (true), "loopSecondAnimation" (false).
//
//   PlaySequence  warns and does nothing without a skeleton graphic or while a sequence plays;
//                 an unloaded skeleton or a missing first animation is an error and leaves it
//                 not playing, so a later call may try again. The second animation starts when
//                 the first completes (a missing one is the same error); either way the
//                 sequence then counts as played.
//   StopSequence  clears every track of the graphic (back to the setup pose) and the mark.
// Every message starts with "SkeletonAnimationSequence: ".
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/skeleton/SkeletonGraphic.h"

namespace startup {

class SkeletonAnimationSequence final : public engine::Behaviour {
public:
    SkeletonAnimationSequence() = default;
    SkeletonAnimationSequence(const SkeletonAnimationSequence& other);

    std::string firstAnimationName = "shenshou";
    std::string secondAnimationName = "jinbi";
    bool playOnStart = true;
    bool loopSecondAnimation = false;

    bool IsPlaying() const { return m_IsPlaying; }
    void PlaySequence();
    void StopSequence();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    void OnFirstAnimationComplete(kit::TrackEntry& entry);
    void StopListening();

    engine::Ref<kit::SkeletonGraphic> m_SkeletonGraphic;
    bool m_IsPlaying = false;
    std::weak_ptr<kit::TrackEntry> m_FirstEntry;
    int m_Listener = 0;
};

} // namespace startup
