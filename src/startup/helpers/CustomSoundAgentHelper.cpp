/*
 * Drives one engine audio source on behalf of the framework's sound agent. Awake finds or adds the
 * source; the property accessors forward to it, and when it is missing the getters give a neutral
 * value and the setters do nothing. Play, Stop, Pause and Resume cancel running routines before
 * they change the source, so two fades don't fight over its volume. Update watches for the end of
 * the sound or follows the bound entity, and both paths report through RaiseResetSoundAgent, which
 * calls the registered handlers.
 */
#include "startup/helpers/CustomSoundAgentHelper.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/reference/ReferencePool.h"
#include "framework/sound/SoundEvents.h"

namespace startup {

using engine::AudioClip;
using engine::AudioSource;

// A copy is a new channel: it shares no source, handlers or binding with the original.
CustomSoundAgentHelper::CustomSoundAgentHelper(const CustomSoundAgentHelper& other) : SoundAgentHelperBase(other) {}

void CustomSoundAgentHelper::Awake() {
    m_CachedTransform = GetTransform();
    AudioSource* source = GetGameObject()->GetOrAddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetRolloffMode(engine::AudioRolloffMode::Custom);
    m_AudioSource = source;
}

bool CustomSoundAgentHelper::IsPlaying() {
    AudioSource* s = m_AudioSource.Get();
    return (s && s->IsPlaying()) || m_IsPaused;
}

float CustomSoundAgentHelper::Length() {
    AudioSource* s = m_AudioSource.Get();
    return s && s->Clip() ? static_cast<float>(s->Clip()->Length()) : 0.f;
}

float CustomSoundAgentHelper::Time() {
    AudioSource* s = m_AudioSource.Get();
    return s ? static_cast<float>(s->Time()) : 0.f;
}
void CustomSoundAgentHelper::SetTime(float seconds) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetTime(seconds);
}

bool CustomSoundAgentHelper::Mute() const {
    AudioSource* s = m_AudioSource.Get();
    return s && s->Mute();
}
void CustomSoundAgentHelper::SetMute(bool mute) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetMute(mute);
}
bool CustomSoundAgentHelper::Loop() const {
    AudioSource* s = m_AudioSource.Get();
    return s && s->Loop();
}
void CustomSoundAgentHelper::SetLoop(bool loop) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetLoop(loop);
}

// The engine's priority runs the other way: 0 is the most important, 128 the default.
int CustomSoundAgentHelper::Priority() const {
    // A source priority of 28 reads as 100 here, the default 128 as 0.
    AudioSource* s = m_AudioSource.Get();
    return s ? 128 - s->Priority() : 0;
}
void CustomSoundAgentHelper::SetPriority(int priority) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetPriority(128 - priority);
}

float CustomSoundAgentHelper::Volume() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->Volume() : 0.f;
}
void CustomSoundAgentHelper::SetVolume(float volume) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetVolume(volume);
}
float CustomSoundAgentHelper::Pitch() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->Pitch() : 1.f;
}
void CustomSoundAgentHelper::SetPitch(float pitch) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetPitch(pitch);
}
float CustomSoundAgentHelper::PanStereo() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->PanStereo() : 0.f;
}
void CustomSoundAgentHelper::SetPanStereo(float pan) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetPanStereo(pan);
}
float CustomSoundAgentHelper::SpatialBlend() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->SpatialBlend() : 0.f;
}
void CustomSoundAgentHelper::SetSpatialBlend(float blend) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetSpatialBlend(blend);
}
float CustomSoundAgentHelper::MaxDistance() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->MaxDistance() : 0.f;
}
void CustomSoundAgentHelper::SetMaxDistance(float distance) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetMaxDistance(distance);
}
float CustomSoundAgentHelper::DopplerLevel() const {
    AudioSource* s = m_AudioSource.Get();
    return s ? s->DopplerLevel() : 0.f;
}
void CustomSoundAgentHelper::SetDopplerLevel(float level) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetDopplerLevel(level);
}
const std::string& CustomSoundAgentHelper::AudioMixerGroup() const {
    // The return type is a reference, so the empty fallback needs static storage; a local string
    // would be gone when the caller reads it.
    static const std::string none;
    AudioSource* s = m_AudioSource.Get();
    return s ? s->OutputAudioMixerGroup() : none;
}
void CustomSoundAgentHelper::SetAudioMixerGroup(std::string group) {
    if (AudioSource* s = m_AudioSource.Get()) s->SetOutputAudioMixerGroup(std::move(group));
}

