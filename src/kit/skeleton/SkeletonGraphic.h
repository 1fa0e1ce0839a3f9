#pragma once
// A skeleton drawn by a canvas: the skeleton's origin sits on the pivot of the object's
// rectangle, one skeleton unit is one canvas unit, and the graphic's colour tints every picture.
// Each frame it advances its animation state on scaled time and redraws the pose; while no
// track moves, the frame does no skeleton work at all.
//
// Scene fields: "skeletonData" (asset path of the skeleton JSON, see SkeletonData.h),
// "timeScale" (default 1), plus the graphic's colour; it is no raycast target unless the scene
// says so. The data is read when the component wakes.
//
// A copy (a cloned object) shares the data and starts fresh: setup pose, no tracks.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "kit/skeleton/SkeletonRig.h"

namespace kit {

class SkeletonGraphic : public engine::Graphic {
public:
    SkeletonGraphic();
    SkeletonGraphic(const SkeletonGraphic& other);

    const std::string& SkeletonDataAsset() const { return m_DataAsset; }
    // Names the data to read at the next Initialize (the current skeleton is dropped).
    void SetSkeletonDataAsset(std::string assetPath);
    // Uses data already read (tests, code-made skeletons); nullptr drops the skeleton.
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

    // Reads the named data and makes the skeleton and its animation state, unless they are
    // already there (overwrite makes them again). False, with an error line, when the data
    // can't be read; the graphic then draws nothing.
    bool Initialize(bool overwrite = false);
    bool IsValid() const { return m_Rig.state != nullptr; }

    // nullptr until the data is loaded.
    const SkeletonData* GetSkeletonData() const { return m_Rig.data.get(); }
    const std::shared_ptr<const SkeletonData>& GetSkeletonDataPtr() const { return m_Rig.data; }
    AnimationState* GetAnimationState() { return m_Rig.state.get(); }
    Skeleton* GetSkeleton() { return m_Rig.skeleton.get(); }

    float timeScale = 1.f;

    void Awake() override;
    void Update() override;
    void Draw(engine::UIDrawContext& ctx) override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    std::string m_DataAsset;
    SkeletonRig m_Rig;
};

} // namespace kit
