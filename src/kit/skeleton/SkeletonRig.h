#pragma once
// The posable instance of skeleton data that both skeleton components drive (the world-space
// SkeletonAnimation and the canvas SkeletonGraphic): the shared data, the pose and the tracks.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/skeleton/AnimationState.h"
#include "kit/skeleton/Skeleton.h"

namespace kit {

struct SkeletonRig {
    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    uint64_t posedVersion = 0;

    // A fresh pose and empty tracks over the data; none clears both.
    void Reset(std::shared_ptr<const SkeletonData> newData);
    // Reads the data asset unless a state stands and overwrite is false. A failure is logged
    // naming the component and its object, and leaves the rig empty.
    bool Initialize(const std::string& dataAsset, bool overwrite, std::string_view component, std::string_view object);
    // Applies the tracks to the pose when they changed since the last time; the state must stand.
    void PoseIfStale();
};

} // namespace kit