void CustomSoundAgentHelper::AddResetSoundAgentHandler(framework::EventHandler handler) {
    if (handler) m_ResetSoundAgentEventHandler.push_back(std::move(handler));
}

// Removes the first equal handler only, so one added twice needs two removals; an unknown one is
// ignored.
void CustomSoundAgentHelper::RemoveResetSoundAgentHandler(const framework::EventHandler& handler) {
    auto it = std::find(m_ResetSoundAgentEventHandler.begin(), m_ResetSoundAgentEventHandler.end(), handler);
    if (it != m_ResetSoundAgentEventHandler.end()) m_ResetSoundAgentEventHandler.erase(it);
}

bool CustomSoundAgentHelper::ActiveInHierarchy() const {
    return GetGameObject() && GetGameObject()->ActiveInHierarchy();
}

void CustomSoundAgentHelper::Play(float fadeInSeconds) {
    StopAllRoutines();
    m_IsPaused = false; // a sound started anew is no longer the paused one
    AudioSource* s = m_AudioSource.Get();
    if (!s) return;
    s->Play();
    if (fadeInSeconds > 0 && ActiveInHierarchy()) {
        // The fade's target is the volume the source has now, so the agent must set its volume
        // before calling Play. It goes to 0 before the routine starts because FadeToVolume takes
        // its start value from the source.
        float volume = s->Volume();
        s->SetVolume(0);
        StartRoutine(FadeToVolume(m_AudioSource, volume, fadeInSeconds));
    }
}

void CustomSoundAgentHelper::Stop(float fadeOutSeconds) {
    StopAllRoutines();
    if (fadeOutSeconds > 0 && ActiveInHierarchy()) {
        // StopCo clears the pause mark only after the fade, so a paused sound keeps its agent busy
        // until the source is really stopped.
        StartRoutine(StopCo(fadeOutSeconds));
        return;
    }
    if (AudioSource* s = m_AudioSource.Get()) s->Stop();
    m_IsPaused = false;
}

void CustomSoundAgentHelper::Pause(float fadeOutSeconds) {
    StopAllRoutines();
    AudioSource* s = m_AudioSource.Get();
    if (!s) return;
    // Read before the fade pulls the volume down to 0; Resume uses it as its target.
    m_VolumeWhenPause = s->Volume();
    if (fadeOutSeconds > 0 && ActiveInHierarchy()) {
        StartRoutine(PauseCo(fadeOutSeconds));
        return;
    }
    m_IsPaused = true;
    s->Pause();
}

void CustomSoundAgentHelper::Resume(float fadeInSeconds) {
    StopAllRoutines();
    m_IsPaused = false;
    AudioSource* s = m_AudioSource.Get();
    if (!s) return;
    s->UnPause();
    // The ramp starts at the source's present volume, which is 0 after a faded pause. Without a
    // fade the volume has to be put back directly, or such a sound would resume silently.
    if (fadeInSeconds > 0 && ActiveInHierarchy())
        StartRoutine(FadeToVolume(m_AudioSource, m_VolumeWhenPause, fadeInSeconds));
    else
        s->SetVolume(m_VolumeWhenPause);
}

// Clears the binding directly, since SetBindingEntity(nullptr) would raise the reset event. With
// the clip gone, the end-of-sound check in Update stays quiet until a new asset is set. Handlers
// stay registered.
void CustomSoundAgentHelper::Reset() {
    if (engine::Transform* t = m_CachedTransform.Get()) t->SetLocalPosition({0, 0, 0});
    if (AudioSource* s = m_AudioSource.Get()) s->SetClip(nullptr);
    m_BindingEntityLogic.Reset();
    m_VolumeWhenPause = 0;
    m_IsPaused = false;
}

// any_cast needs the exact stored type, so const and mutable clip pointers are tried one after the
// other; its pointer form gives null instead of throwing. On a wrong type, a null clip or a
// missing source the current clip is kept.
bool CustomSoundAgentHelper::SetSoundAsset(const std::any& soundAsset) {
    std::shared_ptr<const AudioClip> clip;
    if (auto* c = std::any_cast<std::shared_ptr<const AudioClip>>(&soundAsset))
        clip = *c;
    else if (auto* m = std::any_cast<std::shared_ptr<AudioClip>>(&soundAsset))
        clip = *m;
    AudioSource* s = m_AudioSource.Get();
    if (!clip || !s) return false;
    s->SetClip(std::move(clip));
    return true;
}

