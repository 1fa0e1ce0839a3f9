/*
 * Drives one clip at a time over the objects under its component. Play picks a state by name,
 * Update moves its time on, and SampleState turns that raw time into a clip position by the
 * effective wrap mode and has the clip write its curves. States are owned here, while clips are
 * shared between components and only read. Only Play sets the playing flag, and it clears the
 * others first, so at most one state plays. Finished callbacks run last in Update, after the loop
 * over the states is done.
 */
#include "engine/anim/Animation.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Stores the time as given, without clamping, and leaves the playing flag alone; wrapping or
// clamping applies only to the position that SampleState computes.
void AnimationState::SetTime(float time) {
    m_Time = time;
    if (m_Owner) m_Owner->SampleState(*this);
}

// The finished callback is not copied, so a copy reports nothing until it is given its own.
Animation::Animation(const Animation& o)
    : Behaviour(o), m_DefaultClip(o.m_DefaultClip), m_PlayAutomatically(o.m_PlayAutomatically),
      m_WrapMode(o.m_WrapMode) {
    // Clips are shared (they are read-only data); states are per component.
    for (auto& s : o.m_States) {
        auto copy = std::make_unique<AnimationState>(*s);
        // Without a new owner, SetTime on the copy would sample onto the source component's
        // object.
        copy->m_Owner = this;
        copy->m_Playing = false;
        m_States.push_back(std::move(copy));
    }
}

// Names stay unique because a second clip of the same name takes the slot of the first. The new
// state starts at time 0, speed 1 and not playing, and the pointer GetState gave for the old one
// becomes invalid.
void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) return;
    if (name.empty()) name = clip->name;
    auto state = std::make_unique<AnimationState>();
    state->m_Owner = this;
    state->m_Name = name;
    state->m_Clip = std::move(clip);
    for (auto& s : m_States)
        if (s->m_Name == name) {
            s = std::move(state);
            return;
        }
    if (m_DefaultClip.empty()) m_DefaultClip = name;
    m_States.push_back(std::move(state));
}

// Removing the playing clip ends it without a finished callback. The default clip's name is kept,
// so Play() returns false if it named the removed clip.
void Animation::RemoveClip(const std::string& name) {
    std::erase_if(m_States, [&](const std::unique_ptr<AnimationState>& s) { return s->m_Name == name; });
}

AnimationState* Animation::GetState(const std::string& name) {
    for (auto& s : m_States)
        if (s->m_Name == name) return s.get();
    return nullptr;
}

std::shared_ptr<AnimationClip> Animation::GetClip(const std::string& name) const {
    for (auto& s : m_States)
        if (s->m_Name == name) return s->m_Clip;
    return nullptr;
}

// The first setting that is not Default wins, in the order state, clip, component; Once is the
// last resort. Other code here can therefore rely on never getting Default.
WrapMode Animation::Effective(const AnimationState& s) const {
    WrapMode m = s.m_WrapMode;
    if (m == WrapMode::Default && s.m_Clip) m = s.m_Clip->wrapMode;
    if (m == WrapMode::Default) m = m_WrapMode;
    return m == WrapMode::Default ? WrapMode::Once : m;
}

bool Animation::Play(const std::string& name) {
    AnimationState* target = GetState(name);
    if (!target) return false;
    for (auto& s : m_States)
        if (s.get() != target) s->m_Playing = false;
    if (!target->m_Playing) {
        float len = target->Length();
        // The end depends on direction: with length 2, a speed of 1 ends at time 2 and a speed of
        // -1 ends at 0. Under Once the time then jumps to the opposite end, 0 or 2. A state that
        // already plays skips this block and keeps its time.
        bool atEnd = target->m_Speed >= 0 ? target->m_Time >= len : target->m_Time <= 0;
        if (atEnd && Effective(*target) == WrapMode::Once) target->m_Time = target->m_Speed >= 0 ? 0.f : len;
        target->m_Playing = true;
    }
    // Shows the pose at once instead of at the next Update.
    SampleState(*target);
    return true;
}

