/*
 * Moves a content rectangle within a viewport by writing its anchored position. Drags and the
 * wheel set a position as they arrive; LateUpdate then applies spring and inertia, samples the
 * drag speed, refreshes the bars and reports movement. CalculateOffset is the shared measure of
 * how far content has strayed, working on boxes in the viewport's local space. m_PrevPosition and
 * m_HasPrev hold the last position seen, for both the speed and the change report. Scroll bar
 * listeners are held only while the component is enabled.
 */
#include "engine/ui/ScrollRect.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

namespace {
// A critically damped spring towards target; velocity is carried between frames.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step reached or passed the target, seen from the side it started on. Landing
    // on the target with zero velocity prevents an overshoot after a long frame.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        velocity = 0.f;
    }
    return out;
}
} // namespace

// Copies settings and references only. Listener ids stay 0, because the original's subscriptions
// capture the original's this pointer; the copy makes its own in OnEnable. Velocity, drag state
// and the OnValueChanged listeners also start fresh.
ScrollRect::ScrollRect(const ScrollRect& o)
    : UIBehaviour(o), m_Content(o.m_Content), m_Viewport(o.m_Viewport), m_Horizontal(o.m_Horizontal),
      m_Vertical(o.m_Vertical), m_MovementType(o.m_MovementType), m_Elasticity(o.m_Elasticity), m_Inertia(o.m_Inertia),
      m_DecelerationRate(o.m_DecelerationRate), m_ScrollSensitivity(o.m_ScrollSensitivity),
      m_HorizontalScrollbar(o.m_HorizontalScrollbar), m_VerticalScrollbar(o.m_VerticalScrollbar) {}

RectTransform* ScrollRect::GetContent() const {
    return m_Content.Get();
}
void ScrollRect::SetContent(RectTransform* content) {
    m_Content = content;
    // The new content's position has nothing to do with the old one's, so the difference must not
    // count as movement or drag speed.
    m_HasPrev = false;
}
RectTransform* ScrollRect::GetViewport() const {
    if (RectTransform* v = m_Viewport.Get()) return v;
    return GetRectTransform();
}
void ScrollRect::SetViewport(RectTransform* viewport) {
    m_Viewport = viewport;
}
Scrollbar* ScrollRect::GetHorizontalScrollbar() const {
    return m_HorizontalScrollbar.Get();
}
Scrollbar* ScrollRect::GetVerticalScrollbar() const {
    return m_VerticalScrollbar.Get();
}
void ScrollRect::SetHorizontalScrollbar(Scrollbar* bar) {
    // Unhooking has to come before the reference changes, since the stored id belongs to the old
    // bar. It drops both bars' listeners, and HookScrollbars adds both again; on a disabled
    // component that waits for OnEnable.
    UnhookScrollbars();
    m_HorizontalScrollbar = bar;
    if (IsActiveAndEnabled()) HookScrollbars();
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    UnhookScrollbars();
    m_VerticalScrollbar = bar;
    if (IsActiveAndEnabled()) HookScrollbars();
}

void ScrollRect::HookScrollbars() {
    // An id of 0 means not subscribed, so calling this twice does not add a second listener.
    if (Scrollbar* h = m_HorizontalScrollbar.Get(); h && !m_HorizontalListener)
        m_HorizontalListener = h->OnValueChanged().AddListener([this](float v) { SetNormalizedAxis(v, 0); });
    if (Scrollbar* v = m_VerticalScrollbar.Get(); v && !m_VerticalListener)
        m_VerticalListener = v->OnValueChanged().AddListener([this](float value) { SetNormalizedAxis(value, 1); });
}

void ScrollRect::UnhookScrollbars() {
    if (Scrollbar* h = m_HorizontalScrollbar.Get(); h && m_HorizontalListener)
        h->OnValueChanged().RemoveListener(m_HorizontalListener);
    if (Scrollbar* v = m_VerticalScrollbar.Get(); v && m_VerticalListener)
        v->OnValueChanged().RemoveListener(m_VerticalListener);
    // The ids are cleared even if a bar no longer exists, or a later hook would take its
    // replacement for subscribed.
    m_HorizontalListener = m_VerticalListener = 0;
}

void ScrollRect::OnEnable() {
    HookScrollbars();
    m_HasPrev = false;
}

