#pragma once
// The render pipeline's camera stack, as the play field uses it: a Base camera (the game's
// main camera) draws the table, and the Overlay cameras stacked on it (the UI camera) draw over
// it in stack order, without clearing what it drew. The engine draws cameras by depth, so the
// stack is kept by giving each overlay the base's depth + 1 + its place and no colour clear.
//
// Scene fields ("type": "CameraStack"): "renderType" ("Base" or "Overlay"). Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/world/Camera.h"

namespace playfield {

enum class CameraRenderType { Base, Overlay };

class CameraStack : public engine::Behaviour {
public:
    CameraStack() = default;
    CameraStack(const CameraStack&) = default;

    // The stack data of a camera's object, made when missing; nullptr for a null camera.
    static CameraStack* Of(engine::Camera* camera);

    CameraRenderType renderType = CameraRenderType::Base;

    // Overlays in draw order (gone cameras read as empty and are skipped).
    const std::vector<engine::Ref<engine::Camera>>& Cameras() const { return m_Stack; }
    bool Contains(const engine::Camera* camera) const;
    // Appends an overlay camera once; false (nothing changes) for a null camera, this base's own
    // camera, one already stacked, or when this camera is not a Base.
    bool Append(engine::Camera* overlay);
    // Puts every stacked overlay above the base again (after the base's depth changed).
    void Arrange();

    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;

private:
    std::vector<engine::Ref<engine::Camera>> m_Stack;
};

} // namespace playfield
