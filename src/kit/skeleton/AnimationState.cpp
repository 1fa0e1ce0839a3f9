/*
 * Keeps one entry per track, advances the entries' times and poses a skeleton from them.
 * SetAnimation puts a fresh entry on a track, Update moves the times and then reports finished
 * runs, and Apply samples the times as they stand. Setting, clearing or advancing tracks raises
 * the version counter.
 */
#include "kit/skeleton/AnimationState.h"

#include <cmath>

#include "engine/core/Log.h"
#include "kit/skeleton/Skeleton.h"

namespace kit {

// An animation of no length counts as moving until its first Update completes it, even when
// looped, so it reports completion once and not at every update.
bool TrackEntry::IsMoving() const {
    if (m_Animation->Duration() <= 0.f) return !m_Completed;
    return m_Loop || !m_Completed;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        engine::Log::Errorf("Skeleton '{}': track {} is outside 0..{}", m_Data->Name(), track, kMaxTracks - 1);
        return nullptr;
    }
    const BoneAnimation* anim = m_Data->FindAnimation(name);
    if (!anim) {
        engine::Log::Errorf("Skeleton '{}' has no animation '{}'", m_Data->Name(), name);
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->m_Animation = anim;
    entry->m_Track = track;
    entry->m_Loop = loop;
    // Tracks skipped by the growth stay null, which is why each walk over them tests the entry.
    if (m_Tracks.size() <= static_cast<size_t>(track)) m_Tracks.resize(static_cast<size_t>(track) + 1);
    m_Tracks[static_cast<size_t>(track)] = entry;
    ++m_Version;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= m_Tracks.size()) return nullptr;
    return m_Tracks[static_cast<size_t>(track)];
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<size_t>(track) >= m_Tracks.size()) return;
    m_Tracks[static_cast<size_t>(track)].reset();
    ++m_Version;
}

void AnimationState::ClearTracks() {
    m_Tracks.clear();
    ++m_Version;
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    // Shared references keep a finished entry alive for its callbacks even if a listener replaces
    // or clears its track.
    std::vector<std::shared_ptr<TrackEntry>> completed;
    bool moved = false;
    for (const auto& e : m_Tracks) {
        if (!e || !e->IsMoving()) continue;
        moved = true;
        const float duration = e->m_Animation->Duration();
        if (duration <= 0.f) {
            e->m_Completed = true;
            completed.push_back(e);
            continue;
        }
        e->m_Time += delta * e->timeScale;
        if (e->m_Time < duration) continue;
        if (e->m_Loop) {
            // Keep the time inside one loop, so a long run never loses precision.
            e->m_Time = std::fmod(e->m_Time, duration);
        } else {
            e->m_Time = duration;
        }
        // Several loops passed in one step count as one completion: with a duration of 1, a time
        // of 2.5 wraps to 0.5 and the entry is listed once.
        e->m_Completed = true;
        completed.push_back(e);
    }
    if (moved) ++m_Version;
    // Listeners run after every track advanced, so one that changes tracks can't upset the walk.
    for (const auto& e : completed) {
        e->Complete.Invoke(*e);
        Complete.Invoke(*e);
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Starting from the setup pose keeps bones that no track drives any more from holding an old
    // pose. Tracks then apply in index order, and world transforms come last because they build on
    // the final local values.
    skeleton.SetToSetupPose();
    for (const auto& e : m_Tracks)
        if (e) e->m_Animation->Apply(skeleton, e->m_Time);
    skeleton.UpdateWorldTransform();
}

bool AnimationState::IsAnimating() const {
    for (const auto& e : m_Tracks)
        if (e && e->IsMoving()) return true;
    return false;
}

} // namespace kit
