/*
 * Derives a rectangle's size and position from its parent's rectangle, its anchors, pivot,
 * anchored position and size delta. GetRect and GetLocalPosition work these out on each call,
 * climbing through the RectTransform parents, and the setters write the stored values back so that
 * those formulas give the wanted result. Each setter calls MarkDirty once its fields are written.
 */
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    Transform* p = GetParent();
    if (auto* rp = dynamic_cast<RectTransform*>(p)) return rp->GetRect();
    // Under a plain Transform, or with no parent, the anchors have nothing to stretch over and the
    // size is the size delta alone.
    return {};
}

Rect RectTransform::GetRect() const {
    Rect pr = ParentRect();
    // A parent 400 wide with anchors 0.25 and 0.75 and a size delta of -20 gives 200 - 20 = 180.
    Vector2 size{pr.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
                 pr.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
    // The pivot is the local origin: a width of 180 with pivot 0.5 starts at -90.
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

Vector3 RectTransform::GetLocalPosition() const {
    Rect pr = ParentRect();
    // Reference point: where the pivot would sit with a zero anchored position.
    float ax = pr.x + pr.width * (m_AnchorMin.x + (m_AnchorMax.x - m_AnchorMin.x) * m_Pivot.x);
    float ay = pr.y + pr.height * (m_AnchorMin.y + (m_AnchorMax.y - m_AnchorMin.y) * m_Pivot.y);
    // Only z is read from m_LocalPosition; x and y come from the anchors.
    return {ax + m_AnchoredPosition.x, ay + m_AnchoredPosition.y, m_LocalPosition.z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    Vector3 cur = GetLocalPosition();
    // Shifting by the difference makes GetLocalPosition return p without touching the anchors.
    m_AnchoredPosition.x += p.x - cur.x;
    m_AnchoredPosition.y += p.y - cur.y;
    m_LocalPosition.z = p.z;
    MarkDirty();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    m_AnchorMin = v;
    MarkDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    m_AnchorMax = v;
    MarkDirty();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    m_AnchorMin = min;
    m_AnchorMax = max;
    MarkDirty();
}
void RectTransform::SetPivot(Vector2 v) {
    m_Pivot = v;
    MarkDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_AnchoredPosition = v;
    MarkDirty();
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    m_AnchoredPosition = {v.x, v.y};
    m_LocalPosition.z = v.z;
    MarkDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    m_SizeDelta = v;
    MarkDirty();
}

// The lower-left corner measured from the anchorMin point; OffsetMax is the upper-right corner
// measured from anchorMax.
Vector2 RectTransform::OffsetMin() const {
    return m_AnchoredPosition - Vector2::Scale(m_SizeDelta, m_Pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return m_AnchoredPosition + Vector2::Scale(m_SizeDelta, Vector2::One() - m_Pivot);
}
void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and keeps the opposite one. With pivot 0.5, position 0 and size delta 100,
    // changing the offset from -50 to -30 gives size delta 80 and position 10, so OffsetMax stays
    // at 50.
    Vector2 delta = v - OffsetMin();
    m_SizeDelta -= delta;
    m_AnchoredPosition += Vector2::Scale(delta, Vector2::One() - m_Pivot);
    MarkDirty();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - OffsetMax();
    m_SizeDelta += delta;
    m_AnchoredPosition += Vector2::Scale(delta, m_Pivot);
    MarkDirty();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = GetRect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4x4& m = LocalToWorld();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint(out[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    float parentSize = i == 0 ? pr.width : pr.height;
    // GetRect's size formula solved for the size delta: 300 wanted in a parent of 400 with anchors
    // 0 and 1 gives -100.
    m_SizeDelta[i] = size - parentSize * (m_AnchorMax[i] - m_AnchorMin[i]);
    MarkDirty();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.f : 0.f;
    m_AnchorMin[axis] = anchor;
    m_AnchorMax[axis] = anchor;
    m_SizeDelta[axis] = size;
    // The position is that of the pivot, measured from the edge. For the right edge, inset 10,
    // size 100 and pivot 0.5 give -60, which puts the right side at -10.
    m_AnchoredPosition[axis] = end ? -inset - size * (1.f - m_Pivot[axis]) : inset + size * m_Pivot[axis];
    MarkDirty();
}

void RectTransform::StretchToParent() {
    m_AnchorMin = {0, 0};
    m_AnchorMax = {1, 1};
    m_AnchoredPosition = {0, 0};
    m_SizeDelta = {0, 0};
    MarkDirty();
}

void RectTransform::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Transform::Deserialize(d, ctx);
    if (auto it = d.find("anchorMin"); it != d.end()) m_AnchorMin = ReadVector2(*it);
    if (auto it = d.find("anchorMax"); it != d.end()) m_AnchorMax = ReadVector2(*it);
    if (auto it = d.find("pivot"); it != d.end()) m_Pivot = ReadVector2(*it);
    if (auto it = d.find("anchoredPosition"); it != d.end()) m_AnchoredPosition = ReadVector2(*it);
    if (auto it = d.find("sizeDelta"); it != d.end()) m_SizeDelta = ReadVector2(*it);
    // Runs after the other keys, so it overrides the anchors, anchored position and size delta
    // just read; the pivot stays.
    if (d.value("stretch", false)) StretchToParent();
    MarkDirty();
}

} // namespace engine
