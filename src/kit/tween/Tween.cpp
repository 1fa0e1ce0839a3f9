// [SECTION] Tween settings and control
// [SECTION] Moving a tween to a time (delay, loops, ease, callbacks)
// [SECTION] Value helpers of the tweeners
// [SECTION] Path and jump tweeners
// [SECTION] Sequences: adding items, moving along the timeline, loop boundaries
#include "kit/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace kit {

// A negative duration becomes 0. With a finite loop count, such a tween completes on its first
// GotoElapsed, since any elapsed time reaches a total of 0.
Tween::Tween(float duration) : m_Duration(std::max(0.f, duration)), m_CreatedFrame(engine::Time::FrameCount()) {}

// Drops any custom curve, because GotoElapsed prefers m_Curve whenever one is set.
Tween& Tween::SetEase(Ease ease) {
    m_Ease = ease;
    m_Curve.reset();
    return *this;
}
Tween& Tween::SetEase(engine::AnimationCurve curve) {
    m_Curve = std::move(curve);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // 0 becomes 1 and any negative count becomes -1, so the rest of the code can test m_Loops < 0
    // for endless.
    m_Loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    m_LoopType = type;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    m_Delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    m_UpdateType = type;
    m_IgnoreTimeScale = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    m_IgnoreTimeScale = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetTarget(const engine::Object* target) {
    // Keeps the instance id, not the pointer, so TargetsAlive can look the object up after it is
    // destroyed. A null target clears the link, and the tween then counts as alive.
    m_Target = target ? target->GetInstanceId() : engine::kNullObjectId;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    m_AutoKill = autoKill;
    return *this;
}
Tween& Tween::OnPlay(Callback c) {
    m_OnPlay = std::move(c);
    return *this;
}
Tween& Tween::OnUpdate(Callback c) {
    m_OnUpdate = std::move(c);
    return *this;
}
Tween& Tween::OnComplete(Callback c) {
    m_OnComplete = std::move(c);
    return *this;
}

// Leaves the delay out. With loops included, -1 stands for endless.
float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return m_Duration;
    if (m_Loops < 0) return -1.f;
    return m_Duration * static_cast<float>(m_Loops);
}

// Delay plus all loops: delay 0.5, duration 2 and 3 loops give 6.5. An endless tween counts as one
// loop. Sequences copy this when an item is added, so set delay and loops before that.
float Tween::TotalLength() const {
    return m_Delay + m_Duration * static_cast<float>(std::max(1, m_Loops));
}

bool Tween::TargetsAlive() const {
    return m_Target == engine::kNullObjectId || engine::Object::Find(m_Target) != nullptr;
}

void Tween::Deactivate() {
    if (!m_Active) return;
    // Cleared before OnKilled, so a call that comes back here returns at the check above.
    m_Active = false;
    OnKilled();
}

void Tween::Kill(bool complete) {
    if (!m_Active) return;
    if (m_Nested) {
        engine::Log::Warning("A tween inside a sequence is killed with its sequence, not on its own.");
        return;
    }
    // Complete does nothing for an endless tween, which is then killed where it stands. With
    // auto-kill it has already deactivated the tween, and the next call returns at once.
    if (complete) Complete(true);
    Deactivate();
}

void Tween::Complete(bool withCallbacks) {
    if (!m_Active || m_Nested || m_Loops < 0) return;
    if (!TargetsAlive()) {
        Deactivate();
        return;
    }
    // The largest float always falls in the "past the end" branch of GotoElapsed, which cuts it
    // back to the real total.
    if (!m_Complete) GotoElapsed(std::numeric_limits<float>::max(), withCallbacks);
    // Brings the clock to the end too, so a tween kept without auto-kill has clock and position in
    // agreement.
    m_Clock = m_Delay + m_Elapsed;
    if (m_Active && m_AutoKill) Deactivate();
}

void Tween::GotoElapsed(float e, bool fire) {
    if (!m_Active) return;
    if (!m_Started) {
        // Startup runs once, on the first move, so start values are read then and not at creation.
        // Later moves and rewinds reuse them.
        m_Started = true;
        Startup();
        if (fire && m_OnPlay) m_OnPlay();
        // A callback may kill this tween, so m_Active is checked again after each point that can
        // run user code.
        if (!m_Active) return;
    }
    // Read only after Startup, which may change m_Duration: PathTweener turns a speed into a time
    // there.
    const float d = m_Duration;
    int loop = 0;
    float pos = 0;
    bool complete = false;
    if (m_Loops < 0) {
        if (d > 0) {
            // Elapsed 7.5 with duration 2 gives loop 3 at position 1.5. The loop number is capped
            // below the int limit before the cast.
            double n = std::floor(static_cast<double>(e) / d);
            loop = static_cast<int>(std::min<double>(n, std::numeric_limits<int>::max() - 1));
            pos = static_cast<float>(e - n * d);
        } else {
            pos = 0;
        }
    } else {
        float total = d * static_cast<float>(m_Loops);
        if (e >= total) {
            complete = true;
            // The end belongs to the last loop at its full length, not to the start of a next one,
            // so the final value is the end value. With duration 2 and 3 loops, 6 gives loop 2 at
            // position 2.
            loop = m_Loops - 1;
            pos = d;
            e = total;
        } else {
            // The min covers e / d rounding up to m_Loops just below the total.
            loop = d > 0 ? std::min(static_cast<int>(e / d), m_Loops - 1) : 0;
            pos = e - static_cast<float>(loop) * d;
        }
    }
    // A zero duration goes straight to 1, the end of the loop.
    float t = d > 0 ? std::clamp(pos / d, 0.f, 1.f) : 1.f;
    // Odd loops run backwards. Flipping t before the ease makes the way back retrace the same
    // curve, so 0.25 into loop 1 gives the value of 0.75. An even loop count therefore ends at the
    // start value.
    if (m_LoopType == LoopType::Yoyo && (loop & 1)) t = 1.f - t;
    float eased = m_Curve ? EvaluateEase(*m_Curve, t) : EvaluateEase(m_Ease.value_or(DefaultEase()), t);
    m_Elapsed = e;
    Apply(eased, loop, fire);
    if (!m_Active) return;
    if (fire && m_OnUpdate) m_OnUpdate();
    if (!m_Active) return;
    // OnComplete fires only on the change to complete. Moving back before the end clears the flag,
    // so a tween replayed by a looping sequence can complete again.
    if (complete && !m_Complete) {
        m_Complete = true;
        if (fire && m_OnComplete) m_OnComplete();
    } else if (!complete) {
        m_Complete = false;
    }
}

// Takes a time that still includes the delay. Inside the delay, a tween that never started is left
// alone, while a started one goes back to its start value.
void Tween::GotoLocal(float local, bool fire) {
    float e = local - m_Delay;
    if (e < 0) {
        if (!m_Started) return;
        e = 0;
    }
    GotoElapsed(e, fire);
}

void Tween::Advance(float dt) {
    if (!m_Active || m_Complete) return;
    // Checked before the move, since the setter may write to the destroyed object.
    if (!TargetsAlive()) {
        Deactivate();
        return;
    }
    m_Clock += dt;
    if (m_Clock < m_Delay) return;
    // The part of a frame beyond the delay counts: with delay 1, a clock of 0.9 and a step of 0.3
    // start the tween at 0.2.
    GotoElapsed(static_cast<float>(m_Clock - m_Delay), true);
    if (m_Active && m_Complete && m_AutoKill) Deactivate();
}

// ---------------------------------------------------------------------------------------
namespace detail {
int LerpValue(int a, int b, float t) {
    // Works in double so that b - a can't overflow int. In the default rounding mode halves go to
    // the even number, so 0 to 5 at 0.5 gives 2.
    return static_cast<int>(std::nearbyint(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
}
// Length of the difference over four channels; alpha weighs as much as a colour.
float Distance(engine::Color a, engine::Color b) {
    return engine::Vector4(b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a).Magnitude();
}
float Snap(float v) {
    return std::nearbyint(v);
}
engine::Vector2 Snap(engine::Vector2 v) {
    return {Snap(v.x), Snap(v.y)};
}
engine::Vector3 Snap(engine::Vector3 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z)};
}
engine::Vector4 Snap(engine::Vector4 v) {
    return {Snap(v.x), Snap(v.y), Snap(v.z), Snap(v.w)};
}
engine::Color Snap(engine::Color v) {
    return {Snap(v.r), Snap(v.g), Snap(v.b), Snap(v.a)};
}
void WarnBadSpeed(float speed) {
    engine::Log::Warningf("A speed-based tween has speed {} (not above 0); it ends at once.", speed);
}
} // namespace detail