void ScrollRect::OnDisable() {
    UnhookScrollbars();
    m_Dragging = false;
    m_Velocity = {};
}

// The wheel has no pointer event to name a camera, so it is looked up through the root canvas.
// Without a canvas the result is null, which the rectangle tests treat as overlay.
const Camera* ScrollRect::CanvasCamera() const {
    Canvas* canvas = Canvas::FindCanvasFor(GetGameObject());
    canvas = canvas ? canvas->GetRootCanvas() : nullptr;
    return canvas ? canvas->EventCamera() : nullptr;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* view = GetViewport();
    if (!view) return {};
    Rect r = view->GetRect();
    return {r.min(), r.max()};
}

// Takes the world corners into the viewport's local space and boxes them, so scaled or rotated
// content can be compared directly with ViewBounds.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* content = m_Content.Get();
    RectTransform* view = GetViewport();
    if (!content || !view) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    Matrix4x4 toView = view->WorldToLocal();
    // Starts inside out, so the first corner sets both min and max.
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (const Vector3& c : corners) {
        Vector3 p = toView.MultiplyPoint(c);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view counts as view-sized, grown around its pivot.
    Vector2 viewSize = ViewBounds().Size();
    Vector2 size = b.Size();
    Vector2 pivot = content->Pivot();
    for (int a = 0; a < 2; ++a) {
        // With a view of 400 and content of 300 the excess is 100. A pivot of 1 puts all of it
        // below the content, so its top edge lines up with the view's; a pivot of 0.5 adds 50 on
        // each side.
        float excess = viewSize[a] - size[a];
        if (excess <= 0.f) continue;
        b.min[a] -= excess * pivot[a];
        b.max[a] += excess * (1.f - pivot[a]);
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_MovementType == MovementType::Unrestricted || !m_Content) return offset;
    Bounds c = ContentBounds();
    Bounds v = ViewBounds();
    c.min = c.min + delta;
    c.max = c.max + delta;
    const bool axes[2] = {m_Horizontal, m_Vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        // The box is at least as large as the view, so a gap can open on one side only. With a
        // view of 0..400 and content at -600..400, a delta of -50 leaves the top at 350 and the
        // offset is +50. The 0.001 tolerance keeps rounding noise from waking the spring.
        if (c.min[a] > v.min[a] + 0.001f)
            offset[a] = v.min[a] - c.min[a];
        else if (c.max[a] < v.max[a] - 0.001f)
            offset[a] = v.max[a] - c.max[a];
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    // Grows ever more slowly towards viewSize without reaching it. In a view of 400, an
    // overstretch of 100 gives about 48 and one of 1000 about 232.
    float pulled = (1.f - (1.f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.f))) * viewSize;
    return overStretching < 0.f ? -pulled : pulled;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    Vector2 current = content->AnchoredPosition();
    // A disabled axis keeps its present value, so callers can compute both axes without checking.
    if (!m_Horizontal) position.x = current.x;
    if (!m_Vertical) position.y = current.y;
    if (position != current) content->SetAnchoredPosition(position);
}

bool ScrollRect::MayDrag(const PointerEventData& e) const {
    return e.button == 0 && IsActiveAndEnabled() && m_Content;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != 0) return;
    m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    // From where the finger went down, so the content stays under it once the drag is picked up.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetViewport(), e.pressPosition, e.PressEventCamera(),
                                                                  local))
        return;
    // Both starting points are stored together, because OnDrag works from the total movement since
    // the press. If the ray misses the viewport's plane, m_Dragging stays false and the following
    // OnDrag calls do nothing.
    m_PointerStart = local;
    m_ContentStart = m_Content->AnchoredPosition();
    m_Velocity = {};
    m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_Dragging || !MayDrag(e)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetViewport(), e.position, e.PressEventCamera(),
                                                                  local))
        return;
    // Measured from the start rather than the last event, so neither rounding nor the rubber
    // band's pull builds up: bringing the pointer back brings the content back.
    Vector2 position = m_ContentStart + (local - m_PointerStart);
    // CalculateOffset expects a move relative to where the content is now, not to where the drag
    // began.
    Vector2 offset = CalculateOffset(position - m_Content->AnchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic) {
        Vector2 viewSize = ViewBounds().Size();
        // The offset has already put the content at its edge, which is where Clamped stops. It
        // points inward, so subtracting its rubber delta moves outward again: pulled 100 past the
        // edge of a 400 view, the offset is -100 and the content ends about 48 past.
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.f) position[a] -= RubberDelta(offset[a], viewSize[a]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != 0) return;
    // The velocity is left alone, as LateUpdate picks it up for inertia or the spring.
    m_Dragging = false;
}

