#pragma once
// Base of everything drawn in world space (sprites, particles, world text). The render
// pipeline asks each visible renderer to append its triangles for one camera; a camera draws
// its renderers and its canvases back to front in DrawSortKey order.
#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// One camera's view for one frame.
struct RenderView {
    Matrix4x4 worldToScreen; // world position → screen pixels (origin lower left), z = depth
    RectInt viewport;        // in screen pixels
    RectInt clip;            // the viewport when it is not the whole screen, else empty (no clip)
    int cullingMask = ~0;    // layers this camera draws
    Vector3 cameraPosition;
    bool perspective = false;

    // Projects through worldToScreen: x and y are divided by w (a perspective camera's w is the
    // view depth), z is the view depth. A point at or behind a perspective camera has z <= 0.
    Vector3 WorldToScreen(Vector3 p) const {
        const Matrix4x4& m = worldToScreen;
        float x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3);
        float y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3);
        float z = m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3);
        float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3);
        if (std::fabs(w) < 1e-6f) w = 1e-6f;
        return {x / w, y / w, z};
    }
};

// The order in which one camera draws its renderers and its canvases: sorting layer, order in
// layer, distance from the camera (farther first), then submission order (hierarchy order).
struct DrawSortKey {
    int layer = 0;
    int order = 0;
    float depth = 0;
    int seq = 0;
    bool operator<(const DrawSortKey& o) const {
        if (layer != o.layer) return layer < o.layer;
        if (order != o.order) return order < o.order;
        if (depth != o.depth) return depth > o.depth;
        return seq < o.seq;
    }
};

class Renderer : public Behaviour {
public:
    int SortingLayer() const { return m_SortingLayer; }
    void SetSortingLayer(int layer) { m_SortingLayer = layer; }
    // Named layers: "Default" 0, "Background" -1, "UI" 10 (and "Foreground" 5). Unknown names read as 0.
    void SetSortingLayerName(const std::string& name);
    static int SortingLayerFromName(const std::string& name);
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }

    // Appends this renderer's triangles for the view. Called only while enabled and active.
    virtual void Draw(DrawList& out, const RenderView& view) = 0;

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

private:
    int m_SortingLayer = 0;
    int m_SortingOrder = 0;
};

} // namespace engine