// ---------------------------------------------------------------------------------------
PathTweener::PathTweener(Getter getter, Setter setter, std::vector<engine::Vector3> waypoints, float duration,
                         PathType type, int resolution)
    : Tween(duration), m_Get(std::move(getter)), m_Set(std::move(setter)), m_Waypoints(std::move(waypoints)),
      m_Type(type), m_Resolution(std::max(1, resolution)) {}

// Builds the point list (the start, then the waypoints) and a table of running lengths that
// PointAt searches. Each segment adds m_Resolution samples, so 3 points at resolution 10 give 21
// entries with the leading 0.
void PathTweener::Startup() {
    engine::Vector3 start = m_Get();
    m_Points.clear();
    m_Points.push_back(start);
    for (size_t i = 0; i < m_Waypoints.size(); ++i) {
        // A first waypoint within about 0.00001 units of the start is dropped, so the path doesn't
        // open with an empty segment.
        if (i == 0 && (m_Waypoints[0] - start).SqrMagnitude() < 1e-10f) continue;
        m_Points.push_back(m_Waypoints[i]);
    }
    m_Lengths.clear();
    m_Lengths.push_back(0.f);
    engine::Vector3 prev = m_Points[0];
    for (size_t s = 0; s + 1 < m_Points.size(); ++s) {
        for (int k = 1; k <= m_Resolution; ++k) {
            engine::Vector3 p = Segment(s, static_cast<float>(k) / static_cast<float>(m_Resolution));
            m_Lengths.push_back(m_Lengths.back() + (p - prev).Magnitude());
            prev = p;
        }
    }
    if (IsSpeedBased()) {
        // Until now m_Duration held the speed. A path of 10 units at speed 5 becomes 2 seconds,
        // possible only once the lengths are known.
        float speed = m_Duration;
        if (speed > 0.f) {
            m_Duration = PathLength() / speed;
        } else {
            detail::WarnBadSpeed(speed);
            m_Duration = 0.f;
        }
    }
}

// Point at u (0 to 1) between points i and i + 1; i + 1 must be a valid index.
engine::Vector3 PathTweener::Segment(size_t i, float u) const {
    const auto& p = m_Points;
    engine::Vector3 p1 = p[i], p2 = p[i + 1];
    if (m_Type == PathType::Linear) return p1 + (p2 - p1) * u;
    // The ends repeat their point, so the curve leaves and reaches them along its neighbour.
    engine::Vector3 p0 = i > 0 ? p[i - 1] : p1;
    engine::Vector3 p3 = i + 2 < p.size() ? p[i + 2] : p2;
    float u2 = u * u, u3 = u2 * u;
    // Uniform Catmull-Rom: u 0 gives exactly p1 and u 1 exactly p2, so the curve passes through
    // every waypoint.
    return (p1 * 2.f + (p2 - p0) * u + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * u2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * u3) *
           0.5f;
}

// Takes f as a fraction of the path's length, not of its segments, so a linear ease moves at
// nearly even speed however far apart the waypoints are. Overshooting eases stop at the path's
// ends.
engine::Vector3 PathTweener::PointAt(float f) const {
    if (m_Points.empty()) return {};
    if (m_Points.size() == 1 || PathLength() <= 0.f) return m_Points.back();
    float target = std::clamp(f, 0.f, 1.f) * PathLength();
    auto it = std::lower_bound(m_Lengths.begin(), m_Lengths.end(), target);
    // Target 0 finds entry 0, which has no entry before it, so the search result is raised to 1.
    size_t sample = static_cast<size_t>(std::max<std::ptrdiff_t>(1, it - m_Lengths.begin()));
    sample = std::min(sample, m_Lengths.size() - 1);
    float a = m_Lengths[sample - 1], b = m_Lengths[sample];
    float frac = b > a ? (target - a) / (b - a) : 1.f;
    // Sample n covers (n - 1, n] of segment (n - 1) / resolution.
    size_t seg = (sample - 1) / static_cast<size_t>(m_Resolution);
    // At resolution 10, sample 13 with frac 0.5 lies in segment 1 at u = (2 + 0.5) / 10 = 0.25.
    float u = (static_cast<float>((sample - 1) % static_cast<size_t>(m_Resolution)) + frac) /
              static_cast<float>(m_Resolution);
    return Segment(seg, u);
}

