#pragma once
// Lets the pointer hit the graphics of its canvas (and of nested canvases that have no
// raycaster of their own). A canvas without a raycaster is seen but can't be clicked.
//
// A graphic is hit when it is a raycast target, the point falls inside its rectangle and
// inside every mask above it, and no canvas group above it turns blocksRaycasts off. Hits come
// back top first: overlay canvases above camera canvases, cameras by depth (higher first),
// then canvas sorting order, then hierarchy order (later is on top) -- the reverse of drawing.
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster&) = default;
    Kind UIKind() const override { return Kind::Raycaster; }

    // The canvas on this object; nullptr when there is none.
    Canvas* GetCanvas() const;
    // Appends this raycaster's hits at a screen point, top first.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);

    // Hits of every active raycaster, top first (used by EventSystem::RaycastAll).
    // only: restrict to one raycaster (nullptr for all).
    static void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results,
                           const GraphicRaycaster* only = nullptr);

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
};

} // namespace engine
