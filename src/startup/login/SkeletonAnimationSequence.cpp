/*
 * Plays two skeleton animations in a row on track 0. PlaySequence starts the first without looping
 * and listens for its completion; that callback detaches itself and starts the second. m_IsPlaying
 * guards against a second start, and StopListening is the one place that drops the listener.
 */
#include "startup/login/SkeletonAnimationSequence.h"

#include <nlohmann/json.hpp>

#include "framework/core/FrameworkLog.h"

namespace startup {

using framework::Log;

// The graphic handle, listener, entry and playing flag are left out: a copy has to find its own
// graphic in Awake and must not remove the original's listener.
SkeletonAnimationSequence::SkeletonAnimationSequence(const SkeletonAnimationSequence& other)
    : engine::Behaviour(other), firstAnimationName(other.firstAnimationName),
      secondAnimationName(other.secondAnimationName), playOnStart(other.playOnStart),
      loopSecondAnimation(other.loopSecondAnimation) {}

void SkeletonAnimationSequence::Awake() {
    m_SkeletonGraphic = GetComponent<kit::SkeletonGraphic>();
}

void SkeletonAnimationSequence::Start() {
    if (playOnStart) PlaySequence();
}

void SkeletonAnimationSequence::OnDestroy() {
    StopListening();
}

void SkeletonAnimationSequence::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    firstAnimationName = data.value("firstAnimationName", firstAnimationName);
    secondAnimationName = data.value("secondAnimationName", secondAnimationName);
    playOnStart = data.value("playOnStart", playOnStart);
    loopSecondAnimation = data.value("loopSecondAnimation", loopSecondAnimation);
}

void SkeletonAnimationSequence::PlaySequence() {
    kit::SkeletonGraphic* graphic = m_SkeletonGraphic.Get();
    if (!graphic) {
        Log::Warning("SkeletonAnimationSequence: 缺少 SkeletonGraphic 组件！");
        return;
    }
    if (m_IsPlaying) {
        Log::Warning("SkeletonAnimationSequence: 动画序列正在播放中，请先停止！");
        return;
    }
    m_IsPlaying = true;
    const kit::SkeletonData* data = graphic->GetSkeletonData();
    if (!data || !graphic->GetAnimationState()) {
        Log::Error("SkeletonAnimationSequence: SkeletonGraphic 未初始化！");
        m_IsPlaying = false;
        return;
    }
    // Only the first name is checked before playing; a wrong second name shows up when the first
    // animation has ended.
    if (!data->FindAnimation(firstAnimationName)) {
        Log::Error("SkeletonAnimationSequence: 找不到动画 '" + firstAnimationName + "'！");
        m_IsPlaying = false;
        return;
    }
    StopListening();
    auto entry = graphic->GetAnimationState()->SetAnimation(0, firstAnimationName, false);
    m_FirstEntry = entry;
    // The listener lives in the track entry and may outlast this component, so it holds a weak
    // handle instead of a plain pointer.
    engine::Ref<SkeletonAnimationSequence> self(this);
    m_Listener = entry->Complete.AddListener([self](kit::TrackEntry& e) {
        if (SkeletonAnimationSequence* s = self.Get()) s->OnFirstAnimationComplete(e);
    });
}

void SkeletonAnimationSequence::OnFirstAnimationComplete(kit::TrackEntry&) {
    StopListening();
    kit::SkeletonGraphic* graphic = m_SkeletonGraphic.Get();
    if (graphic && graphic->GetSkeletonData()) {
        if (!graphic->GetSkeletonData()->FindAnimation(secondAnimationName))
            Log::Error("SkeletonAnimationSequence: 找不到动画 '" + secondAnimationName + "'！");
        else
            graphic->GetAnimationState()->SetAnimation(0, secondAnimationName, loopSecondAnimation);
    }
    // Cleared once the second animation starts, not when it ends, so PlaySequence may be called
    // again while that one plays or loops.
    m_IsPlaying = false;
}

void SkeletonAnimationSequence::StopSequence() {
    kit::SkeletonGraphic* graphic = m_SkeletonGraphic.Get();
    if (!graphic) return;
    // Detached before the tracks are cleared, so that clearing can't set off the second animation.
    StopListening();
    if (kit::AnimationState* state = graphic->GetAnimationState()) state->ClearTracks();
    m_IsPlaying = false;
}

void SkeletonAnimationSequence::StopListening() {
    // m_FirstEntry does not keep the entry alive, so it may already be gone; 0 stands for no
    // listener. Repeated calls do nothing.
    if (auto entry = m_FirstEntry.lock(); entry && m_Listener) entry->Complete.RemoveListener(m_Listener);
    m_FirstEntry.reset();
    m_Listener = 0;
}

} // namespace startup
