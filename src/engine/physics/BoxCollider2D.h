#pragma once
// A rectangle of `size` centred on the offset. Added to an object with a sprite and no size
// given, it fits the sprite's rectangle when it wakes.
//
// Prefab fields: Collider2D's, plus "size" ([w, h]).
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D&) = default;

    Vector2 GetSize() const { return m_Size; }
    void SetSize(Vector2 size);

    Rect GetBounds() const override;
    void Awake() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

protected:
    bool ContainsLocal(Vector2 local) const override;

private:
    Vector2 m_Size{1, 1};
    bool m_SizeSet = false;
};

} // namespace engine
