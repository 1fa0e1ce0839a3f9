/*
 * Emulates a camera stack on an engine that orders cameras by depth. The stack component sits on
 * each camera's own object; Append accepts an overlay into a base's list and then has Arrange
 * recompute the depths of the whole list.
 */
#include "playfield/camera/CameraStack.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"

namespace playfield {

CameraStack* CameraStack::Of(engine::Camera* camera) {
    return camera ? camera->GetGameObject()->GetOrAddComponent<CameraStack>() : nullptr;
}

bool CameraStack::Contains(const engine::Camera* camera) const {
    for (const auto& c : m_Stack)
        if (c.Get() == camera) return true;
    return false;
}

bool CameraStack::Append(engine::Camera* overlay) {
    if (!overlay || renderType != CameraRenderType::Base || overlay->GetGameObject() == GetGameObject() ||
        Contains(overlay))
        return false;
    // Entries whose camera is gone are dropped here, so the list doesn't grow as overlays come and
    // go.
    std::erase_if(m_Stack, [](const engine::Ref<engine::Camera>& c) { return !c; });
    m_Stack.emplace_back(overlay);
    Arrange();
    return true;
}

void CameraStack::Arrange() {
    const engine::Camera* base = GetGameObject()->GetComponent<engine::Camera>();
    const float depth = base ? base->GetDepth() : 0.f;
    // A base at depth -1 with two live overlays gives them 0 and 1; a gone entry uses up no depth.
    float next = depth + 1.f;
    for (const auto& ref : m_Stack) {
        engine::Camera* overlay = ref.Get();
        if (!overlay) continue;
        overlay->SetDepth(next);
        next += 1.f;
        // What the base drew stays under it.
        if (overlay->GetClearFlags() == engine::CameraClearFlags::SolidColor)
            overlay->SetClearFlags(engine::CameraClearFlags::Depth);
    }
}

// Any string other than "Overlay" reads as Base, while a missing or non-string value keeps the
// current type.
void CameraStack::Deserialize(const nlohmann::json& data, engine::PrefabContext&) {
    if (auto it = data.find("renderType"); it != data.end() && it->is_string())
        renderType = it->get<std::string>() == "Overlay" ? CameraRenderType::Overlay : CameraRenderType::Base;
}

} // namespace playfield
