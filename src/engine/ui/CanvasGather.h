#pragma once
// One walk over the loaded scenes that finds what the UI and the world draw this frame, shared
// by the render pipeline and the UI raycast so that both agree on what is on top.
//
// A "unit" is a root canvas or a nested canvas that overrides sorting: the graphics of its
// subtree (minus the units nested in it) draw together, in hierarchy order. Each graphic keeps
// the alpha of the canvas groups above it, whether they let raycasts through, the raycaster
// that covers it and the innermost mask that clips it. Everything here is rebuilt per walk;
// the vectors keep their capacity, so a steady frame allocates nothing.
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Engine;
class Canvas;
class Camera;
class Graphic;
class GraphicRaycaster;
class RectTransform;

class CanvasGather {
public:
    struct Unit {
        Canvas* canvas = nullptr;
        Canvas* root = nullptr; // decides the target: overlay, a camera, or the world
        int sortOrder = 0;
        int sortLayer = 0;
        int seq = 0;      // hierarchy position
        size_t first = 0; // into itemOrder
        size_t count = 0;
    };
    struct Item {
        Graphic* graphic = nullptr;
        int unit = -1;
        int mask = -1; // innermost mask, into masks; -1 when unclipped
        float alpha = 1.f;
        bool blocksRaycasts = true;
        bool visible = true; // false for a Mask's own graphic it hides
        GraphicRaycaster* raycaster = nullptr;
    };
    struct MaskEntry {
        RectTransform* rect = nullptr;
        int parent = -1;
    };
    struct WorldRenderer {
        Renderer* renderer = nullptr;
        int layer = 0;
        int seq = 0;
    };
    enum class Target { Overlay, Camera, World, Hidden };
    struct Clip {
        bool active = false; // false: nothing to clip
        RectInt rect;
        bool empty = false; // true: clipped away entirely
    };

    // Walks every loaded scene. refreshCanvases lays root canvases out for the screen size;
    // withRenderers also collects world renderers.
    void Run(Engine& engine, int screenWidth, int screenHeight, bool refreshCanvases, bool withRenderers);

    // Where a unit draws; the camera for Camera targets (for World, the caller picks the camera).
    static Target TargetOf(const Unit& unit, Camera*& camera);
    // A unit's place in its camera's draw order, its root's distance taken from the view
    // (nullptr for overlay units, which all sit at depth 0).
    static DrawSortKey SortKeyOf(const Unit& unit, const RenderView* view);

    // Screen-space clip of a mask chain under a world-to-screen projection. Results are cached
    // until the next BeginPass (call it whenever the projection changes).
    void BeginPass();
    Clip MaskClip(int mask, const Matrix4x4& worldToScreen, bool projective);
    // Whether a screen point lies inside every mask of the chain.
    bool InsideMasks(int mask, Vector2 screenPoint, const Camera* eventCamera) const;

    std::vector<Unit> units;
    std::vector<Item> items;
    std::vector<size_t> itemOrder; // item indices grouped by unit, hierarchy order within
    std::vector<MaskEntry> masks;
    std::vector<WorldRenderer> renderers;

private:
    struct State {
        int unit = -1;
        int mask = -1;
        float alpha = 1.f;
        bool blocks = true;
        bool hidden = false;
        GraphicRaycaster* raycaster = nullptr;
    };
    void Walk(class GameObject& g, State st);

    int m_Seq = 0;
    int m_ScreenW = 0, m_ScreenH = 0;
    bool m_Refresh = false, m_WithRenderers = false;
    std::vector<Clip> m_ClipCache;
    std::vector<uint32_t> m_ClipStamp;
    uint32_t m_Pass = 0;
    std::vector<size_t> m_Counts;
};

} // namespace engine
