#pragma once
// Pointer event data and the handler interfaces a component implements to receive pointer
// events from the EventSystem (see EventSystem.h for when each one is sent).
//
//   class Knob : public Behaviour, public IPointerClickHandler {
//       void OnPointerClick(PointerEventData& e) override { ... }
//   };
//
// Events go to enabled components on active objects only. Down, click and drag bubble: the
// object hit first, else its nearest ancestor with a handler of that kind.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Graphic;
class GraphicRaycaster;
class Camera;

// One hit of a UI raycast. Pointers stay valid until the end of the frame (destroys are deferred).
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    GraphicRaycaster* module = nullptr;
    Camera* eventCamera = nullptr; // nullptr for an overlay canvas
    float distance = 0;            // from the camera to the hit; 0 for overlay
    Vector2 screenPosition;
    Vector3 worldPosition;
    int sortingOrder = 0; // of the canvas that drew the graphic
    int depth = 0;        // drawing position within that canvas (higher is on top)
    int index = 0;        // position in the result list (0 is the topmost)
    bool IsValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    Vector2 position;      // screen pixels, bottom-left origin
    Vector2 delta;         // movement since the last frame
    Vector2 pressPosition; // where the current press began
    int button = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true; // a handler may clear it in OnInitializePotentialDrag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;    // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress; // the object hit by the press
    Ref<GameObject> pointerDrag;     // the object that takes drag events

    // The camera that saw the press (nullptr for overlay).
    Camera* PressEventCamera() const { return pointerPressRaycast.eventCamera; }
    Camera* EnterEventCamera() const { return pointerCurrentRaycast.eventCamera; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

} // namespace engine
