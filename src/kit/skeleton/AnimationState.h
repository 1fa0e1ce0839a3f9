#pragma once
// Plays named animations of skeleton data on numbered tracks.
//
//   auto entry = state.SetAnimation(0, "shenshou", false);
//   entry->Complete.AddListener([](kit::TrackEntry& e) { ... });
//   state.Update(dt);  state.Apply(skeleton);
//
// Each track holds at most one entry: an animation, its time and whether it loops. Setting an
// animation on a track replaces its entry at once (time 0, no cross-fade); clearing removes it.
// Apply poses the skeleton: setup pose first, then every track in track order, a higher track
// winning on the bones both key. A skeleton whose tracks are all cleared is in its setup pose.
//
// Completion: a non-looping entry completes once, when its time reaches the duration, and then
// holds its last frame until it is replaced or cleared. A looping entry completes each time it
// wraps (at most once per Update, however long the step). An animation of no duration completes
// at its first Update, looping or not, and then stands still. The entry's Complete runs first,
// then the state's; listeners may set or clear animations, on this track too (the finished
// entry stays alive while they run). Entries are shared: a holder can keep one to tell whether
// it is still the track's current entry.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/UIEvent.h"
#include "kit/skeleton/SkeletonData.h"

namespace kit {

class TrackEntry {
public:
    const BoneAnimation& Animation() const { return *m_Animation; }
    const std::string& AnimationName() const { return m_Animation->Name(); }
    int TrackIndex() const { return m_Track; }
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    // Seconds into the current loop (held at the duration once a non-looping entry completed).
    float Time() const { return m_Time; }
    // Completed at least once.
    bool IsComplete() const { return m_Completed; }
    // False once the entry stands still: a non-looping one that completed, or no duration.
    bool IsMoving() const;
    float timeScale = 1.f;

    engine::UIEvent<TrackEntry&> Complete;

private:
    friend class AnimationState;
    const BoneAnimation* m_Animation = nullptr;
    int m_Track = 0;
    bool m_Loop = false;
    float m_Time = 0;
    bool m_Completed = false;
};

class AnimationState {
public:
    static constexpr int kMaxTracks = 16;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *m_Data; }

    // Starts the named animation on the track; nullptr (with an error line) when the data has
    // no such animation or the track is outside 0..kMaxTracks-1 (the track is then unchanged).
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // The track's entry; nullptr when it is empty or out of range.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every moving entry by delta seconds (times timeScale) and sends completions.
    void Update(float delta);
    // Poses the skeleton from the setup pose and the tracks, and updates its world transform.
    void Apply(class Skeleton& skeleton) const;

    // Some entry still moves, so Update changes the pose.
    bool IsAnimating() const;
    // Bumped at every change that can move the pose (set, clear, an Update that advanced).
    uint64_t Version() const { return m_Version; }
    float timeScale = 1.f;

    engine::UIEvent<TrackEntry&> Complete;

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<std::shared_ptr<TrackEntry>> m_Tracks;
    uint64_t m_Version = 1;
};

} // namespace kit
