#pragma once
// The game's tween engine: a value moved from a start to an end over a duration through a
// getter and a setter, and sequences that lay tweens out on one timeline.
//
// Lifetime. Tweens are made through kit::Tweens (Tweens.h) and belong to the tween manager of
// the running engine; callers keep the shared pointer as a handle. A tween whose work is done
// (completed with auto-kill, killed, or stopped because its target died) reads IsActive() ==
// false; every operation on such a handle is harmless and does nothing. A tween without
// auto-kill stays active at its end (IsComplete) until it is killed.
//
// Timing. A tween counts from the first frame after the one in which it was made. It waits
// its delay, then plays its duration once per loop. Loops: 1 by default, -1 forever. Restart
// jumps back to the start each loop, Yoyo plays every second loop backwards (the ease mirrored
// in time), Incremental moves start and end on by (end - start) each loop. The ease applies
// within one loop: OutQuad unless set (Linear for sequences). Scaled time by default; SetUpdate(..., true) runs on
// unscaled (real) time. The update phase picks when the engine advances it: Normal (update), Late (late update), Fixed
// (steps of 0.02 s, run in the update phase), Manual (only Tweens::ManualUpdate).
//
// Start values. A tweener reads its start value through its getter when it starts (after its
// delay; inside a sequence, when the sequence reaches it), unless SetStartValue fixed it.
//
// Callbacks. OnPlay when the tween starts (after the delay), OnUpdate after each change of its
// value, OnComplete when it reaches its end (never for infinite loops). Kill never runs
// OnComplete; Kill(true) and Complete() jump to the end first and run it.
//
// Targets. SetTarget names the engine object the tween works on (the shortcuts set it to the
// component they animate). Tweens::Kill / Complete by target reach tweens and sequences made
// at the top level with that target, not tweens nested inside a sequence. A tween whose target
// is destroyed stops quietly at its next update, without callbacks; so does a sequence in
// which any nested tween's target is destroyed.
//
// Sequences. Append places a tween (or interval, or callback) after everything added so far;
// Join places it at the start of the item added just before it; Insert at a given time. A
// tween added to a sequence is driven by it: its own update phase and time mode no longer
// matter, and it can't be killed or completed on its own. Infinite loops inside a sequence
// play once. A sequence's ease warps its whole timeline (Linear by default). Incremental
// loops on a sequence play as Restart. Add everything before the sequence starts.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "kit/tween/Ease.h"

namespace kit {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };
enum class UpdateType { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };

class Sequence;
class TweenManager;

