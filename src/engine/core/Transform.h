#pragma once
// Position, rotation and scale of an object, relative to its parent. The hierarchy itself
// (parent, children, sibling order) is kept by the game objects; Transform forwards to it.
// World values are computed from cached matrices that are invalidated down the subtree.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Transform : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = default;

    virtual Vector3 GetLocalPosition() const { return m_LocalPosition; }
    virtual void SetLocalPosition(Vector3 p);
    Quaternion GetLocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 GetLocalEulerAngles() const { return m_LocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 GetLocalScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 s);

    Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion q);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 GetLossyScale() const;

    Vector3 Forward() const { return GetRotation() * Vector3::Forward(); }
    Vector3 Up() const { return GetRotation() * Vector3::Up(); }
    Vector3 Right() const { return GetRotation() * Vector3::Right(); }

    const Matrix4x4& LocalToWorld() const;
    Matrix4x4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocal().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return GetRotation() * d; }

    // Hierarchy (forwarded to the owning game objects). nullptr parent = scene root.
    Transform* GetParent() const;
    // Keeps the world position when worldPositionStays, like moving it in an editor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const;
    Transform* GetChild(int index) const; // nullptr when out of range
    // The direct child with that name, or nested with "a/b/c"; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;

    // Invalidates the cached world matrix of this subtree.
    void MarkDirty();

protected:
    virtual Matrix4x4 ComputeLocalMatrix() const;

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::One();

    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    mutable Matrix4x4 m_World;
    mutable bool m_WorldDirty = true;
};

} // namespace engine
