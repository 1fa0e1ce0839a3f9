/*
 * Turns the gathered scene into draw commands, camera by camera and then for the overlay canvases.
 * One gather fills the lists of renderers, canvas units and items that the rest of the frame reads
 * by index, so it runs before the first camera. Each camera merges the renderers and units it sees
 * into one list, sorts it and draws it. DrawUnit emits a unit's graphics for cameras and overlays
 * alike.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGather.h"
#include "engine/ui/Graphic.h"
#include "engine/world/Camera.h"

namespace engine {

namespace {
// Scratch that lives across frames (main thread only).
struct PipelineScratch {
    CanvasGather gather;
    std::vector<Camera*> cameras;
    // One thing a camera draws: a world renderer, or a canvas unit (renderer null).
    struct Sorted {
        DrawSortKey key;
        Renderer* renderer;
        // Index into gather.units; 0 and not read when renderer is set.
        size_t unit;
        bool operator<(const Sorted& o) const {
            if (key < o.key) return true;
            if (o.key < key) return false;
            // An object with both a renderer and a canvas draws its renderer first.
            return (renderer != nullptr) > (o.renderer != nullptr);
        }
    };
    std::vector<Sorted> sorted;
    std::vector<size_t> units;
    UIDrawContext ctx;
};

// Built on the first call and kept, so the vectors hold their capacity between frames.
PipelineScratch& Scratch() {
    static PipelineScratch s;
    return s;
}

// An inactive clip sets no limit, so the other one is returned as it is. Only two active clips
// that don't overlap set empty: x 0 to 100 against x 200 to 250 does. The caller has to test that
// flag, because an empty rectangle by itself reads as no clip.
RectInt ClipIntersect(const RectInt& a, bool aActive, const RectInt& b, bool bActive, bool& empty) {
    empty = false;
    if (!aActive && !bActive) return {};
    if (!aActive) return b;
    if (!bActive) return a;
    RectInt r = a.Intersect(b);
    empty = r.Empty();
    return r;
}

// Sorts indices and leaves g.units in place; units with equal keys keep their order in the list.
void SortUnits(std::vector<size_t>& list, const CanvasGather& g) {
    std::stable_sort(list.begin(), list.end(), [&g](size_t a, size_t b) {
        return CanvasGather::SortKeyOf(g.units[a], nullptr) < CanvasGather::SortKeyOf(g.units[b], nullptr);
    });
}

// Draws the graphics of one canvas unit under a world-to-screen projection.
void DrawUnit(PipelineScratch& s, DrawList& out, const CanvasGather::Unit& unit, const Matrix4x4* worldToScreen,
              bool projective, RectInt viewClip) {
    CanvasGather& g = s.gather;
    static const Matrix4x4 kIdentity;
    const Matrix4x4& w2s = worldToScreen ? *worldToScreen : kIdentity;
    g.BeginPass();
    UIDrawContext& ctx = s.ctx;
    ctx.out = &out;
    ctx.projective = projective;
    for (size_t k = 0; k < unit.count; ++k) {
        // A unit is a run of itemOrder, not of items, hence the double lookup.
        const CanvasGather::Item& item = g.items[g.itemOrder[unit.first + k]];
        if (!item.visible || item.alpha <= 0.f) continue;
        Graphic* graphic = item.graphic;
        // Invisible click blockers are common; they cost a raycast, not a quad.
        if (graphic->GetColor().a * graphic->GetTint().a <= 0.f) continue;
        CanvasGather::Clip mask = g.MaskClip(item.mask, w2s, projective);
        if (mask.empty) continue;
        bool empty = false;
        ctx.clip = ClipIntersect(viewClip, !viewClip.Empty(), mask.rect, mask.active, empty);
        if (empty) continue;
        const Matrix4x4& l2w = graphic->GetTransform()->LocalToWorld();
        // The product applies l2w first, then the projection; without a projection, world units
        // already are pixels.
        ctx.localToScreen = worldToScreen ? w2s * l2w : l2w;
        ctx.alpha = item.alpha;
        ctx.tint = graphic->GetTint();
        graphic->Draw(ctx);
    }
}
} // namespace

void RenderPipeline::BuildFrame(Engine& engine, DrawList& out, int w, int h) {
    out.Clear();
    PipelineScratch& s = Scratch();
    // Held until the function returns, so it spans both the gather and the Draw calls.
    Engine::WalkGuard guard(engine);
    s.gather.Run(engine, w, h, true, true);
    Camera::CollectByDepth(s.cameras);
    CanvasGather& g = s.gather;

    for (Camera* cam : s.cameras) {
        RenderView view = cam->MakeView(w, h);
        if (view.viewport.Empty()) continue;
        if (cam->GetClearFlags() == CameraClearFlags::SolidColor) {
            const RectInt& vp = view.viewport;
            Vector2 c[4] = {{float(vp.x), float(vp.y)},
                            {float(vp.x), float(vp.y + vp.height)},
                            {float(vp.x + vp.width), float(vp.y + vp.height)},
                            {float(vp.x + vp.width), float(vp.y)}};
            Color bg = cam->GetBackgroundColor();
            // Forced opaque, so a translucent background colour still hides what earlier cameras
            // drew.
            bg.a = 1.f;
            out.AddQuad(nullptr, c, {0, 0, 1, 1}, Color32::FromColor(bg), view.clip);
        }

        s.sorted.clear();
        for (const auto& r : g.renderers) {
            // The & 31 keeps the shift within the mask's 32 bits: layer 33 tests bit 1.
            if (!(view.cullingMask & (1 << (r.layer & 31)))) continue;
            Vector3 p = view.WorldToScreen(r.renderer->GetTransform()->GetPosition());
            // p.z is the view depth, which puts farther renderers first when layer and order tie;
            // seq settles equal depths.
            s.sorted.push_back({{r.renderer->SortingLayer(), r.renderer->SortingOrder(), p.z, r.seq}, r.renderer, 0});
        }
        for (size_t u = 0; u < g.units.size(); ++u) {
            Camera* target = nullptr;
            auto t = CanvasGather::TargetOf(g.units[u], target);
            bool seen = t == CanvasGather::Target::Camera && target == cam;
            // A world canvas belongs to no single camera, so its root's layer is tested against
            // the mask as a renderer's is.
            if (t == CanvasGather::Target::World) {
                int layer = g.units[u].root->GetGameObject()->Layer();
                seen = (view.cullingMask & (1 << (layer & 31))) != 0;
            }
            if (seen) s.sorted.push_back({CanvasGather::SortKeyOf(g.units[u], &view), nullptr, u});
        }
        std::sort(s.sorted.begin(), s.sorted.end());
        for (const auto& e : s.sorted) {
            if (e.renderer)
                e.renderer->Draw(out, view);
            else
                DrawUnit(s, out, g.units[e.unit], &view.worldToScreen, view.perspective, view.clip);
        }
    }

    // Overlays are appended after the last camera, which puts them on top of the whole scene.
    s.units.clear();
    for (size_t u = 0; u < g.units.size(); ++u) {
        Camera* target = nullptr;
        if (CanvasGather::TargetOf(g.units[u], target) == CanvasGather::Target::Overlay) s.units.push_back(u);
    }
    SortUnits(s.units, g);
    // An overlay canvas's world space is the screen.
    for (size_t u : s.units) DrawUnit(s, out, g.units[u], nullptr, false, {});
}

} // namespace engine
