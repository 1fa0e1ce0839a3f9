#pragma once
// The tween manager: holds the running top-level tweens of one engine and advances them.
//
// Each engine gets its own manager, made on first use together with a hidden driver object
// ("[Tweens]", kept across scene changes) whose update and late update advance the Normal,
// Fixed and Late tweens. The manager dies with its engine; its tweens are then killed without
// callbacks. Without an engine there is one standalone manager that only explicit Update calls
// drive.
//
// Tweens are advanced in the order they were made. A tween made during a frame first moves
// in the next frame (Manual tweens move at the next ManualUpdate call). Callbacks may make,
// kill or complete tweens while the manager runs; an exception thrown by a callback is logged
// and kills that tween.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "kit/tween/Tween.h"

namespace kit {

class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current engine's manager (made on first use), or the standalone one without an engine.
    static TweenManager& Current();
    // Fixed steps, in seconds.
    static constexpr float kFixedStep = 0.02f;

    void Add(TweenPtr tween);
    // Advances every ready tween of that phase by deltaTime (unscaledDeltaTime for tweens that
    // ignore the time scale).
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    // Top-level tweens whose target is that object: killed (completed first when asked) or
    // completed. Returns how many were reached.
    int KillTarget(engine::ObjectId target, bool complete);
    int CompleteTarget(engine::ObjectId target, bool withCallbacks);
    void KillAll(bool complete = false);
    bool IsTweening(engine::ObjectId target) const;
    // Active top-level tweens.
    int ActiveCount() const;

private:
    void Compact();
    // Runs f on every top-level live tween aimed at target; the count of them.
    template <class F> int ForEachOnTarget(engine::ObjectId target, F&& f);
    std::vector<TweenPtr> m_Tweens;
    int m_Depth = 0;
};

// The hidden behaviour that advances the current engine's manager each frame.
class TweenDriver final : public engine::Behaviour {
public:
    TweenDriver();
    TweenDriver(const TweenDriver&) = delete;
    TweenManager& Manager() { return m_Manager; }

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    TweenManager m_Manager;
    double m_FixedScaled = 0;
    double m_FixedUnscaled = 0;
};

} // namespace kit