void PathTweener::Apply(float eased, int, bool) {
    m_Set(PointAt(eased));
}

// ---------------------------------------------------------------------------------------
JumpTweener::JumpTweener(Getter getter, Setter setter, engine::Vector3 end, float power, int jumps, float duration)
    : Tween(duration), m_Get(std::move(getter)), m_Set(std::move(setter)), m_End(end), m_Power(power),
      m_Jumps(std::max(1, jumps)) {}

void JumpTweener::Apply(float eased, int, bool) {
    engine::Vector3 p = m_Start + (m_End - m_Start) * eased;
    // Splits the move into equal hops. With 2 jumps, eased 0.25 gives hops 0.5, the middle of the
    // first.
    float hops = std::clamp(eased, 0.f, 1.f) * static_cast<float>(m_Jumps);
    float f = hops - std::floor(hops);
    // A parabola that is 0 at both ends of a hop and m_Power at its middle. At eased 1 f is 0, so
    // the move lands exactly on m_End.
    p.y += m_Power * 4.f * f * (1.f - f);
    m_Set(p);
}

// ---------------------------------------------------------------------------------------
bool Sequence::Accept(const TweenPtr& t) {
    if (!t) {
        engine::Log::Warning("A null tween can't be added to a sequence.");
        return false;
    }
    // The timeline is fixed once playing, as adding an item could change m_Duration under the
    // running position.
    if (m_Started) {
        engine::Log::Warning("A sequence that has started can't take more tweens.");
        return false;
    }
    if (t.get() == this || !t->m_Active || t->m_Started || t->m_Nested) {
        engine::Log::Warning("Only a fresh tween can go into a sequence; this one was started, killed or nested.");
        return false;
    }
    // The timeline needs a finite length for each item, hence a single loop.
    if (t->m_Loops < 0) {
        engine::Log::Warning("An endless tween plays its loop once inside a sequence.");
        t->m_Loops = 1;
    }
    if (t->m_SpeedBased) {
        engine::Log::Warning("A speed-based tween inside a sequence takes its speed as its duration.");
        t->m_SpeedBased = false;
    }
    // From here Kill and Complete refuse the tween; the sequence moves it with GotoLocal and ends
    // it with Deactivate.
    t->m_Nested = true;
    return true;
}

void Sequence::AddItem(Item item) {
    m_LastStart = item.start;
    // An item inside the timeline leaves the length alone; one at 1 with length 3 extends a length
    // of 2 to 4.
    m_Duration = std::max(m_Duration, item.start + item.length);
    m_Items.push_back(std::move(item));
}