void ScrollRect::Update() {
    RectTransform* content = m_Content.Get();
    Engine* engine = Engine::Current();
    if (!content || !engine) return;
    const InputState& input = engine->Input();
    const float wheel = input.MouseScroll();
    // During a drag a wheel step would be lost, since OnDrag recomputes the position from its
    // start.
    if (wheel == 0.f || m_Dragging) return;
    if (!RectTransformUtility::RectangleContainsScreenPoint(GetViewport(), input.MousePosition(), CanvasCamera()))
        return;
    Vector2 delta;
    // Wheel up shows what lies above (or, for a sideways list, to the left).
    if (m_Vertical)
        delta.y = -wheel * m_ScrollSensitivity;
    else if (m_Horizontal)
        delta.x = wheel * m_ScrollSensitivity;
    Vector2 position = content->AnchoredPosition() + delta;
    // Only Clamped is held at the edge here. Elastic content may be pushed beyond it and is
    // brought back by LateUpdate.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - content->AnchoredPosition());
    // Without this, an earlier fling would carry on after the wheel step.
    m_Velocity = {};
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    // A zero dt is skipped because the content cannot move in no time, and a drag is skipped
    // because the pointer owns the position.
    if (!m_Dragging && dt > 0.f && (offset != Vector2{} || m_Velocity != Vector2{})) {
        Vector2 position = content->AnchoredPosition();
        const bool axes[2] = {m_Horizontal, m_Vertical};
        for (int a = 0; a < 2; ++a) {
            if (!axes[a]) {
                m_Velocity[a] = 0.f;
                continue;
            }
            if (m_MovementType == MovementType::Elastic && offset[a] != 0.f) {
                float speed = m_Velocity[a];
                // The target is the edge itself. The current velocity goes in and comes out
                // through speed, so a fling that crosses the edge slows and turns back without a
                // jolt. This runs even with inertia off.
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, m_Elasticity, dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
                m_Velocity[a] = speed;
            } else if (m_Inertia) {
                // Raising the rate to dt makes the decay independent of the frame rate. At 0.135,
                // a speed of 1000 is about 367 after half a second and 135 after one. Decay alone
                // would linger at tiny speeds, hence the cut-off at 1 unit per second.
                m_Velocity[a] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[a]) < 1.f) m_Velocity[a] = 0.f;
                position[a] += m_Velocity[a] * dt;
            } else {
                m_Velocity[a] = 0.f;
            }
        }
        if (m_MovementType == MovementType::Clamped)
            position = position + CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    Vector2 now = content->AnchoredPosition();
    if (m_Dragging && m_Inertia && dt > 0.f && m_HasPrev) {
        // Must run before m_PrevPosition is updated below. The blend evens out jerky pointer
        // samples: at a dt of 0.02, the new speed counts for 20 percent.
        Vector2 fresh = (now - m_PrevPosition) * (1.f / dt);
        m_Velocity = Vector2::Lerp(m_Velocity, fresh, dt * 10.f);
    }
    // The offset is computed again because the content may have moved above. The bars are
    // refreshed even without movement, so a change in content size shows too.
    UpdateScrollbars(CalculateOffset({}));
    if (!m_HasPrev || now != m_PrevPosition) {
        // The first pass after enabling or changing content only records the position, without
        // telling listeners.
        bool notify = m_HasPrev;
        m_PrevPosition = now;
        m_HasPrev = true;
        if (notify) m_OnValueChanged.Invoke(GetNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    Scrollbar* bars[2] = {m_HorizontalScrollbar.Get(), m_VerticalScrollbar.Get()};
    if (!bars[0] && !bars[1]) return;
    Bounds c = ContentBounds();
    Bounds v = ViewBounds();
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = bars[a];
        if (!bar) continue;
        float contentSize = c.Size()[a];
        // The handle shows the visible share: a view of 400 over content of 1000 gives 0.4. Pulled
        // 100 past its edge, it shrinks to 0.3.
        float size = contentSize > 0.f ? math::Clamp01((v.Size()[a] - std::fabs(offset[a])) / contentSize) : 1.f;
        if (bar->GetSize() != size) bar->SetSize(size);
        // A notifying setter would call back into SetNormalizedAxis, which can move the content
        // and clear its velocity.
        bar->SetValueWithoutNotify(NormalizedAxis(a));
    }
}

