/*
 * Builds tweens that animate one property of an engine component. A public function fixes the
 * value type and the TweenProperty; Make, Rotation, Path or TweenJump then looks up that
 * property's accessors, wraps them as a getter and setter bound to the component, and hands them
 * to the Tweens factories. Values cross the table as a Vector4, so the conversion helpers pack and
 * unpack them. The lambdas hold a plain component pointer, so each tween also gets the component
 * as its target, which Tween::Advance checks before it moves the value.
 */
#include "kit/tween/Shortcuts.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/world/TextMesh.h"
#include "kit/tween/Properties.h"

namespace kit {
using engine::Component;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using P = TweenProperty;

namespace {
// Declared without a body, so a value type with no specialization below fails to build instead of
// converting wrongly.
template <class T> T FromV4(Vector4 v);
template <> float FromV4<float>(Vector4 v) {
    return v.x;
}
template <> Vector2 FromV4<Vector2>(Vector4 v) {
    return {v.x, v.y};
}
template <> Vector3 FromV4<Vector3>(Vector4 v) {
    return {v.x, v.y, v.z};
}
template <> engine::Color FromV4<engine::Color>(Vector4 v) {
    return {v.x, v.y, v.z, v.w};
}
// Packs the value into the first components and fills the rest with 0, the layout the property
// table's set functions expect.
Vector4 ToV4(float v) {
    return {v, 0, 0, 0};
}
Vector4 ToV4(Vector2 v) {
    return {v.x, v.y, 0, 0};
}
Vector4 ToV4(Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
Vector4 ToV4(engine::Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Copies the function pointer out of the table row, so the lambda carries only that pointer and c.
// p must be a valid property, as PropertyInfo requires.
template <class T> typename Tweener<T>::Getter Getter(P p, Component* c) {
    auto get = PropertyInfo(p).get;
    return [c, get] { return FromV4<T>(get(c)); };
}
// The counterpart of Getter: T must match the property's component count, or the padding zeros of
// ToV4 would be written as values.
template <class T> typename Tweener<T>::Setter Setter(P p, Component* c) {
    auto set = PropertyInfo(p).set;
    return [c, set](T v) { set(c, ToV4(v)); };
}

// The shortcuts' signatures pick the component type, so c is of the property's type.
template <class T> TweenerPtr<T> Make(P p, Component* c, T end, float duration, bool snapping = false) {
    // The null check has to come first: the lambdas pass c on unchecked, and the table's accessors
    // accept only a component of their type.
    if (!c) return nullptr;
    auto t = Tweens::To<T>(Getter<T>(p, c), Setter<T>(p, c), end, duration);
    t->SetSnapping(snapping);
    t->SetTarget(c);
    return t;
}

// Turns each axis the short way: the end angles are moved to within 180 degrees of the start.
class ShortRotation final : public Tweener<Vector3> {
public:
    using Tweener<Vector3>::Tweener;

protected:
    // The base Startup runs first because the loop needs the start angles in m_Start. Rewriting
    // m_End here, not at creation, makes the short way count from the angles the transform has
    // when the tween begins.
    void Startup() override {
        Tweener<Vector3>::Startup();
        for (int i = 0; i < 3; ++i) {
            // Start 350 and end 10 differ by -340, which wraps to 20, so the end becomes 370.
            // Start 10 and end 350 give 340, then -20, so the end becomes -10. A difference of
            // exactly 180 stays positive.
            float d = engine::math::Repeat360(m_End[i] - m_Start[i]);
            if (d > 180.f) d -= 360.f;
            m_End[i] = m_Start[i] + d;
        }
    }
};

TweenerPtr<Vector3> Rotation(Transform* t, Vector3 end, float duration, RotateMode mode, P p) {
    if (!t) return nullptr;
    // The plain tweener keeps the end angles as given, so full turns survive; ShortRotation would
    // fold 720 from 0 down to no turn.
    if (mode == RotateMode::FastBeyond360) return Make<Vector3>(p, t, end, duration);
    auto tw = Tweens::Make<ShortRotation>(Getter<Vector3>(p, t), Setter<Vector3>(p, t), end, duration);
    tw->SetTarget(t);
    return tw;
}

// Shared by both TweenPath overloads; p must be a property whose value converts to Vector3.
// Waypoints are moved along, not copied.
std::shared_ptr<PathTweener> Path(P p, Component* c, std::vector<Vector3> waypoints, float d, PathType type,
                                  int resolution) {
    if (!c) return nullptr;
    auto path = Tweens::Path(Getter<Vector3>(p, c), Setter<Vector3>(p, c), std::move(waypoints), d, type, resolution);
    path->SetTarget(c);
    return path;
}
} // namespace

TweenerPtr<Vector3> TweenMove(Transform* t, Vector3 end, float d, bool snap) {
    return Make<Vector3>(P::Move, t, end, d, snap);
}
TweenerPtr<float> TweenMoveX(Transform* t, float e, float d, bool s) {
    return Make<float>(P::MoveX, t, e, d, s);
}
TweenerPtr<float> TweenMoveY(Transform* t, float e, float d, bool s) {
    return Make<float>(P::MoveY, t, e, d, s);
}
TweenerPtr<float> TweenMoveZ(Transform* t, float e, float d, bool s) {
    return Make<float>(P::MoveZ, t, e, d, s);
}
TweenerPtr<Vector3> TweenLocalMove(Transform* t, Vector3 end, float d, bool snap) {
    return Make<Vector3>(P::LocalMove, t, end, d, snap);
}
TweenerPtr<float> TweenLocalMoveX(Transform* t, float e, float d, bool s) {
    return Make<float>(P::LocalMoveX, t, e, d, s);
}
TweenerPtr<float> TweenLocalMoveY(Transform* t, float e, float d, bool s) {
    return Make<float>(P::LocalMoveY, t, e, d, s);
}
TweenerPtr<float> TweenLocalMoveZ(Transform* t, float e, float d, bool s) {
    return Make<float>(P::LocalMoveZ, t, e, d, s);
}

TweenerPtr<Vector3> TweenScale(Transform* t, Vector3 end, float d) {
    return Make<Vector3>(P::Scale, t, end, d);
}
// One factor for all three axes: an end of 2 becomes (2, 2, 2).
TweenerPtr<Vector3> TweenScale(Transform* t, float end, float d) {
    return TweenScale(t, Vector3{end, end, end}, d);
}
TweenerPtr<float> TweenScaleX(Transform* t, float e, float d) {
    return Make<float>(P::ScaleX, t, e, d);
}
TweenerPtr<float> TweenScaleY(Transform* t, float e, float d) {
    return Make<float>(P::ScaleY, t, e, d);
}
TweenerPtr<float> TweenScaleZ(Transform* t, float e, float d) {
    return Make<float>(P::ScaleZ, t, e, d);
}

TweenerPtr<Vector3> TweenRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotation(t, end, d, mode, P::Rotate);
}
TweenerPtr<Vector3> TweenLocalRotate(Transform* t, Vector3 end, float d, RotateMode mode) {
    return Rotation(t, end, d, mode, P::LocalRotate);
}

TweenerPtr<Vector2> TweenAnchorPos(RectTransform* r, Vector2 end, float d, bool snap) {
    return Make<Vector2>(P::AnchorPos, r, end, d, snap);
}
TweenerPtr<float> TweenAnchorPosX(RectTransform* r, float end, float d, bool snap) {
    return Make<float>(P::AnchorPosX, r, end, d, snap);
}
TweenerPtr<float> TweenAnchorPosY(RectTransform* r, float end, float d, bool snap) {
    return Make<float>(P::AnchorPosY, r, end, d, snap);
}
TweenerPtr<Vector3> TweenAnchorPos3D(RectTransform* r, Vector3 end, float d, bool snap) {
    return Make<Vector3>(P::AnchorPos3D, r, end, d, snap);
}
TweenerPtr<Vector2> TweenSizeDelta(RectTransform* r, Vector2 end, float d, bool snap) {
    return Make<Vector2>(P::SizeDelta, r, end, d, snap);
}

TweenerPtr<engine::Color> TweenColor(engine::Graphic* g, engine::Color end, float d) {
    return Make<engine::Color>(P::Color, g, end, d);
}
// The argument's type picks the overload, and with it the property. On a graphic, Fade is the
// alpha of Color, so a TweenColor running on the same graphic writes the same number.
TweenerPtr<float> TweenFade(engine::Graphic* g, float end, float d) {
    return Make<float>(P::Fade, g, end, d);
}
TweenerPtr<float> TweenFade(engine::CanvasGroup* cg, float end, float d) {
    return Make<float>(P::CanvasGroupFade, cg, end, d);
}
TweenerPtr<float> TweenFade(engine::TextMesh* text, float end, float d) {
    return Make<float>(P::TextMeshFade, text, end, d);
}
TweenerPtr<float> TweenFillAmount(engine::Image* img, float end, float d) {
    return Make<float>(P::FillAmount, img, end, d);
}
TweenerPtr<float> TweenValue(engine::Slider* sl, float end, float d, bool snap) {
    return Make<float>(P::Value, sl, end, d, snap);
}
TweenerPtr<Vector2> TweenFlexibleSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    return Make<Vector2>(P::FlexibleSize, e, end, d, snap);
}
TweenerPtr<Vector2> TweenMinSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    return Make<Vector2>(P::MinSize, e, end, d, snap);
}
TweenerPtr<Vector2> TweenPreferredSize(engine::LayoutElement* e, Vector2 end, float d, bool snap) {
    return Make<Vector2>(P::PreferredSize, e, end, d, snap);
}

std::shared_ptr<PathTweener> TweenPath(Transform* t, std::vector<Vector3> waypoints, float d, PathType type,
                                       int resolution) {
    return Path(P::Move, t, std::move(waypoints), d, type, resolution);
}
// Path lengths are measured in 3D, while a body takes only x and y. Keep waypoint z at 0, or the z
// distance uses up part of the duration without visible movement.
std::shared_ptr<PathTweener> TweenPath(engine::Rigidbody2D* body, std::vector<Vector3> waypoints, float d,
                                       PathType type, int resolution) {
    return Path(P::BodyPosition, body, std::move(waypoints), d, type, resolution);
}

// JumpTweener derives from Tween directly, not from Tweener<Vector3>, so this can't go through
// Make and repeats its null check and target step.
std::shared_ptr<JumpTweener> TweenJump(Transform* t, Vector3 end, float power, int jumps, float d) {
    if (!t) return nullptr;
    auto j = Tweens::Jump(Getter<Vector3>(P::Move, t), Setter<Vector3>(P::Move, t), end, power, jumps, d);
    j->SetTarget(t);
    return j;
}

} // namespace kit
