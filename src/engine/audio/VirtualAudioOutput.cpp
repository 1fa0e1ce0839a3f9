/*
 * Tracks playing voices without producing sound: each voice is a clip plus a start time, and its
 * position is worked out from the engine's real time when asked. Play adds a voice, the setters
 * change it through its handle, and the queries derive liveness and position from Elapsed. An
 * ended voice stays in the list until Stop removes it or a later Play sweeps it out.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
// RunFrame advances this value once per frame, so reads within one frame agree.
double RealNow() {
    Engine* e = Engine::Current();
    return e ? e->Time().realtimeSinceStartup : 0.0;
}
} // namespace

VirtualAudioOutput::Voice* VirtualAudioOutput::Find(VoiceHandle voice) {
    for (auto& v : m_Voices)
        if (v.handle == voice) return &v;
    return nullptr;
}

const VirtualAudioOutput::Voice* VirtualAudioOutput::Find(VoiceHandle voice) const {
    for (auto& v : m_Voices)
        if (v.handle == voice) return &v;
    return nullptr;
}

// Returns clip seconds, unwrapped and not capped at the clip's length. With offset 2, start 10,
// now 13 and pitch 2, the result is 2 + 3 * 2 = 8.
double VirtualAudioOutput::Elapsed(const Voice& v) const {
    double until = v.pausedAt >= 0 ? v.pausedAt : RealNow();
    return v.offset + std::max(0.0, until - v.startedAt) * v.pitch;
}

VoiceHandle VirtualAudioOutput::Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds, bool loop,
                                     float pitch, float gain, float pan) {
    if (!clip || clip->Frames() == 0) return kNoVoice;
    // Voices that ended are dropped here, so the list stays as long as the sounds playing.
    std::erase_if(m_Voices,
                  [this](const Voice& v) { return !v.loop && v.pausedAt < 0 && Elapsed(v) >= v.clip->Length(); });
    Voice v;
    v.handle = m_Next++;
    v.clip = std::move(clip);
    v.startedAt = RealNow();
    v.offset = std::clamp(offsetSeconds, 0.0, v.clip->Length());
    v.loop = loop;
    // A pitch of zero or less becomes 1, so Elapsed never runs backwards.
    v.pitch = pitch > 0 ? pitch : 1.f;
    v.gain = gain;
    v.pan = pan;
    m_Voices.push_back(std::move(v));
    return m_Voices.back().handle;
}

void VirtualAudioOutput::Stop(VoiceHandle voice) {
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.handle == voice; });
}

void VirtualAudioOutput::SetPaused(VoiceHandle voice, bool paused) {
    Voice* v = Find(voice);
    if (!v || !IsAlive(voice)) return;
    if (paused && v->pausedAt < 0) {
        v->pausedAt = RealNow();
    } else if (!paused && v->pausedAt >= 0) {
        // Moves the start forward by the length of the pause. Started at 10, paused at 14 and
        // resumed at 20, it becomes 16, so 4 seconds have still elapsed.
        v->startedAt += RealNow() - v->pausedAt;
        v->pausedAt = -1;
    }
}

bool VirtualAudioOutput::IsAlive(VoiceHandle voice) {
    const Voice* v = Find(voice);
    if (!v) return false;
    return v->loop || v->pausedAt >= 0 || Elapsed(*v) < v->clip->Length();
}

double VirtualAudioOutput::Position(VoiceHandle voice) {
    const Voice* v = Find(voice);
    if (!v) return 0;
    double length = v->clip->Length();
    double t = Elapsed(*v);
    if (v->loop) return length > 0 ? std::fmod(t, length) : 0;
    return std::min(t, length);
}

void VirtualAudioOutput::SetGain(VoiceHandle voice, float gain, float pan) {
    if (Voice* v = Find(voice)) {
        v->gain = gain;
        v->pan = pan;
    }
}

bool VirtualAudioOutput::GetGain(VoiceHandle voice, float& gain, float& pan) const {
    const Voice* v = Find(voice);
    if (!v) return false;
    gain = v->gain;
    pan = v->pan;
    return true;
}

int VirtualAudioOutput::AliveCount() {
    int n = 0;
    for (auto& v : m_Voices)
        if (IsAlive(v.handle)) ++n;
    return n;
}

} // namespace engine