float ScrollRect::NormalizedAxis(int axis) const {
    if (!m_Content) return 0.f;
    Bounds c = ContentBounds();
    Bounds v = ViewBounds();
    float hidden = c.Size()[axis] - v.Size()[axis];
    if (hidden <= 0.001f) return 0.f;
    // Hidden is the length that does not fit. With a view of 0..400 and content at -150..850 it is
    // 600, and the position is 150 / 600 = 0.25. The result is not clamped, so content pulled past
    // an edge reads below 0 or above 1.
    return (v.min[axis] - c.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
    RectTransform* content = m_Content.Get();
    if (!content) return;
    Bounds c = ContentBounds();
    Bounds v = ViewBounds();
    float hidden = c.Size()[axis] - v.Size()[axis];
    if (hidden <= 0.f) return;
    // The inverse of NormalizedAxis: for 0.5 in that example the content's min belongs at -300, a
    // shift of -150 from where it is. The position is written directly, so this also works on an
    // axis closed to dragging. Listeners hear of it from LateUpdate.
    float contentMin = v.min[axis] - value * hidden;
    Vector2 position = content->AnchoredPosition();
    float target = position[axis] + (contentMin - c.min[axis]);
    // Tiny differences are ignored, so they do not stop the content's motion.
    if (std::fabs(target - position[axis]) <= 0.01f) return;
    position[axis] = target;
    content->SetAnchoredPosition(position);
    m_Velocity[axis] = 0.f;
}

Vector2 ScrollRect::GetNormalizedPosition() const {
    return {NormalizedAxis(0), NormalizedAxis(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}

void ScrollRect::Deserialize(const nlohmann::json& d, PrefabContext& context) {
    DeserializeEnabled(d);
    // References name game objects, from which the RectTransform is taken; one that does not
    // resolve becomes null. Absent keys leave fields as they are. The bars are only stored here,
    // and OnEnable subscribes to them.
    auto rectOf = [&context](const nlohmann::json& ref) -> RectTransform* {
        GameObject* g = context.ResolveObject(ref);
        return g ? g->GetRectTransform() : nullptr;
    };
    if (auto it = d.find("content"); it != d.end()) m_Content = rectOf(*it);
    if (auto it = d.find("viewport"); it != d.end()) m_Viewport = rectOf(*it);
    m_Horizontal = d.value("horizontal", m_Horizontal);
    m_Vertical = d.value("vertical", m_Vertical);
    if (auto it = d.find("movementType"); it != d.end() && it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        // Any other string selects Elastic.
        m_MovementType = s == "Unrestricted" ? MovementType::Unrestricted
                         : s == "Clamped"    ? MovementType::Clamped
                                             : MovementType::Elastic;
    }
    m_Elasticity = d.value("elasticity", m_Elasticity);
    m_Inertia = d.value("inertia", m_Inertia);
    m_DecelerationRate = math::Clamp01(d.value("decelerationRate", m_DecelerationRate));
    m_ScrollSensitivity = d.value("scrollSensitivity", m_ScrollSensitivity);
    if (auto it = d.find("horizontalScrollbar"); it != d.end())
        m_HorizontalScrollbar = context.ResolveComponent<Scrollbar>(*it);
    if (auto it = d.find("verticalScrollbar"); it != d.end())
        m_VerticalScrollbar = context.ResolveComponent<Scrollbar>(*it);
}

void ScrollRect::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    // The copy constructor took over the original's references. Passing them through remap lets a
    // cloned scroll view use its own cloned parts.
    m_Content = RemapRef(m_Content, remap);
    m_Viewport = RemapRef(m_Viewport, remap);
    m_HorizontalScrollbar = RemapRef(m_HorizontalScrollbar, remap);
    m_VerticalScrollbar = RemapRef(m_VerticalScrollbar, remap);
}

} // namespace engine
