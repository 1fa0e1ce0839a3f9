/*
 * Builds tweens and hands each to the current engine's manager, which holds a shared pointer and
 * advances it from then on, so a caller may drop its own. Control by target goes through the
 * object's instance id. Nothing is kept here; each call looks the manager up again, which may
 * create its driver object.
 */
#include "kit/tween/Tweens.h"

#include "kit/tween/TweenManager.h"

namespace kit {

void Tweens::Register(const TweenPtr& t) {
    TweenManager::Current().Add(t);
}

std::shared_ptr<Tweener<float>> Tweens::Virtual(float from, float to, float duration,
                                                std::function<void(float)> onValue) {
    // Both lambdas share this float, so it lives as long as the tween does.
    auto value = std::make_shared<float>(from);
    // To already registers the tween; a second Register would advance it twice per update.
    auto t = To<float>([value] { return *value; },
                       [value, cb = std::move(onValue)](float v) {
                           *value = v;
                           if (cb) cb(v);
                       },
                       to, duration);
    t->SetStartValue(from);
    // Replaces the OutQuad default: from 0 to 10, halfway gives 5 instead of 7.5.
    t->SetEase(Ease::Linear);
    return t;
}

SequencePtr Tweens::NewSequence() {
    auto s = std::make_shared<Sequence>();
    Register(s);
    return s;
}

std::shared_ptr<PathTweener> Tweens::Path(PathTweener::Getter getter, PathTweener::Setter setter,
                                          std::vector<engine::Vector3> waypoints, float duration, PathType type,
                                          int resolution) {
    auto t = std::make_shared<PathTweener>(std::move(getter), std::move(setter), std::move(waypoints), duration, type,
                                           resolution);
    Register(t);
    return t;
}

std::shared_ptr<JumpTweener> Tweens::Jump(JumpTweener::Getter getter, JumpTweener::Setter setter, engine::Vector3 end,
                                          float power, int jumps, float duration) {
    auto t = std::make_shared<JumpTweener>(std::move(getter), std::move(setter), end, power, jumps, duration);
    Register(t);
    return t;
}

int Tweens::Kill(const engine::Object* target, bool complete) {
    // A null target returns before Current() can create a manager.
    return target ? TweenManager::Current().KillTarget(target->GetInstanceId(), complete) : 0;
}
int Tweens::Complete(const engine::Object* target, bool withCallbacks) {
    return target ? TweenManager::Current().CompleteTarget(target->GetInstanceId(), withCallbacks) : 0;
}
void Tweens::KillAll(bool complete) {
    TweenManager::Current().KillAll(complete);
}
bool Tweens::IsTweening(const engine::Object* target) {
    return target && TweenManager::Current().IsTweening(target->GetInstanceId());
}
void Tweens::ManualUpdate(float dt, float udt) {
    // Unlike the other phases, this one also advances tweens made in the same frame.
    TweenManager::Current().Update(UpdateType::Manual, dt, udt);
}
int Tweens::ActiveCount() {
    return TweenManager::Current().ActiveCount();
}

} // namespace kit
