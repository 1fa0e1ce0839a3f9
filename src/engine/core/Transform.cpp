/*
 * Stores local position, rotation and scale and derives the world values from them. A local change
 * marks the whole subtree dirty, and LocalToWorld rebuilds a matrix only when it is next asked
 * for, parents first. World setters convert into the parent's space and then go through the local
 * setters, so they invalidate the same way. Parent, child and sibling calls read or change the
 * tree held by the game objects.
 */
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

#include <cassert>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p) {
    m_LocalPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
    m_LocalRotation = q;
    MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
    m_LocalScale = s;
    MarkDirty();
}

Matrix4x4 Transform::ComputeLocalMatrix() const {
    // The position comes from the virtual getter, so a subclass that computes its position
    // differently is respected here.
    return Matrix4x4::TRS(GetLocalPosition(), m_LocalRotation, m_LocalScale);
}

const Matrix4x4& Transform::LocalToWorld() const {
    if (m_WorldDirty) {
        Transform* parent = GetParent();
        // The recursion climbs only to the nearest ancestor with a valid matrix and leaves each
        // one on the way cached.
        m_World = parent ? parent->LocalToWorld() * ComputeLocalMatrix() : ComputeLocalMatrix();
        m_WorldDirty = false;
    }
    return m_World;
}

// Children are included because their matrices contain this one. Its cost grows with the size of
// the subtree, even if that is already dirty.
void Transform::MarkDirty() {
    m_WorldDirty = true;
    if (GameObject* go = GetGameObject())
        for (auto& c : go->Children()) c->GetTransform()->MarkDirty();
}

Vector3 Transform::GetPosition() const {
    const Matrix4x4& m = LocalToWorld();
    return {m.At(0, 3), m.At(1, 3), m.At(2, 3)};
}

void Transform::SetPosition(Vector3 p) {
    Transform* parent = GetParent();
    // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
    // 0).
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
    Quaternion q = m_LocalRotation;
    // Ancestors multiply from the left, the root ending up outermost. Using the quaternions
    // instead of the matrix keeps scale out of the result.
    for (Transform* t = GetParent(); t; t = t->GetParent()) q = t->m_LocalRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    Transform* parent = GetParent();
    SetLocalRotation(parent ? parent->GetRotation().Inverse() * q : q);
}

Vector3 Transform::GetLossyScale() const {
    Vector3 s = m_LocalScale;
    // A per-axis product that ignores rotation, so it is only approximate when a rotated child
    // sits under a non-uniform scale.
    for (Transform* t = GetParent(); t; t = t->GetParent()) s = Vector3::Scale(s, t->m_LocalScale);
    return s;
}

Transform* Transform::GetParent() const {
    GameObject* go = GetGameObject();
    return go && go->GetParent() ? go->GetParent()->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    assert(go);
    Engine* e = Engine::Current();
    assert(!(e && e->IsWalkingTree()) && "the tree can't change while the engine walks it; change it next frame");
    // World values depend on the current ancestors and must be read before the move.
    Vector3 pos = GetPosition();
    Quaternion rot = GetRotation();
    Vector3 scale = GetLossyScale();
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    // The new parent's scene wins; a new root stays in its own scene, or joins the active one if
    // it has none.
    Scene* scene = newParent ? newParent->GetScene() : (go->GetScene() ? go->GetScene() : &e->Scenes().ActiveScene());
    go->SetParentInternal(newParent, scene, -1);
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->GetLossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 becomes local 3. For a parent scale near zero
        // the world value is kept, avoiding a division by zero.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        SetLocalScale({div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)});
    }
    // Needed when worldPositionStays is false: no setter ran, yet the new parent changes the world
    // matrix.
    MarkDirty();
}

int Transform::ChildCount() const {
    GameObject* go = GetGameObject();
    return go ? static_cast<int>(go->Children().size()) : 0;
}

Transform* Transform::GetChild(int index) const {
    GameObject* go = GetGameObject();
    if (!go || index < 0 || index >= static_cast<int>(go->Children().size())) return nullptr;
    return go->Children()[static_cast<size_t>(index)]->GetTransform();
}

// Takes one name per round, so "a/b" looks for "a" here and then "b" below it. Among children of
// equal name the first wins, and an empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (auto& c : cur->GetGameObject()->Children())
            if (c->GetName() == part) {
                next = c->GetTransform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    GameObject* go = GetGameObject();
    if (!go) return 0;
    // With neither parent nor scene, the object's own children serve as a list it isn't in, so the
    // result is 0.
    const auto& list =
        go->GetParent() ? go->GetParent()->Children() : (go->GetScene() ? go->GetScene()->Roots() : go->Children());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = GetGameObject();
    if (!go) return;
    // Reordering is a move to the same parent and scene at another index.
    go->SetParentInternal(go->GetParent(), go->GetScene(), index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->GetParent())
        if (t == ancestor) return true;
    return false;
}

// Keys that are absent keep their current values. The fields are written directly, so one
// invalidation at the end covers all three.
void Transform::Deserialize(const nlohmann::json& d, PrefabContext&) {
    if (auto it = d.find("position"); it != d.end()) m_LocalPosition = ReadVector3(*it);
    if (auto it = d.find("rotation"); it != d.end()) m_LocalRotation = Quaternion::Euler(ReadVector3(*it));
    if (auto it = d.find("scale"); it != d.end()) m_LocalScale = ReadVector3(*it, Vector3::One());
    MarkDirty();
}

} // namespace engine
