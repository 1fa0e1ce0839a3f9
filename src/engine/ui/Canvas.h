#pragma once
// A canvas is the root of a UI tree: every Graphic below it is drawn by it, in hierarchy order.
//
// Render modes:
//  - ScreenSpaceOverlay: drawn on top of everything, in screen pixels. A root overlay canvas
//    is driven to cover the screen: its world space is the screen (world x, y = pixels), its
//    rectangle is the screen size divided by the scale factor, its local scale the scale factor.
//  - ScreenSpaceCamera: placed planeDistance in front of its camera, facing it and filling the
//    camera's viewport; drawn by that camera after the camera's world renderers. Without a
//    camera it behaves as an overlay canvas; with a disabled camera it is not drawn.
//  - WorldSpace: an ordinary object in the world that its RectTransform places; drawn by every
//    camera whose culling mask has its layer. Raycasts use its camera, else the main camera.
//
// Sorting: a canvas has a sorting layer and an order in that layer, as world renderers do. A
// camera draws its ScreenSpaceCamera and WorldSpace canvases together with its world renderers,
// by sorting layer, order, distance from the camera (farther first), then hierarchy order (see
// RenderPipeline.h); overlay canvases draw after every camera by layer, order and hierarchy.
// A nested canvas draws inline with its parent unless it overrides sorting, in which case it
// sorts with its own layer and order among everything its root's target draws.
// The scale factor comes from a CanvasScaler on the same object when there is one.
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public UIBehaviour {
public:
    Canvas();
    Canvas(const Canvas&) = default;
    Kind UIKind() const override { return Kind::Canvas; }

    RenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(RenderMode mode);
    // The camera of a ScreenSpaceCamera or WorldSpace canvas; nullptr for an overlay canvas or
    // when none is set (or it was destroyed).
    Camera* GetWorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float d);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    // The sorting layer by number (see Renderer::SortingLayerFromName for the named ones).
    int GetSortingLayer() const { return m_SortingLayer; }
    void SetSortingLayer(int layer) { m_SortingLayer = layer; }
    void SetSortingLayerName(const std::string& name);
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool v) { m_OverrideSorting = v; }

    // True when no enabled canvas is above this one.
    bool IsRootCanvas() const;
    // The topmost enabled canvas of this tree (this one when it is the root).
    Canvas* GetRootCanvas();
    // The canvas whose ordering this one uses: itself when root or overriding, else its parent's.
    Canvas* GetSortingCanvas();
    // The scale factor in effect (the root's); 1 until the first layout.
    float GetScaleFactor() const;
    // The scale of a root canvas without a CanvasScaler.
    void SetScaleFactor(float factor);
    // The camera raycasts use: nullptr for overlay, the canvas camera, or the main camera for a
    // world canvas without one.
    Camera* EventCamera() const;

    // Drives a root screen-space canvas onto the screen (size, position, scale). Runs every
    // frame and at enable; it touches the transform only when something changed.
    void RefreshLayout(int screenWidth, int screenHeight);
    // Nearest enabled canvas on the object or its ancestors; nullptr when none.
    static Canvas* FindCanvasFor(const GameObject* object);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override;

    // Runs before every other update (and before the event system).
    static constexpr int kExecutionOrder = -32000;

private:
    void ResolveCameraByName();
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_WorldCamera;
    std::string m_WorldCameraName; // from a file: looked up by object name when the canvas starts
    float m_PlaneDistance = 100.f;
    int m_SortingOrder = 0;
    int m_SortingLayer = 0;
    bool m_OverrideSorting = false;
    float m_ManualScale = 1.f;
    float m_CurrentScale = 1.f;
};

} // namespace engine
