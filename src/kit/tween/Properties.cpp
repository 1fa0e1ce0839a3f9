/*
 * Gives tweens one uniform way to read and write properties of different components. Values travel
 * as a Vector4, whatever their real type, and a table row for each property holds the type check
 * and the two accessor functions. ReadProperty and WriteProperty validate the property, let its
 * row check the component, and only then call the accessor. The accessors cast without checking,
 * so they must not be reached by another way that skips the check. Vector properties get their
 * accessors from templates, the others from small hand-written pairs.
 */
#include "kit/tween/Properties.h"

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/world/TextMesh.h"

namespace kit {
using engine::Component;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
// The V overloads widen a value to the common Vector4 and fill the places it doesn't use with 0. A
// single number sits in x, whichever axis or channel it came from.
Vector4 V(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector4 V(Vector2 v) {
    return {v.x, v.y, 0, 0};
}
Vector4 V(float x) {
    return {x, 0, 0, 0};
}
Vector4 V(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}
Vector3 V3(Vector4 v) {
    return {v.x, v.y, v.z};
}
Vector2 V2(Vector4 v) {
    return {v.x, v.y};
}

// Accepts T and classes derived from it. A null component gives false, because dynamic_cast of a
// null pointer yields null, so reads and writes on null end here.
template <class T> bool Is(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
// An unchecked cast, valid only for a component that Is<T> has accepted.
template <class T> T* As(Component* c) {
    return static_cast<T*>(c);
}

// Narrows a Vector4 to the type a setter takes. Only Vector2 and Vector3 have a definition, so a
// whole property of another type needs its own specialisation.
template <class V> V To(Vector4 v);
template <> Vector3 To<Vector3>(Vector4 v) {
    return V3(v);
}
template <> Vector2 To<Vector2>(Vector4 v) {
    return V2(v);
}

// Plain function pointers, with no captured state, so that the accessors can be constants and be
// copied into the table.
struct Access {
    Vector4 (*get)(Component*);
    void (*set)(Component*, Vector4);
};

// A whole vector property of T through its getter and setter.
template <class T, auto Get, auto Set> Vector4 GetWhole(Component* c) {
    return V((As<T>(c)->*Get)());
}
// The value type is taken from what the getter returns. The getter has to return by value: a
// reference type would select a To that has no definition.
template <class T, auto Get, auto Set> void SetWhole(Component* c, Vector4 v) {
    using Value = decltype((As<T>(c)->*Get)());
    (As<T>(c)->*Set)(To<Value>(v));
}
template <class T, auto Get, auto Set> constexpr Access Whole() {
    return {&GetWhole<T, Get, Set>, &SetWhole<T, Get, Set>};
}
// One component of a vector property: read-modify-write of the whole.
template <class T, auto Get, auto Set, int N> Vector4 GetAxis(Component* c) {
    return V((As<T>(c)->*Get)()[N]);
}
template <class T, auto Get, auto Set, int N> void SetAxis(Component* c, Vector4 v) {
    // Starts from the current value so the other axes keep theirs, which lets separate tweens
    // drive x and y of one object. Writing 9 to axis 1 of (1, 2, 3) gives (1, 9, 3).
    auto cur = (As<T>(c)->*Get)();
    cur[N] = v.x;
    (As<T>(c)->*Set)(cur);
}
template <class T, auto Get, auto Set, int N> constexpr Access Axis() {
    return {&GetAxis<T, Get, Set, N>, &SetAxis<T, Get, Set, N>};
}

using engine::RectTransform;
using engine::Transform;
constexpr Access kPosition = Whole<Transform, &Transform::GetPosition, &Transform::SetPosition>();
// A is the index of the axis: 0 for x, 1 for y, 2 for z.
template <int A>
constexpr Access kPositionAxis = Axis<Transform, &Transform::GetPosition, &Transform::SetPosition, A>();
constexpr Access kLocal = Whole<Transform, &Transform::GetLocalPosition, &Transform::SetLocalPosition>();
template <int A>
constexpr Access kLocalAxis = Axis<Transform, &Transform::GetLocalPosition, &Transform::SetLocalPosition, A>();
constexpr Access kScale = Whole<Transform, &Transform::GetLocalScale, &Transform::SetLocalScale>();
template <int A>
constexpr Access kScaleAxis = Axis<Transform, &Transform::GetLocalScale, &Transform::SetLocalScale, A>();
constexpr Access kRotate = Whole<Transform, &Transform::GetEulerAngles, &Transform::SetEulerAngles>();
constexpr Access kLocalRotate = Whole<Transform, &Transform::GetLocalEulerAngles, &Transform::SetLocalEulerAngles>();
constexpr Access kAnchorPos =
    Whole<RectTransform, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>();
constexpr Access kAnchorPos3D =
    Whole<RectTransform, &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D>();
// Goes through the 3D position, unlike kAnchorPos, so that the same template can reach z as well.
template <int A>
constexpr Access
    kAnchorAxis = Axis<RectTransform, &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D, A>();
constexpr Access kSizeDelta = Whole<RectTransform, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta>();

Vector4 GetColor(Component* c) {
    return V(As<engine::Graphic>(c)->GetColor());
}
void SetColor(Component* c, Vector4 v) {
    As<engine::Graphic>(c)->SetColor({v.x, v.y, v.z, v.w});
}
Vector4 GetFade(Component* c) {
    return V(As<engine::Graphic>(c)->GetColor().a);
}
void SetFade(Component* c, Vector4 v) {
    auto* g = As<engine::Graphic>(c);
    // Colour is set as a whole, so the current one is read first and only its alpha replaced. A
    // colour change made since the last write is kept.
    engine::Color col = g->GetColor();
    col.a = v.x;
    g->SetColor(col);
}
Vector4 GetCanvasGroupFade(Component* c) {
    return V(As<engine::CanvasGroup>(c)->GetAlpha());
}
void SetCanvasGroupFade(Component* c, Vector4 v) {
    As<engine::CanvasGroup>(c)->SetAlpha(v.x);
}
Vector4 GetFillAmount(Component* c) {
    return V(As<engine::Image>(c)->GetFillAmount());
}
void SetFillAmount(Component* c, Vector4 v) {
    As<engine::Image>(c)->SetFillAmount(v.x);
}
Vector4 GetFlexibleSize(Component* c) {
    // Width travels in x and height in y. The element has no joint setter in use here, so the
    // matching write makes two calls.
    auto* e = As<engine::LayoutElement>(c);
    return {e->FlexibleWidth(), e->FlexibleHeight(), 0, 0};
}
void SetFlexibleSize(Component* c, Vector4 v) {
    auto* e = As<engine::LayoutElement>(c);
    e->SetFlexibleWidth(v.x);
    e->SetFlexibleHeight(v.y);
}
Vector4 GetMinSize(Component* c) {
    auto* e = As<engine::LayoutElement>(c);
    return {e->MinWidth(), e->MinHeight(), 0, 0};
}
void SetMinSize(Component* c, Vector4 v) {
    auto* e = As<engine::LayoutElement>(c);
    e->SetMinWidth(v.x);
    e->SetMinHeight(v.y);
}
Vector4 GetPreferredSize(Component* c) {
    auto* e = As<engine::LayoutElement>(c);
    return {e->PreferredWidth(), e->PreferredHeight(), 0, 0};
}
void SetPreferredSize(Component* c, Vector4 v) {
    auto* e = As<engine::LayoutElement>(c);
    e->SetPreferredWidth(v.x);
    e->SetPreferredHeight(v.y);
}
Vector4 GetValue(Component* c) {
    return V(As<engine::Slider>(c)->GetValue());
}
void SetValue(Component* c, Vector4 v) {
    As<engine::Slider>(c)->SetValue(v.x);
}
Vector4 GetTextMeshFade(Component* c) {
    return V(As<engine::TextMesh>(c)->GetColor().a);
}
// The same read-modify-write as SetFade, needed separately because this row's component is checked
// as a TextMesh and not as a Graphic.
void SetTextMeshFade(Component* c, Vector4 v) {
    auto* t = As<engine::TextMesh>(c);
    engine::Color col = t->GetColor();
    col.a = v.x;
    t->SetColor(col);
}
Vector4 GetBodyPosition(Component* c) {
    return V(As<engine::Rigidbody2D>(c)->GetPosition());
}
void SetBodyPosition(Component* c, Vector4 v) {
    // Moves the body through its own MovePosition and not through the Transform, which is what
    // sets this property apart from Move.
    As<engine::Rigidbody2D>(c)->MovePosition(V2(v));
}

using P = TweenProperty;
constexpr auto kTransform = &Is<engine::Transform>;
constexpr auto kRect = &Is<engine::RectTransform>;
constexpr auto kGraphic = &Is<engine::Graphic>;

// The pair base and first, with the count n, tells which part of a larger property a row covers.
// MoveY is one component of Move from index 1, and Fade is one of Color from index 3, the alpha.
// Rows with the same base touch the same data where these ranges overlap: Fade meets Color, but
// MoveX doesn't meet MoveY.
constexpr TweenPropertyInfo Row(std::string_view name, int n, bool snap, bool rotation, P base, int first,
                                bool (*accepts)(const Component*), Access a) {
    return {name, n, snap, rotation, base, first, accepts, a.get, a.set};
}

// PropertyInfo indexes this by the enum's value, so the rows must stand in the order of
// TweenProperty. A row out of place would pair a property with another one's check and accessors.
const TweenPropertyInfo kTable[kTweenPropertyCount] = {
    Row("Move", 3, true, false, P::Move, 0, kTransform, kPosition),
    Row("MoveX", 1, true, false, P::Move, 0, kTransform, kPositionAxis<0>),
    Row("MoveY", 1, true, false, P::Move, 1, kTransform, kPositionAxis<1>),
    Row("MoveZ", 1, true, false, P::Move, 2, kTransform, kPositionAxis<2>),
    Row("LocalMove", 3, true, false, P::LocalMove, 0, kTransform, kLocal),
    Row("LocalMoveX", 1, true, false, P::LocalMove, 0, kTransform, kLocalAxis<0>),
    Row("LocalMoveY", 1, true, false, P::LocalMove, 1, kTransform, kLocalAxis<1>),
    Row("LocalMoveZ", 1, true, false, P::LocalMove, 2, kTransform, kLocalAxis<2>),
    Row("Scale", 3, false, false, P::Scale, 0, kTransform, kScale),
    Row("ScaleX", 1, false, false, P::Scale, 0, kTransform, kScaleAxis<0>),
    Row("ScaleY", 1, false, false, P::Scale, 1, kTransform, kScaleAxis<1>),
    Row("ScaleZ", 1, false, false, P::Scale, 2, kTransform, kScaleAxis<2>),
    Row("Rotate", 3, false, true, P::Rotate, 0, kTransform, kRotate),
    Row("LocalRotate", 3, false, true, P::LocalRotate, 0, kTransform, kLocalRotate),
    Row("AnchorPos", 2, true, false, P::AnchorPos3D, 0, kRect, kAnchorPos),
    Row("AnchorPosX", 1, true, false, P::AnchorPos3D, 0, kRect, kAnchorAxis<0>),
    Row("AnchorPosY", 1, true, false, P::AnchorPos3D, 1, kRect, kAnchorAxis<1>),
    Row("AnchorPosZ", 1, true, false, P::AnchorPos3D, 2, kRect, kAnchorAxis<2>),
    Row("AnchorPos3D", 3, true, false, P::AnchorPos3D, 0, kRect, kAnchorPos3D),
    Row("Color", 4, false, false, P::Color, 0, kGraphic, {&GetColor, &SetColor}),
    Row("Fade", 1, false, false, P::Color, 3, kGraphic, {&GetFade, &SetFade}),
    Row("CanvasGroupFade", 1, false, false, P::CanvasGroupFade, 0, &Is<engine::CanvasGroup>,
        {&GetCanvasGroupFade, &SetCanvasGroupFade}),
    Row("FillAmount", 1, false, false, P::FillAmount, 0, &Is<engine::Image>, {&GetFillAmount, &SetFillAmount}),
    Row("FlexibleSize", 2, true, false, P::FlexibleSize, 0, &Is<engine::LayoutElement>,
        {&GetFlexibleSize, &SetFlexibleSize}),
    Row("MinSize", 2, true, false, P::MinSize, 0, &Is<engine::LayoutElement>, {&GetMinSize, &SetMinSize}),
    Row("PreferredSize", 2, true, false, P::PreferredSize, 0, &Is<engine::LayoutElement>,
        {&GetPreferredSize, &SetPreferredSize}),
    Row("SizeDelta", 2, true, false, P::SizeDelta, 0, kRect, kSizeDelta),
    Row("Value", 1, true, false, P::Value, 0, &Is<engine::Slider>, {&GetValue, &SetValue}),
    Row("TextMeshFade", 1, false, false, P::TextMeshFade, 0, &Is<engine::TextMesh>,
        {&GetTextMeshFade, &SetTextMeshFade}),
    Row("BodyPosition", 2, false, false, P::BodyPosition, 0, &Is<engine::Rigidbody2D>,
        {&GetBodyPosition, &SetBodyPosition}),
};
} // namespace

// An enum variable can hold a number outside its enumerators, for instance after a cast, so the
// value is checked before it serves as an index.
bool IsValidTweenProperty(TweenProperty p) {
    int v = static_cast<int>(p);
    return v >= 0 && v < kTweenPropertyCount;
}

// Does no range check of its own: the caller must have a property that passes
// IsValidTweenProperty.
const TweenPropertyInfo& PropertyInfo(TweenProperty p) {
    return kTable[static_cast<int>(p)];
}

// An empty result means the property is invalid or doesn't belong to this component. It can't be
// confused with a real value of zero.
std::optional<Vector4> ReadProperty(TweenProperty p, Component* c) {
    // The order matters: the range check guards the table lookup, and the row's type check guards
    // the unchecked cast in the getter.
    if (!IsValidTweenProperty(p) || !PropertyInfo(p).accepts(c)) return std::nullopt;
    return PropertyInfo(p).get(c);
}

// Takes a single-component value from x. MoveY with x = 5 on a Transform at (1, 2, 3) goes through
// SetAxis with index 1 and gives (1, 5, 3). False means nothing was written.
bool WriteProperty(TweenProperty p, Component* c, Vector4 v) {
    if (!IsValidTweenProperty(p) || !PropertyInfo(p).accepts(c)) return false;
    PropertyInfo(p).set(c, v);
    return true;
}

} // namespace kit
