/*
 * Finds the graphics under a screen point, topmost first. It gathers the canvases' units, lines
 * them up in drawing order as passes, camera by camera and then overlay, and walks passes and
 * items backwards. A component's own Raycast is the same search restricted to itself. The working
 * buffers are static and shared between calls, so a search must not start inside another one.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGather.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/Camera.h"

namespace engine {

Canvas* GraphicRaycaster::GetCanvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    if (IsActiveAndEnabled()) RaycastAll(screenPoint, results, this);
}

void GraphicRaycaster::RaycastAll(Vector2 p, std::vector<RaycastResult>& results, const GraphicRaycaster* only) {
    Engine* e = Engine::Current();
    if (!e) return;
    // Main thread only, and nothing below calls game code: scratch can be shared.
    static CanvasGather gather;
    static std::vector<Camera*> cameras;
    struct Pass {
        size_t unit;
        Camera* camera;
        DrawSortKey key;
    };
    static std::vector<Pass> passes;
    Engine::WalkGuard guard(*e);
    const int w = Screen::Width(), h = Screen::Height();
    gather.Run(*e, w, h, false, false);
    Camera::CollectByDepth(cameras);

    // Units bottom to top, as the render pipeline draws them.
    passes.clear();
    // Sorts just the passes added since begin, so one camera's units never mix with another's. The
    // sort is stable: units with equal keys keep the order in which they were gathered.
    auto sortFrom = [&](size_t begin) {
        std::stable_sort(passes.begin() + static_cast<std::ptrdiff_t>(begin), passes.end(),
                         [](const Pass& a, const Pass& b) { return a.key < b.key; });
    };
    for (Camera* cam : cameras) {
        size_t begin = passes.size();
        const RenderView view = cam->MakeView(w, h);
        for (size_t u = 0; u < gather.units.size(); ++u) {
            Camera* c = nullptr;
            // A world unit is matched to its root's EventCamera alone, so it gets one pass at
            // most, however many cameras there are.
            auto t = CanvasGather::TargetOf(gather.units[u], c);
            if ((t == CanvasGather::Target::Camera && c == cam) ||
                (t == CanvasGather::Target::World && gather.units[u].root->EventCamera() == cam))
                passes.push_back({u, cam, CanvasGather::SortKeyOf(gather.units[u], &view)});
        }
        sortFrom(begin);
    }
    // Overlay units go in last and so are tested first. With units A1 and A2 for one camera, B1
    // for the next and O1 as overlay, the walk below visits O1, B1, A2, A1.
    size_t begin = passes.size();
    for (size_t u = 0; u < gather.units.size(); ++u) {
        Camera* c = nullptr;
        if (CanvasGather::TargetOf(gather.units[u], c) == CanvasGather::Target::Overlay)
            passes.push_back({u, nullptr, CanvasGather::SortKeyOf(gather.units[u], nullptr)});
    }
    sortFrom(begin);

    // The caller's list may already hold hits; index counts from the first one added here.
    const size_t start = results.size();
    for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
        const CanvasGather::Unit& unit = gather.units[pass->unit];
        Camera* cam = pass->camera;
        // A point outside the camera's viewport can't hit what that camera shows, so the whole
        // pass is skipped.
        if (cam && !cam->PixelRect(w, h).Contains(p)) continue;
        // Tests k before decrementing it, so the unsigned counter visits count - 1 down to 0 and
        // an empty unit is skipped.
        for (size_t k = unit.count; k-- > 0;) {
            const CanvasGather::Item& item = gather.items[gather.itemOrder[unit.first + k]];
            if (!item.raycaster || (only && item.raycaster != only) || !item.blocksRaycasts) continue;
            Graphic* g = item.graphic;
            if (!g->GetRaycastTarget() || !g->Raycast(p, cam) || !gather.InsideMasks(item.mask, p, cam)) continue;
            RaycastResult r;
            r.gameObject = g->GetGameObject();
            r.graphic = g;
            r.module = item.raycaster;
            r.eventCamera = cam;
            r.screenPosition = p;
            Vector3 world;
            if (RectTransformUtility::ScreenPointToWorldPointInRectangle(g->GetRectTransform(), p, cam, world))
                r.worldPosition = world;
            r.distance = cam ? Vector3::Distance(cam->GetTransform()->GetPosition(), r.worldPosition) : 0.f;
            r.sortingOrder = unit.sortOrder;
            // The position is within the unit, so hits from different units can share a depth.
            r.depth = static_cast<int>(k);
            r.index = static_cast<int>(results.size() - start);
            results.push_back(r);
        }
    }
}

void GraphicRaycaster::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
}

} // namespace engine