Sequence& Sequence::Append(const TweenPtr& t) {
    // Accept must come first, as it may change the loop count that TotalLength reads. The final -1
    // marks an item the timeline hasn't reached.
    if (Accept(t)) AddItem({m_Duration, t->TotalLength(), t, {}, -1});
    return *this;
}
Sequence& Sequence::Join(const TweenPtr& t) {
    // Starts together with the item added last, whether that was appended, inserted or a callback.
    if (Accept(t)) AddItem({m_LastStart, t->TotalLength(), t, {}, -1});
    return *this;
}
Sequence& Sequence::Insert(float at, const TweenPtr& t) {
    if (Accept(t)) AddItem({std::max(0.f, at), t->TotalLength(), t, {}, -1});
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (m_Started) return *this;
    // A Join after an interval starts at the beginning of the gap, an Append at its end.
    m_LastStart = m_Duration;
    m_Duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(Callback cb) {
    if (!m_Started) AddItem({m_Duration, 0.f, nullptr, std::move(cb), -1});
    return *this;
}
Sequence& Sequence::InsertCallback(float at, Callback cb) {
    if (!m_Started) AddItem({std::max(0.f, at), 0.f, nullptr, std::move(cb), -1});
    return *this;
}

// One lost target among the items is enough to end the whole sequence at its next Advance.
bool Sequence::TargetsAlive() const {
    if (!Tween::TargetsAlive()) return false;
    for (const Item& it : m_Items)
        if (it.tween && !it.tween->TargetsAlive()) return false;
    return true;
}

void Sequence::OnKilled() {
    for (Item& it : m_Items)
        if (it.tween) it.tween->Deactivate();
}

bool Sequence::AdvanceItem(Item& it, float local, bool fire) {
    // An item already at this time is not applied again, so a finished tween doesn't keep
    // overwriting a later one on the same target.
    if (it.last == local) return true;
    it.last = local;
    it.tween->GotoLocal(local, fire);
    return IsActive();
}

void Sequence::MoveTo(float pos, bool fire) {
    if (pos >= m_Pos) {
        for (size_t i = 0; i < m_Items.size(); ++i) {
            Item& it = m_Items[i];
            // Skips instead of stopping: items are in the order added, and Insert can put an
            // earlier start further down the list.
            if (it.start > pos) continue;
            // A frame that passes the item's end is clamped to its length, so the item still
            // reaches its final value.
            float local = std::clamp(pos - it.start, 0.f, it.length);
            if (!it.tween) {
                // Below 0 means not yet fired on this pass. The mark is set before the call.
                if (it.last < 0) {
                    it.last = 0;
                    if (fire && it.callback) it.callback();
                    if (!IsActive()) return;
                }
                continue;
            }
            if (!AdvanceItem(it, local, fire)) return;
        }
    } else {
        // Backwards (yoyo): the later items first, so the earliest writes win.
        for (size_t i = m_Items.size(); i-- > 0;) {
            Item& it = m_Items[i];
            if (it.last < 0) continue;
            float local = std::clamp(pos - it.start, 0.f, it.length);
            if (!it.tween) {
                // Crossing a callback backwards fires it too, and resets its mark so the next
                // forward pass fires it again.
                if (pos < it.start) {
                    it.last = -1;
                    if (fire && it.callback) it.callback();
                    if (!IsActive()) return;
                }
                continue;
            }
            if (!AdvanceItem(it, local, fire)) return;
        }
    }
    m_Pos = pos;
}

// Puts the items back for the next loop without firing callbacks. Going last to first matters: if
// A moved x from 0 to 1 and B from 1 to 2, B restores 1 and then A restores 0.
void Sequence::Rewind() {
    for (size_t i = m_Items.size(); i-- > 0;) {
        Item& it = m_Items[i];
        if (it.last < 0) continue;
        if (!it.tween) {
            it.last = -1;
            continue;
        }
        if (it.last != 0) it.tween->GotoLocal(0, false);
        it.last = 0;
    }
    m_Pos = 0;
}

void Sequence::Apply(float eased, int loop, bool fire) {
    const float d = m_Duration;
    // The clamp keeps an overshooting ease on the timeline. With length 0 the target is 0, which
    // still reaches the items that start at 0.
    float target = d > 0 ? std::clamp(eased * d, 0.f, d) : 0.f;
    int guard = 0;
    while (m_Loop < loop) {
        bool backward = m_LoopType == LoopType::Yoyo && (m_Loop & 1);
        // Finishes each loop left behind before entering the next, so a long frame doesn't skip
        // end values or callbacks. Going from loop 0 to 2 plays to the end and rewinds twice; with
        // Yoyo it runs to the end, then back to 0.
        MoveTo(backward ? 0.f : d, fire);
        if (!IsActive()) return;
        ++m_Loop;
        if (m_LoopType != LoopType::Yoyo) Rewind();
        // A frame that spans very many short loops skips the ones in between.
        if (++guard >= 1000) m_Loop = loop;
    }
    m_Loop = loop;
    MoveTo(target, fire);
}

} // namespace kit