class Tween {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings, chainable. Set them before the tween starts.
    Tween& SetEase(Ease ease);
    Tween& SetEase(engine::AnimationCurve curve);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetTarget(const engine::Object* target);
    Tween& SetAutoKill(bool autoKill);
    Tween& OnPlay(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnComplete(Callback callback);

    // Stops the tween where it is; with complete, jumps to the end (running OnComplete) first.
    // Ignored for a tween nested in a sequence.
    void Kill(bool complete = false);
    // Jumps to the end and runs OnComplete when withCallbacks; no effect on infinite loops or
    // nested tweens. An auto-kill tween is killed afterwards.
    void Complete(bool withCallbacks = true);

    // False once killed, auto-killed after completing, or stopped by a dead target.
    bool IsActive() const { return m_Active; }
    // Active, past its delay and not complete.
    bool IsPlaying() const { return m_Active && m_Started && !m_Complete; }
    bool IsComplete() const { return m_Complete; }
    bool IsNested() const { return m_Nested; }
    // One loop's duration, or all loops' (-1 for infinite loops); without the delay.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended (over all loops).
    float Elapsed() const { return m_Elapsed; }
    float Delay() const { return m_Delay; }
    int Loops() const { return m_Loops; }
    LoopType GetLoopType() const { return m_LoopType; }
    UpdateType GetUpdateType() const { return m_UpdateType; }
    bool IgnoresTimeScale() const { return m_IgnoreTimeScale; }
    engine::ObjectId TargetId() const { return m_Target; }

protected:
    explicit Tween(float duration);
    // Runs once, when the tween first leaves its delay: take the start value, settle the duration.
    virtual void Startup() {}
    // Writes the value at eased progress (0..1, beyond for overshooting eases) of loop `loop`.
    virtual void Apply(float eased, int loop, bool fireCallbacks) = 0;
    // False when the target, or for a sequence any nested target, has been destroyed.
    virtual bool TargetsAlive() const;
    virtual void OnKilled() {}
    void Deactivate();

    virtual Ease DefaultEase() const { return Ease::OutQuad; }
    bool IsSpeedBased() const { return m_SpeedBased; }

    float m_Duration;
    LoopType m_LoopType = LoopType::Restart;
    bool m_Started = false;
    bool m_SpeedBased = false;

private:
    friend class TweenManager;
    friend class Sequence;
    // Moves to `elapsed` seconds after the delay.
    void GotoElapsed(float elapsed, bool fireCallbacks);
    // Moves to `local` seconds from the tween's own start, delay included (used by sequences).
    void GotoLocal(float local, bool fireCallbacks);
    // Advances by dt as a top-level tween.
    void Advance(float dt);
    float TotalLength() const; // delay + all loops (one loop when infinite)

    std::optional<Ease> m_Ease;
    std::optional<engine::AnimationCurve> m_Curve;
    int m_Loops = 1;
    float m_Delay = 0;
    UpdateType m_UpdateType = UpdateType::Normal;
    bool m_IgnoreTimeScale = false;
    bool m_AutoKill = true;
    engine::ObjectId m_Target = engine::kNullObjectId;
    Callback m_OnPlay, m_OnUpdate, m_OnComplete;

    bool m_Active = true;
    bool m_Nested = false;
    bool m_Complete = false;
    double m_Clock = 0;  // top level: seconds since the first update, delay included
    float m_Elapsed = 0; // seconds after the delay
    int64_t m_CreatedFrame = 0;
};

using TweenPtr = std::shared_ptr<Tween>;

// ---------------------------------------------------------------------------------------
namespace detail {
inline float LerpValue(float a, float b, float t) {
    return a + (b - a) * t;
}
inline engine::Vector2 LerpValue(engine::Vector2 a, engine::Vector2 b, float t) {
    return a + (b - a) * t;
}
inline engine::Vector3 LerpValue(engine::Vector3 a, engine::Vector3 b, float t) {
    return a + (b - a) * t;
}
inline engine::Vector4 LerpValue(engine::Vector4 a, engine::Vector4 b, float t) {
    return a + (b - a) * t;
}
inline engine::Color LerpValue(engine::Color a, engine::Color b, float t) {
    return a + (b - a) * t;
}
int LerpValue(int a, int b, float t);

inline float Distance(float a, float b) {
    return std::fabs(b - a);
}
inline float Distance(int a, int b) {
    return std::fabs(static_cast<float>(b - a));
}
inline float Distance(engine::Vector2 a, engine::Vector2 b) {
    return (b - a).Magnitude();
}
inline float Distance(engine::Vector3 a, engine::Vector3 b) {
    return (b - a).Magnitude();
}
inline float Distance(engine::Vector4 a, engine::Vector4 b) {
    return (b - a).Magnitude();
}
float Distance(engine::Color a, engine::Color b);

float Snap(float v);
inline int Snap(int v) {
    return v;
}
engine::Vector2 Snap(engine::Vector2 v);
engine::Vector3 Snap(engine::Vector3 v);
engine::Vector4 Snap(engine::Vector4 v);
engine::Color Snap(engine::Color v);

// start and end moved on by (end - start) * n, for incremental loops.
template <class T> void Shift(T& start, T& end, int n) {
    T delta = end - start;
    start = start + delta * static_cast<float>(n);
    end = end + delta * static_cast<float>(n);
}
inline void Shift(int& start, int& end, int n) {
    int delta = end - start;
    start += delta * n;
    end += delta * n;
}

void WarnBadSpeed(float speed);
} // namespace detail

// A tween of one value of type T (float, int, Vector2, Vector3, Vector4, Color).
template <class T> class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    Tweener(Getter getter, Setter setter, T end, float duration)
        : Tween(duration), m_Get(std::move(getter)), m_Set(std::move(setter)), m_End(end) {}

    // Starts from this value instead of reading the getter.
    Tweener& SetStartValue(T start) {
        m_Start = start;
        m_HasStart = true;
        return *this;
    }
    // Rounds every written value (each component) to a whole number, halves to even.
    Tweener& SetSnapping(bool snapping) {
        m_Snapping = snapping;
        return *this;
    }
    // The duration given is a speed in units per second; the duration becomes the distance
    // from start to end divided by it when the tween starts (0, with a warning, for a speed <= 0).
    Tweener& SetSpeedBased(bool speedBased) {
        m_SpeedBased = speedBased;
        return *this;
    }
    T StartValue() const { return m_Start; }
    T EndValue() const { return m_End; }

protected:
    void Startup() override {
        if (!m_HasStart) m_Start = m_Get();
        if (IsSpeedBased()) {
            float speed = m_Duration;
            if (speed > 0.f) {
                m_Duration = detail::Distance(m_Start, m_End) / speed;
            } else {
                detail::WarnBadSpeed(speed);
                m_Duration = 0.f;
            }
        }
    }
    void Apply(float eased, int loop, bool) override {
        T s = m_Start, e = m_End;
        if (m_LoopType == LoopType::Incremental && loop > 0) detail::Shift(s, e, loop);
        T v = detail::LerpValue(s, e, eased);
        if (m_Snapping) v = detail::Snap(v);
        m_Set(v);
    }

protected:
    Getter m_Get;
    Setter m_Set;
    T m_Start{};
    T m_End;
    bool m_HasStart = false;
    bool m_Snapping = false;
};