void CustomSoundAgentHelper::SetBindingEntity(engine::Component* entityLogic) {
    m_BindingEntityLogic = entityLogic;
    if (entityLogic) {
        UpdateAgentPosition();
        return;
    }
    RaiseResetSoundAgent();
}

void CustomSoundAgentHelper::SetWorldPosition(engine::Vector3 worldPosition) {
    if (engine::Transform* t = m_CachedTransform.Get()) t->SetPosition(worldPosition);
}

void CustomSoundAgentHelper::Update() {
    AudioSource* s = m_AudioSource.Get();
    // While the application is paused, a silent source doesn't mean that the sound is over, so the
    // check is skipped.
    if (!m_ApplicationPauseFlag && !IsPlaying() && s && s->Clip() && !m_ResetSoundAgentEventHandler.empty()) {
        RaiseResetSoundAgent();
        return;
    }
    // The id is tested, not Get(): an entity that was bound and then destroyed must still reach
    // UpdateAgentPosition, which raises the reset event for it.
    if (m_BindingEntityLogic.Id() != engine::kNullObjectId) UpdateAgentPosition();
}

void CustomSoundAgentHelper::OnApplicationPause(bool paused) {
    m_ApplicationPauseFlag = paused;
}

// A behaviour must be active and enabled; for another kind of component it is enough that its
// object is active. Get() gives null for a destroyed entity, and dynamic_cast passes that on as
// null.
void CustomSoundAgentHelper::UpdateAgentPosition() {
    engine::Component* logic = m_BindingEntityLogic.Get();
    auto* behaviour = dynamic_cast<engine::Behaviour*>(logic);
    const bool available = logic && (behaviour ? behaviour->IsActiveAndEnabled()
                                               : logic->GetGameObject() && logic->GetGameObject()->ActiveInHierarchy());
    if (available) {
        SetWorldPosition(logic->GetTransform()->GetPosition());
        return;
    }
    RaiseResetSoundAgent();
}

// The event object comes from a pool and goes back after the last handler, so handlers must not
// keep a reference to it.
void CustomSoundAgentHelper::RaiseResetSoundAgent() {
    if (m_ResetSoundAgentEventHandler.empty()) return;
    auto* e = framework::ReferencePool::Acquire<framework::ResetSoundAgentEventArgs>();
    // A handler may remove itself (the agent resets and may drop its binding): walk a copy.
    std::vector<framework::EventHandler> handlers = m_ResetSoundAgentEventHandler;
    for (const auto& h : handlers) h(this, *e);
    framework::ReferencePool::Release(e);
}

// Takes the source as a Ref and looks it up again after each wait, because the source can be
// destroyed between frames. From volume 0 to 0.8 over 1 second, with a delta of 0.25, the steps
// set 0.2, 0.4, 0.6 and 0.8, and a fifth sets the target and ends.
engine::Routine CustomSoundAgentHelper::FadeToVolume(engine::Ref<AudioSource> source, float targetVolume,
                                                     float duration) {
    float elapsed = 0;
    AudioSource* first = source.Get();
    if (!first) co_return;
    const float start = first->Volume();
    for (;;) {
        AudioSource* s = source.Get();
        if (!s) co_return;
        if (elapsed >= duration) {
            s->SetVolume(targetVolume);
            co_return;
        }
        elapsed += engine::Time::DeltaTime();
        s->SetVolume(start + std::clamp(elapsed / duration, 0.f, 1.f) * (targetVolume - start));
        co_await engine::EndOfFrame{};
    }
}

engine::Routine CustomSoundAgentHelper::StopCo(float fadeOutSeconds) {
    co_await FadeToVolume(m_AudioSource, 0, fadeOutSeconds);
    if (AudioSource* s = m_AudioSource.Get()) s->Stop();
    m_IsPaused = false;
}

// The mark waits for the fade: until then the source is still running and counts as playing by
// itself.
engine::Routine CustomSoundAgentHelper::PauseCo(float fadeOutSeconds) {
    co_await FadeToVolume(m_AudioSource, 0, fadeOutSeconds);
    m_IsPaused = true;
    if (AudioSource* s = m_AudioSource.Get()) s->Pause();
}

} // namespace startup