// With a negative speed, time 0 counts as the end, so a later Play of a Once clip starts from its
// full length.
void Animation::Stop() {
    for (auto& s : m_States) {
        s->m_Playing = false;
        s->m_Time = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) {
        s->m_Playing = false;
        s->m_Time = 0;
    }
}

bool Animation::IsPlaying() const {
    for (auto& s : m_States)
        if (s->m_Playing) return true;
    return false;
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : m_States)
        if (s->m_Name == name) return s->m_Playing;
    return false;
}

void Animation::Sample() {
    for (auto& s : m_States)
        if (s->m_Playing) SampleState(*s);
}

void Animation::SampleState(const AnimationState& s) {
    GameObject* go = GetGameObject();
    if (!go || !s.m_Clip) return;
    float len = s.Length();
    float t = s.m_Time;
    switch (Effective(s)) {
    case WrapMode::Loop:
        // The floor also wraps negative times: with length 2, time 5 gives 1 and time -0.5 gives
        // 1.5. A zero length would divide by zero, hence the check.
        t = len > 0 ? t - std::floor(t / len) * len : 0.f;
        break;
    case WrapMode::PingPong:
        if (len > 0) {
            // One round trip is twice the length. With length 2, time 3 stays 3 within the period
            // of 4, lies past 2 and is mirrored to 4 - 3 = 1.
            float r = t - std::floor(t / (2 * len)) * (2 * len);
            t = r > len ? 2 * len - r : r;
        } else {
            t = 0;
        }
        break;
    default:
        t = std::clamp(t, 0.f, len);
        break;
    }
    s.m_Clip->Sample(*go, t);
}

void Animation::Start() {
    // A clip that was started before the first frame is not replaced by the default one.
    if (m_PlayAutomatically && !IsPlaying()) Play();
}

void Animation::Update() {
    float dt = Time::DeltaTime();
    // Copy the names first: a finished callback may add or remove clips.
    std::vector<std::string> finished;
    for (auto& s : m_States) {
        if (!s->m_Playing) continue;
        s->m_Time += dt * s->m_Speed;
        float len = s->Length();
        WrapMode mode = Effective(*s);
        bool ended = s->m_Speed >= 0 ? s->m_Time >= len : s->m_Time <= 0;
        if (ended && mode == WrapMode::Once) {
            // The time is set exactly to the end and sampled once more, so the last pose is exact
            // even when the frame step overshoots it.
            s->m_Time = s->m_Speed >= 0 ? len : 0.f;
            SampleState(*s);
            // Cleared before the callbacks run, so a callback can play the same clip again and
            // have it rewound.
            s->m_Playing = false;
            finished.push_back(s->m_Name);
            continue;
        }
        // Holds the time at the end while the state keeps playing. Loop and PingPong times are
        // left to run on past the length.
        if (ended && mode == WrapMode::ClampForever) s->m_Time = s->m_Speed >= 0 ? len : 0.f;
        SampleState(*s);
    }
    if (m_OnFinished)
        for (auto& name : finished) m_OnFinished(name);
}

void Animation::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    if (auto it = d.find("clips"); it != d.end() && it->is_array()) {
        for (const auto& c : *it) {
            std::shared_ptr<AnimationClip> clip;
            if (c.is_string())
                clip = AnimationClip::LoadAsset(c.get<std::string>());
            else
                clip = AnimationClip::FromJson(c, ctx.source);
            if (clip) AddClip(clip);
        }
    }
    // Read after the clips, because AddClip makes the first clip the default and this field must
    // override that.
    if (auto it = d.find("clip"); it != d.end() && it->is_string()) m_DefaultClip = it->get<std::string>();
    if (auto it = d.find("playAutomatically"); it != d.end() && it->is_boolean()) m_PlayAutomatically = it->get<bool>();
    if (auto it = d.find("wrapMode"); it != d.end() && it->is_string())
        if (!ParseWrapMode(it->get<std::string>(), m_WrapMode))
            Log::Warningf("{}: unknown wrap mode '{}' on '{}'", ctx.source, it->get<std::string>(), GetName());
    if (auto it = d.find("enabled"); it != d.end() && it->is_boolean()) SetEnabled(it->get<bool>());
}

} // namespace engine