enum class PathType { Linear = 0, CatmullRom = 1 };
// How a follower would turn to face along a path (none, in 3D, top-down 2D, side-on 2D).
enum class PathMode { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

// A position moved along waypoints: from its value at the start through each waypoint in turn
// (a first waypoint equal to the start is not doubled), at an even speed along the path's
// length. The length is measured with `resolution` samples per segment.
class PathTweener : public Tween {
public:
    using Getter = std::function<engine::Vector3()>;
    using Setter = std::function<void(engine::Vector3)>;
    PathTweener(Getter getter, Setter setter, std::vector<engine::Vector3> waypoints, float duration, PathType type,
                int resolution);
    PathTweener& SetSpeedBased(bool speedBased) {
        m_SpeedBased = speedBased;
        return *this;
    }
    // Kept for callers that read it back: the tween moves positions only and turns nothing.
    PathTweener& SetPathMode(PathMode mode) {
        m_PathMode = mode;
        return *this;
    }
    PathMode GetPathMode() const { return m_PathMode; }
    PathType GetPathType() const { return m_Type; }
    int Resolution() const { return m_Resolution; }
    // The point at fraction f (0..1) of the path's length; the start before the tween started.
    engine::Vector3 PointAt(float f) const;
    float PathLength() const { return m_Lengths.empty() ? 0.f : m_Lengths.back(); }

protected:
    void Startup() override;
    void Apply(float eased, int loop, bool) override;

private:
    engine::Vector3 Segment(size_t i, float u) const;
    Getter m_Get;
    Setter m_Set;
    std::vector<engine::Vector3> m_Waypoints;
    std::vector<engine::Vector3> m_Points;
    PathType m_Type;
    PathMode m_PathMode = PathMode::Full3D;
    int m_Resolution;
    std::vector<float> m_Lengths; // cumulative length at each sample
};

// A position moved in a straight line to `end` while hopping `jumps` times: each hop lifts it
// by up to `power` on the y axis and lands it again.
class JumpTweener : public Tween {
public:
    using Getter = std::function<engine::Vector3()>;
    using Setter = std::function<void(engine::Vector3)>;
    JumpTweener(Getter getter, Setter setter, engine::Vector3 end, float power, int jumps, float duration);

protected:
    void Startup() override { m_Start = m_Get(); }
    void Apply(float eased, int loop, bool) override;

private:
    Getter m_Get;
    Setter m_Set;
    engine::Vector3 m_Start;
    engine::Vector3 m_End;
    float m_Power;
    int m_Jumps;
};

class Sequence : public Tween {
public:
    Sequence() : Tween(0.f) {}

    // Each returns the sequence. A null, inactive, started or already nested tween is refused
    // with a warning.
    Sequence& Append(const TweenPtr& tween);
    Sequence& Join(const TweenPtr& tween);
    Sequence& Insert(float atPosition, const TweenPtr& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float atPosition, Callback callback);
    int ItemCount() const { return static_cast<int>(m_Items.size()); }

protected:
    void Apply(float eased, int loop, bool fireCallbacks) override;
    bool TargetsAlive() const override;
    void OnKilled() override;
    Ease DefaultEase() const override { return Ease::Linear; }

private:
    struct Item {
        float start = 0;
        float length = 0;
        TweenPtr tween;
        Callback callback;
        float last = -1; // local time last applied; -1 before the item was reached
    };
    bool Accept(const TweenPtr& tween);
    void AddItem(Item item);
    void MoveTo(float pos, bool fireCallbacks);
    // Moves a tween item to its local time; false when that killed the sequence.
    bool AdvanceItem(Item& it, float local, bool fireCallbacks);
    void Rewind();

    std::vector<Item> m_Items;
    float m_LastStart = 0;
    float m_Pos = 0;
    int m_Loop = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

} // namespace kit
