#include "shell/view/AnimationExtension.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "kit/tween/Tweens.h"

namespace shell {

namespace {
// The tween ends this much before the clip's length (a clip's last frame time).
constexpr float kEndMargin = 0.001f;

kit::TweenPtr Play(engine::Animation* animation, const std::string& clip, std::function<void()> onComplete,
                   bool forward) {
    engine::AnimationState* state = animation ? animation->GetState(clip) : nullptr;
    if (!state) {
        engine::Log::Warningf("AnimationExtension: no clip '{}' on '{}'", clip,
                              animation ? animation->GetName() : std::string("null"));
        if (onComplete) onComplete();
        return nullptr;
    }
    float length = state->Length();
    // A clip shorter than the margin would give a negative duration.
    float duration = std::max(0.f, length - kEndMargin);
    state->SetTime(forward ? 0.f : duration);
    animation->Play(clip);
    float from = forward ? 0.f : length;
    float to = forward ? length : 0.f;
    auto value = std::make_shared<float>(from);
    // The state is looked up at each update: the handle outlives a removed or replaced clip.
    auto tween = kit::Tweens::To<float>([value] { return *value; },
                                        [value, animation, clip](float v) {
                                            *value = v;
                                            if (engine::AnimationState* s = animation->GetState(clip)) s->SetTime(v);
                                        },
                                        to, duration);
    tween->SetStartValue(from);
    tween->SetEase(kit::Ease::Linear).SetUpdate(true).SetTarget(animation);
    tween->OnComplete([animation, clip, to, cb = std::move(onComplete)] {
        if (engine::AnimationState* s = animation->GetState(clip)) {
            s->SetTime(to);
            // Leave the pose where the tween put it; the component must not play on by itself.
            animation->Stop(clip);
            s->SetTime(to);
        }
        if (cb) cb();
    });
    return tween;
}
} // namespace

kit::TweenPtr AnimationExtension::PlayForward(engine::Animation* animation, const std::string& clipName,
                                              std::function<void()> onComplete) {
    return Play(animation, clipName, std::move(onComplete), true);
}

kit::TweenPtr AnimationExtension::PlayBackward(engine::Animation* animation, const std::string& clipName,
                                               std::function<void()> onComplete) {
    return Play(animation, clipName, std::move(onComplete), false);
}

} // namespace shell
