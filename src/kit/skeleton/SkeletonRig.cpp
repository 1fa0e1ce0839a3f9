/*
 * Keeps a skeleton's pose and tracks in step with the data they were made from. Reset replaces
 * skeleton and state together, Initialize feeds it from an asset, and PoseIfStale compares version
 * numbers to skip posing while the tracks stand unchanged.
 */
#include "kit/skeleton/SkeletonRig.h"

#include "engine/core/Log.h"

namespace kit {

void SkeletonRig::Reset(std::shared_ptr<const SkeletonData> newData) {
    data = std::move(newData);
    if (data) {
        skeleton = std::make_unique<Skeleton>(data);
        state = std::make_unique<AnimationState>(data);
    } else {
        skeleton.reset();
        state.reset();
    }
    posedVersion = 0;
}

bool SkeletonRig::Initialize(const std::string& dataAsset, bool overwrite, std::string_view component,
                             std::string_view object) {
    if (state && !overwrite) return true;
    if (dataAsset.empty()) {
        engine::Log::Errorf("{} on '{}' names no skeleton data", component, object);
        return false;
    }
    std::string error;
    auto loaded = SkeletonData::LoadAsset(dataAsset, &error);
    if (!loaded) {
        engine::Log::Errorf("{} on '{}': the skeleton couldn't be read: {}", component, object, error);
        // A failed reload with overwrite also drops the skeleton that stood before, so the caller
        // finds a null state and not stale data.
        Reset(nullptr);
        return false;
    }
    Reset(std::move(loaded));
    return true;
}

void SkeletonRig::PoseIfStale() {
    if (posedVersion == state->Version()) return;
    state->Apply(*skeleton);
    posedVersion = state->Version();
}

} // namespace kit
