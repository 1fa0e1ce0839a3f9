#pragma once
// Base of everything drawn in world space (sprites, particles, 3D-style text). The render
// pipeline asks each visible renderer to append its triangles for one camera; renderers are
// drawn back to front by sorting layer, then sorting order, then distance from the camera.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// One camera's view for one frame.
struct RenderView {
    Matrix4x4 worldToScreen; // world position → screen pixels (origin lower left), z = depth
    RectInt viewport;        // in screen pixels
    int cullingMask = ~0;    // layers this camera draws
    Vector3 cameraPosition;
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
