#pragma once
// A skeleton drawn in the world (the worker cat, the golden eggs, the fish-food effect): the
// skeleton's origin sits on the object's origin, pixelsPerUnit skeleton units make one world
// unit, and the object's transform places, turns and scales it. It sorts with the other world
// renderers by sorting layer and order, and its colour tints every picture. Each frame it
// advances its animation state on scaled time (unscaled when useUnscaledTime) and poses only
// when a track moved, so a cat standing still costs no skeleton work.
//
// Scene fields ("type": "SkeletonAnimation"): Renderer's, plus "skeletonData" (asset path of
// the skeleton JSON, see SkeletonData.h), "pixelsPerUnit" (default 100), "timeScale"
// (default 1), "useUnscaledTime", "color", and "animation" with "loop": an animation started
// on track 0 when the component wakes (none by default). The data is read when it wakes.
//
// A copy (a cloned object) shares the data and starts fresh: setup pose, only the wake-up
// animation.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "kit/skeleton/SkeletonRig.h"

namespace kit {

class SkeletonAnimation : public engine::Renderer {
public:
    SkeletonAnimation() = default;
    SkeletonAnimation(const SkeletonAnimation& other);

    const std::string& SkeletonDataAsset() const { return m_DataAsset; }
    // Names the data to read at the next Initialize (the current skeleton is dropped).
    void SetSkeletonDataAsset(std::string assetPath);
    // Uses data already read; nullptr drops the skeleton.
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);

    // Reads the named data and makes the skeleton and its state unless they are there (overwrite
    // makes them again). False, with an error line, when the data can't be read.
    bool Initialize(bool overwrite = false);
    bool IsValid() const { return m_Rig.state != nullptr; }

    // nullptr until the data is loaded.
    const SkeletonData* GetSkeletonData() const { return m_Rig.data.get(); }
    const std::shared_ptr<const SkeletonData>& GetSkeletonDataPtr() const { return m_Rig.data; }
    AnimationState* GetAnimationState() { return m_Rig.state.get(); }
    Skeleton* GetSkeleton() { return m_Rig.skeleton.get(); }

    engine::Color GetColor() const { return m_Color; }
    void SetColor(engine::Color c) { m_Color = c; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
    // Values at or below 0 are refused (the old value stays).
    void SetPixelsPerUnit(float ppu);

    // The posed pictures' box in the object's local space (world units before the transform);
    // empty without a skeleton.
    engine::Rect LocalBounds();

    float timeScale = 1.f;
    bool useUnscaledTime = false;

    void Awake() override;
    void Update() override;
    void Draw(engine::DrawList& out, const engine::RenderView& view) override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    void StartWakeAnimation();

    std::string m_DataAsset;
    std::string m_WakeAnimation;
    bool m_WakeLoop = true;
    SkeletonRig m_Rig;
    engine::Color m_Color = engine::Color::White();
    float m_PixelsPerUnit = 100.f;
};

} // namespace kit
