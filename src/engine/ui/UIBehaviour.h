#pragma once
// Base of the UI components. The render pipeline and the event system walk the UI tree every
// frame; one cast to this base and a kind tag tell them what a component is, which is cheaper
// than trying every UI type in turn.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Behaviour {
public:
    enum class Kind { Other, Canvas, CanvasGroup, Graphic, Mask, Raycaster };
    virtual Kind UIKind() const { return Kind::Other; }

    // nullptr when the object has a plain transform.
    RectTransform* GetRectTransform() const;

protected:
    UIBehaviour() = default;
    UIBehaviour(const UIBehaviour&) = default;
    // Reads the "enabled" field every UI component shares.
    void DeserializeEnabled(const nlohmann::json& data);
};

// For OnCloned: a handle to an object of the cloned tree becomes a handle to its copy; any other
// handle stays as it is.
template <class T> Ref<T> RemapRef(const Ref<T>& ref, const std::function<ObjectId(ObjectId)>& remap) {
    if (!ref.Id()) return ref;
    return Ref<T>(dynamic_cast<T*>(Object::Find(remap(ref.Id()))));
}

} // namespace engine
