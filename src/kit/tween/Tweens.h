#pragma once
// Making and controlling tweens (see Tween.h for how they run). Every tween made here is
// registered with the current engine's manager and starts on its own in the next frame.
//
//   auto t = kit::Tweens::To<float>([&] { return alpha; }, [&](float v) { alpha = v; }, 1.f, 0.5f);
//   t->SetEase(kit::Ease::OutQuad).SetUpdate(true).OnComplete([] { ... });
//
//   auto s = kit::Tweens::NewSequence();
//   s->Append(kit::TweenScale(rect, 1.f, 0.2f)).Append(kit::TweenLocalMove(rect, target, 0.5f));
//
// Shortcuts for engine components are in Shortcuts.h.
#include <functional>
#include <memory>
#include <vector>

#include "kit/tween/Tween.h"

namespace kit {

class Tweens {
public:
    template <class T>
    static std::shared_ptr<Tweener<T>> To(typename Tweener<T>::Getter getter, typename Tweener<T>::Setter setter, T end,
                                          float duration) {
        return Make<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
    }
    // Constructs a tween of a custom kind (a subclass of Tween) and registers it.
    template <class K, class... Args> static std::shared_ptr<K> Make(Args&&... args) {
        auto t = std::make_shared<K>(std::forward<Args>(args)...);
        Register(t);
        return t;
    }
    // A float moved from `from` to `to`, handed to onValue at each update (linear by default).
    static std::shared_ptr<Tweener<float>> Virtual(float from, float to, float duration,
                                                   std::function<void(float)> onValue);
    static SequencePtr NewSequence();
    static std::shared_ptr<PathTweener> Path(PathTweener::Getter getter, PathTweener::Setter setter,
                                             std::vector<engine::Vector3> waypoints, float duration,
                                             PathType type = PathType::Linear, int resolution = 10);
    static std::shared_ptr<JumpTweener> Jump(JumpTweener::Getter getter, JumpTweener::Setter setter,
                                             engine::Vector3 end, float power, int jumps, float duration);

    // Top-level tweens aimed at target: killed without OnComplete (unless complete), or
    // jumped to their end. Return how many were reached; 0 for a null target.
    static int Kill(const engine::Object* target, bool complete = false);
    static int Complete(const engine::Object* target, bool withCallbacks = true);
    static void KillAll(bool complete = false);
    static bool IsTweening(const engine::Object* target);
    // Advances the Manual tweens.
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);
    static int ActiveCount();

private:
    static void Register(const TweenPtr& tween);
};

} // namespace kit
