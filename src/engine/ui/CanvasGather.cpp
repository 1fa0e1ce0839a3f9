/*
 * Collects what the UI draws and raycasts from the loaded scenes. Run() walks the active objects
 * in hierarchy order and fills flat lists of canvas units, graphics, masks and, on request,
 * renderers, linked by index. Inherited state travels down the walk by value, so one branch does
 * not affect its siblings. Afterwards TargetOf() and SortKeyOf() classify a unit, while MaskClip()
 * and InsideMasks() follow the masks' parent links. BeginPass() must come before MaskClip() after
 * each Run() and whenever the matrix changes.
 */
#include "engine/ui/CanvasGather.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/world/Camera.h"

namespace engine {

void CanvasGather::Run(Engine& engine, int w, int h, bool refresh, bool withRenderers) {
    units.clear();
    items.clear();
    itemOrder.clear();
    masks.clear();
    renderers.clear();
    m_Seq = 0;
    m_ScreenW = w;
    m_ScreenH = h;
    m_Refresh = refresh;
    m_WithRenderers = withRenderers;
    for (Scene* s : engine.Scenes().LoadedScenes())
        for (auto& root : s->Roots())
            if (root->ActiveInHierarchy()) Walk(*root, State{});

    // Group items by unit, keeping hierarchy order (counting sort).
    m_Counts.assign(units.size() + 1, 0);
    // Slot u + 1 counts unit u, so a running sum turns the slots into start positions: counts of
    // 2, 1 and 3 give first values of 0, 2 and 3.
    for (const Item& it : items) ++m_Counts[static_cast<size_t>(it.unit) + 1];
    for (size_t u = 0; u < units.size(); ++u) {
        units[u].first = m_Counts[u];
        units[u].count = m_Counts[u + 1];
        m_Counts[u + 1] += m_Counts[u];
    }
    itemOrder.resize(items.size());
    for (size_t u = 0; u < units.size(); ++u) m_Counts[u] = units[u].first;
    // Each slot is now its unit's write cursor; taking items in gathered order keeps the sort
    // stable.
    for (size_t i = 0; i < items.size(); ++i) itemOrder[m_Counts[static_cast<size_t>(items[i].unit)]++] = i;
}

// Makes two passes over the components. The first settles canvas, group, raycaster and mask state
// and the second adds graphics, so a graphic listed before the canvas on its own object still gets
// the final state. The children then receive that state.
void CanvasGather::Walk(GameObject& g, State st) {
    // An object takes its number before its children do, so a lower seq means earlier in the
    // hierarchy.
    const int seq = m_Seq++;
    const auto& comps = g.Components();
    // One cast per component; the second pass reads the cached results.
    constexpr size_t kMax = 24;
    UIBehaviour* cached[kMax];
    const size_t n = comps.size();
    auto uiAt = [&](size_t i) { return i < kMax ? cached[i] : dynamic_cast<UIBehaviour*>(comps[i].get()); };
    bool hideOwnGraphic = false;
    int maskHere = 0;
    for (size_t i = 1; i < n; ++i) { // 0 is the transform
        Component* c = comps[i].get();
        UIBehaviour* b = dynamic_cast<UIBehaviour*>(c);
        if (i < kMax) cached[i] = b;
        if (!b) {
            // Renderers do not depend on st: a disabled canvas above does not keep them out.
            if (m_WithRenderers)
                if (auto* r = dynamic_cast<Renderer*>(c); r && r->IsEnabled() && r->IsAwake())
                    renderers.push_back({r, g.Layer(), seq});
            continue;
        }
        if (!b->IsAwake()) continue;
        switch (b->UIKind()) {
        case UIBehaviour::Kind::Canvas: {
            auto* canvas = static_cast<Canvas*>(b);
            if (!canvas->IsEnabled()) {
                st.hidden = true; // a disabled canvas hides its subtree
                break;
            }
            // Nothing below clears hidden, so an enabled canvas under a disabled one adds no unit.
            if (st.hidden) break;
            if (st.unit < 0) {
                // Only the outermost canvas reaches this branch, and that is the one
                // RefreshLayout() drives.
                if (m_Refresh) canvas->RefreshLayout(m_ScreenW, m_ScreenH);
                units.push_back({canvas, canvas, canvas->GetSortingOrder(), canvas->GetSortingLayer(), seq});
                st.unit = static_cast<int>(units.size()) - 1;
            } else if (canvas->GetOverrideSorting()) {
                // The root carries over through nested overrides, because target and depth are
                // taken from it. A nested canvas without an override adds no unit, and its
                // graphics stay in the current one.
                Canvas* root = units[static_cast<size_t>(st.unit)].root;
                units.push_back({canvas, root, canvas->GetSortingOrder(), canvas->GetSortingLayer(), seq});
                st.unit = static_cast<int>(units.size()) - 1;
            }
            break;
        }
        case UIBehaviour::Kind::CanvasGroup: {
            auto* group = static_cast<CanvasGroup*>(b);
            if (!group->IsEnabled()) break;
            if (group->GetIgnoreParentGroups()) {
                // Replaces the inherited values instead of combining them: below a group at 0.5,
                // another at 0.5 gives 0.25, or 0.5 if it ignores its parents.
                st.alpha = group->GetAlpha();
                st.blocks = group->GetBlocksRaycasts();
            } else {
                st.alpha *= group->GetAlpha();
                st.blocks = st.blocks && group->GetBlocksRaycasts();
            }
            break;
        }
        case UIBehaviour::Kind::Raycaster:
            if (b->IsEnabled()) st.raycaster = static_cast<GraphicRaycaster*>(b);
            break;
        case UIBehaviour::Kind::Mask:
            if (b->IsEnabled()) {
                maskHere = 1;
                // The cast is checked because the kind alone does not prove that b is a Mask.
                if (auto* m = dynamic_cast<Mask*>(b); m && !m->GetShowMaskGraphic()) hideOwnGraphic = true;
            }
            break;
        default:
            break;
        }
    }
    if (st.unit >= 0 && !st.hidden) {
        for (size_t i = 1; i < n; ++i) {
            UIBehaviour* b = uiAt(i);
            if (!b || b->UIKind() != UIBehaviour::Kind::Graphic) continue;
            auto* graphic = static_cast<Graphic*>(b);
            if (!graphic->IsEnabled() || !graphic->IsAwake()) continue;
            // st.mask is still the outer mask here, so an object's own mask clips its children and
            // not itself. A graphic hidden by its mask is still listed, with the flag set to
            // false.
            items.push_back({graphic, st.unit, st.mask, st.alpha, st.blocks, !hideOwnGraphic, st.raycaster});
        }
        if (maskHere) {
            if (RectTransform* rt = g.GetRectTransform()) {
                masks.push_back({rt, st.mask});
                // A parent mask is added before the masks below it, so parent indices only go down
                // and the chain cannot loop.
                st.mask = static_cast<int>(masks.size()) - 1;
            }
        }
    }
    for (auto& child : g.Children())
        if (child->ActiveInHierarchy()) Walk(*child, st);
}

CanvasGather::Target CanvasGather::TargetOf(const Unit& unit, Camera*& camera) {
    camera = nullptr;
    switch (unit.root->GetRenderMode()) {
    case RenderMode::ScreenSpaceOverlay:
        return Target::Overlay;
    case RenderMode::ScreenSpaceCamera: {
        Camera* c = unit.root->GetWorldCamera();
        if (!c) return Target::Overlay;
        if (!c->IsActiveAndEnabled()) return Target::Hidden;
        camera = c;
        return Target::Camera;
    }
    case RenderMode::WorldSpace:
        return Target::World;
    }
    return Target::Hidden;
}

DrawSortKey CanvasGather::SortKeyOf(const Unit& unit, const RenderView* view) {
    // Measured at the root, so overriding canvases in one tree share its depth and are told apart
    // by the other keys. Without a view the depth is 0 for all units.
    float depth = view ? view->WorldToScreen(unit.root->GetTransform()->GetPosition()).z : 0.f;
    return {unit.sortLayer, unit.sortOrder, depth, unit.seq};
}

void CanvasGather::BeginPass() {
    // A new pass number makes the cached clips stale without clearing them. The arrays only grow,
    // and new stamps start at 0.
    ++m_Pass;
    if (m_ClipStamp.size() < masks.size()) {
        m_ClipStamp.resize(masks.size(), 0);
        m_ClipCache.resize(masks.size());
    }
}

CanvasGather::Clip CanvasGather::MaskClip(int mask, const Matrix4x4& m, bool projective) {
    if (mask < 0) return {};
    size_t i = static_cast<size_t>(mask);
    // The cache knows the mask and the pass but not the matrix, so calls within one pass must use
    // the same m and projective.
    if (m_ClipStamp[i] == m_Pass) return m_ClipCache[i];
    Clip parent = MaskClip(masks[i].parent, m, projective);
    Clip c;
    c.active = true;
    if (parent.empty) {
        c.empty = true;
    } else {
        Vector3 corners[4];
        masks[i].rect->GetWorldCorners(corners);
        RenderView view;
        view.worldToScreen = m;
        // Takes the bounding box of the four corners, so a rotated mask clips to the upright
        // rectangle around it.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vector3& p : corners) {
            Vector3 s = projective ? view.WorldToScreen(p) : m.MultiplyPoint(p);
            x0 = std::min(x0, s.x);
            y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x);
            y1 = std::max(y1, s.y);
        }
        // Edges round outward to take in partly covered pixels, while the 0.001 absorbs rounding
        // noise: 9.9995 and 20.0005 give 10 and 20, not 9 and 21.
        int ix0 = static_cast<int>(std::floor(x0 + 0.001f)), iy0 = static_cast<int>(std::floor(y0 + 0.001f));
        int ix1 = static_cast<int>(std::ceil(x1 - 0.001f)), iy1 = static_cast<int>(std::ceil(y1 - 0.001f));
        c.rect = {ix0, iy0, ix1 - ix0, iy1 - iy0};
        if (parent.active) c.rect = c.rect.Intersect(parent.rect);
        c.empty = c.rect.Empty();
    }
    m_ClipStamp[i] = m_Pass;
    m_ClipCache[i] = c;
    return c;
}

bool CanvasGather::InsideMasks(int mask, Vector2 p, const Camera* cam) const {
    // Tests each mask's own rectangle from the innermost outward instead of the cached clips, so
    // no BeginPass() is needed. A negative index, meaning no mask, accepts any point.
    for (int m = mask; m >= 0; m = masks[static_cast<size_t>(m)].parent)
        if (!RectTransformUtility::RectangleContainsScreenPoint(masks[static_cast<size_t>(m)].rect, p, cam))
            return false;
    return true;
}

} // namespace engine
