/*
 * Drives one voice at a time on an audio output from the settings of a component. Calls that
 * depend on a living voice ask VoiceAlive first, which also clears the state of a voice that has
 * ended. Volume, mute and pan are passed to the running voice; loop, pitch and time can't be, so
 * Restart replaces the voice at the wanted place. m_Time is where Play starts, not the running
 * position.
 */
#include "engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

// m_Output, m_Voice, m_Paused and m_Time keep their defaults: with a copied handle, destroying one
// source would stop the other's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o), m_Clip(o.m_Clip), m_Mute(o.m_Mute), m_Loop(o.m_Loop), m_Priority(o.m_Priority),
      m_Volume(o.m_Volume), m_Pitch(o.m_Pitch), m_Pan(o.m_Pan), m_SpatialBlend(o.m_SpatialBlend),
      m_MaxDistance(o.m_MaxDistance), m_DopplerLevel(o.m_DopplerLevel), m_RolloffMode(o.m_RolloffMode),
      m_MixerGroup(o.m_MixerGroup), m_PlayOnAwake(o.m_PlayOnAwake) {}

AudioSource::~AudioSource() {
    if (m_Output && m_Voice != kNoVoice) m_Output->Stop(m_Voice);
}

bool AudioSource::VoiceAlive() {
    if (m_Voice == kNoVoice) return false;
    // m_Output is set whenever m_Voice is, because Play chooses the output before asking it for a
    // voice.
    if (m_Output->IsAlive(m_Voice)) return true;
    // An ended voice is still stopped so that the output can forget it. With m_Time at 0 the next
    // Play begins at the start.
    m_Output->Stop(m_Voice);
    m_Voice = kNoVoice;
    m_Paused = false;
    m_Time = 0;
    return false;
}

void AudioSource::ApplyGain() {
    if (VoiceAlive()) m_Output->SetGain(m_Voice, m_Mute ? 0.f : m_Volume, m_Pan);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_Clip) return;
    Stop();
    m_Clip = std::move(clip);
}

void AudioSource::Play() {
    if (m_Voice != kNoVoice) {
        m_Output->Stop(m_Voice);
        m_Voice = kNoVoice;
    }
    m_Paused = false;
    if (!m_Clip) return;
    // Chosen anew at each Play, after the old voice was stopped on the output it belongs to.
    m_Output = AudioDevice::Output();
    m_Voice = m_Output->Play(m_Clip, m_Time, m_Loop, m_Pitch, m_Mute ? 0.f : m_Volume, m_Pan);
    if (m_Voice == kNoVoice) Log::Debug("AudioSource: '" + m_Clip->Name() + "' could not start");
}

void AudioSource::Stop() {
    if (m_Voice != kNoVoice) m_Output->Stop(m_Voice);
    m_Voice = kNoVoice;
    m_Paused = false;
    m_Time = 0;
}

void AudioSource::Pause() {
    if (m_Paused || !VoiceAlive()) return;
    m_Output->SetPaused(m_Voice, true);
    m_Paused = true;
}

void AudioSource::UnPause() {
    if (!m_Paused) return;
    m_Paused = false;
    if (VoiceAlive()) m_Output->SetPaused(m_Voice, false);
}

bool AudioSource::IsPlaying() {
    return VoiceAlive() && !m_Paused;
}

double AudioSource::Time() {
    return VoiceAlive() ? m_Output->Position(m_Voice) : m_Time;
}

void AudioSource::SetTime(double seconds) {
    double length = m_Clip ? m_Clip->Length() : 0;
    seconds = std::clamp(seconds, 0.0, length);
    if (VoiceAlive())
        Restart(seconds);
    else
        m_Time = seconds;
}

// Needs a living voice, which the callers check. A paused voice is replaced by one that is paused
// right after its start; if the new one can't start, the source is left stopped.
void AudioSource::Restart(double at) {
    bool paused = m_Paused;
    m_Output->Stop(m_Voice);
    m_Voice = m_Output->Play(m_Clip, at, m_Loop, m_Pitch, m_Mute ? 0.f : m_Volume, m_Pan);
    m_Paused = false;
    if (paused && m_Voice != kNoVoice) {
        m_Output->SetPaused(m_Voice, true);
        m_Paused = true;
    }
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    ApplyGain();
}

void AudioSource::SetLoop(bool loop) {
    if (loop == m_Loop) return;
    m_Loop = loop;
    if (VoiceAlive()) Restart(m_Output->Position(m_Voice));
}

void AudioSource::SetPriority(int priority) {
    m_Priority = std::clamp(priority, 0, 256);
}

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.f, 1.f);
    ApplyGain();
}

void AudioSource::SetPitch(float pitch) {
    if (pitch == m_Pitch) return;
    m_Pitch = pitch;
    // Position is clip time, so the place stays the same under the new pitch.
    if (VoiceAlive()) Restart(m_Output->Position(m_Voice));
}

void AudioSource::SetPanStereo(float pan) {
    m_Pan = std::clamp(pan, -1.f, 1.f);
    ApplyGain();
}

// Absent keys keep the current value. A clip that fails to load leaves the source without one and
// only logs a warning.
void AudioSource::Deserialize(const nlohmann::json& data, PrefabContext&) {
    if (auto it = data.find("clip"); it != data.end() && it->is_string()) {
        std::string error;
        m_Clip = AudioClip::LoadAsset(it->get<std::string>(), &error);
        if (!m_Clip) Log::Warning("AudioSource: " + error);
    }
    m_PlayOnAwake = data.value("playOnAwake", m_PlayOnAwake);
    m_Loop = data.value("loop", m_Loop);
    m_Mute = data.value("mute", m_Mute);
    SetVolume(data.value("volume", m_Volume));
    m_Pitch = data.value("pitch", m_Pitch);
    SetPriority(data.value("priority", m_Priority));
    SetPanStereo(data.value("panStereo", m_Pan));
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake && m_Clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine
