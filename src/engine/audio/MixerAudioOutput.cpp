/*
 * Plays clips on SDL_mixer channels and picks the output that sources use. Play prepares the
 * samples in the device's format, starts a channel and fills the record at the same index in
 * m_Channels; later calls find that record through the handle. The place in the clip is worked out
 * from the clock, the start offset and the pitch. IsAlive does the bookkeeping when a sound ends,
 * so SetPaused, Position and ActiveChannels go through it.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

namespace engine {

// One SDL_mixer channel as this output uses it. The chunks point into the clip's samples (or
// into own, a resampled copy for another pitch), so the clip is held while they may play.
struct MixerAudioOutput::Channel {
    int index = 0;
    VoiceHandle handle = 0; // 0: no voice of ours
    std::shared_ptr<const AudioClip> clip;
    std::vector<uint8_t> own;
    Mix_Chunk* chunk = nullptr;
    Mix_Chunk* loopChunk = nullptr; // the whole sound, looped once a start from an offset ends
    bool loop = false;
    bool ended = false;
    double length = 0;
    double startedAt = 0; // real time at which clip time `offset` played
    double offset = 0;
    double pausedAt = -1;
    float pitch = 1;
};

namespace {
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

void FreeChunk(Mix_Chunk*& chunk) {
    if (chunk) Mix_FreeChunk(chunk); // quick-loaded: frees the header only, never the samples
    chunk = nullptr;
}
} // namespace

MixerAudioOutput::MixerAudioOutput() = default;

MixerAudioOutput::~MixerAudioOutput() {
    for (auto& c : m_Channels) {
        // Halting comes first, because the mixer reads the sample memory that Release lets go.
        if (c->handle && AudioDevice::IsMixerOpen()) Mix_HaltChannel(c->index);
        Release(*c);
    }
}

double MixerAudioOutput::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Leaves the handle alone, so a voice that ended by itself can still be found and Position can
// report its end.
void MixerAudioOutput::Release(Channel& c) {
    FreeChunk(c.chunk);
    FreeChunk(c.loopChunk);
    c.clip.reset();
    c.own.clear();
    c.own.shrink_to_fit();
}

MixerAudioOutput::Channel* MixerAudioOutput::Find(VoiceHandle voice) {
    if (voice <= 0) return nullptr;
    // A handle is generation * 256 + channel: generation 1 on channel 3 is 259, and 259 % 256
    // gives 3 again. A later voice on that channel has another generation, so the comparison below
    // rejects the old handle.
    size_t index = static_cast<size_t>(voice % kMostChannels);
    if (index >= m_Channels.size()) return nullptr;
    Channel* c = m_Channels[index].get();
    return c->handle == voice ? c : nullptr;
}

VoiceHandle MixerAudioOutput::Play(std::shared_ptr<const AudioClip> clip, double offsetSeconds, bool loop, float pitch,
                                   float gain, float pan) {
    if (!clip || clip->Frames() == 0 || !AudioDevice::IsMixerOpen()) return kNoVoice;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // A pitch of zero or below plays as recorded; others are held to the range, so 10 becomes 4.
    pitch = std::clamp(pitch > 0 ? pitch : 1.f, 0.05f, 4.f);

    // The samples in the device's format; another pitch plays a resampled copy.
    std::vector<uint8_t> own;
    const uint8_t* data = nullptr;
    size_t bytes = 0;
    const bool asRecorded = std::fabs(pitch - 1.f) < 1e-3f;
    if (asRecorded && format == AUDIO_S16SYS && channels == AudioClip::kChannels &&
        frequency == AudioClip::kFrequency) {
        data = reinterpret_cast<const uint8_t*>(clip->Samples().data());
        bytes = clip->Samples().size() * sizeof(int16_t);
    } else if (asRecorded) {
        const auto& converted = clip->SamplesAs(format, channels, frequency);
        data = converted.data();
        bytes = converted.size();
    } else {
        // Declaring a higher source rate shortens the sound: at pitch 2 the samples pass as 88200
        // Hz, and converting them for a 44100 Hz device leaves half the frames, heard twice as
        // fast.
        int rate = static_cast<int>(std::lround(AudioClip::kFrequency * static_cast<double>(pitch)));
        audio_detail::ConvertSamples(reinterpret_cast<const uint8_t*>(clip->Samples().data()),
                                     clip->Samples().size() * sizeof(int16_t), AUDIO_S16SYS, AudioClip::kChannels, rate,
                                     format, channels, frequency, own);
        data = own.data();
        bytes = own.size();
    }
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
    if (!data || frameBytes == 0 || bytes < frameBytes) return kNoVoice;

    double offset = std::clamp(offsetSeconds, 0.0, clip->Length());
    // The offset is clip time, but the buffer is already scaled by the pitch: 3 seconds at pitch 2
    // on a 44100 Hz device is frame 66150. The cast comes before the multiplication so that the
    // start falls on a whole frame.
    size_t offsetBytes = static_cast<size_t>(offset / pitch * frequency) * frameBytes;
    if (offsetBytes >= bytes) {
        if (!loop) return kNoVoice; // started at its end: nothing left to hear
        offsetBytes = 0;
        offset = 0;
    }
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(const_cast<Uint8*>(data + offsetBytes), static_cast<Uint32>(bytes - offsetBytes));
    if (!chunk) return kNoVoice;
    Mix_Chunk* loopChunk = nullptr;
    if (loop && offsetBytes > 0) loopChunk = Mix_QuickLoad_RAW(const_cast<Uint8*>(data), static_cast<Uint32>(bytes));
    // -1 repeats without end. A loop from an offset plays its first part once, or each round would
    // begin at the offset; IsAlive then switches to loopChunk.
    const int loops = loop && !loopChunk ? -1 : 0;

    // An argument of -1 only asks for the current count.
    if (Mix_AllocateChannels(-1) < kFirstChannels) Mix_AllocateChannels(kFirstChannels);
    int index = Mix_PlayChannel(-1, chunk, loops);
    if (index < 0) {
        // Every channel busy: grow, as long as the mixer allows.
        int have = Mix_AllocateChannels(-1);
        if (have < kMostChannels) {
            Mix_AllocateChannels(std::min(kMostChannels, have * 2));
            index = Mix_PlayChannel(-1, chunk, loops);
        }
    }
    // A handle can't hold a channel from 256 up, since 256 % 256 would read as channel 0.
    if (index < 0 || index >= kMostChannels) {
        if (index >= 0) Mix_HaltChannel(index);
        FreeChunk(chunk);
        FreeChunk(loopChunk);
        Log::Warningf("No mixer channel is free for '{}': {}", clip->Name(), Mix_GetError());
        return kNoVoice;
    }
    // A record's position must equal its mixer channel number, so the gaps up to index are filled
    // with idle records.
    while (m_Channels.size() <= static_cast<size_t>(index)) {
        m_Channels.push_back(std::make_unique<Channel>());
        m_Channels.back()->index = static_cast<int>(m_Channels.size() - 1);
    }
    Channel& c = *m_Channels[static_cast<size_t>(index)];
    Release(c); // the mixer gave us the channel, so its last sound has ended
    c.handle = (++m_Generation) * kMostChannels + index;
    c.clip = std::move(clip);
    // Moving a vector keeps its heap buffer, so the chunk's pointer into the resampled copy stays
    // valid.
    c.own = std::move(own);
    c.chunk = chunk;
    c.loopChunk = loopChunk;
    c.loop = loop;
    c.ended = false;
    c.length = c.clip->Length();
    c.startedAt = Now();
    c.offset = offset;
    c.pausedAt = -1;
    c.pitch = pitch;
    // Must follow the fields above: SetGain ignores a voice it can't find or that has ended. The
    // mixer keeps a channel's volume from its last sound, so each start sets it.
    SetGain(c.handle, gain, pan);
    return c.handle;
}

void MixerAudioOutput::Stop(VoiceHandle voice) {
    Channel* c = Find(voice);
    if (!c) return;
    if (!c->ended && AudioDevice::IsMixerOpen()) Mix_HaltChannel(c->index);
    Release(*c);
    c->handle = 0;
}

void MixerAudioOutput::SetPaused(VoiceHandle voice, bool paused) {
    Channel* c = Find(voice);
    if (!c || !IsAlive(voice)) return;
    // Pausing twice keeps the first pausedAt, so the place doesn't drift.
    if (paused && c->pausedAt < 0) {
        Mix_Pause(c->index);
        c->pausedAt = Now();
    } else if (!paused && c->pausedAt >= 0) {
        Mix_Resume(c->index);
        // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at
        // 15, it becomes 13, and 2 seconds have still been played.
        c->startedAt += Now() - c->pausedAt;
        c->pausedAt = -1;
    }
}

bool MixerAudioOutput::IsAlive(VoiceHandle voice) {
    Channel* c = Find(voice);
    if (!c || c->ended) return false;
    // Without a device the voice counts as ended for good, even if the mixer opens again later.
    if (!AudioDevice::IsMixerOpen()) {
        c->ended = true;
        Release(*c);
        return false;
    }
    if (Mix_Playing(c->index)) return true;
    if (c->loopChunk) {
        // The part after the start offset has played: loop the whole sound from here on.
        FreeChunk(c->chunk);
        c->chunk = std::exchange(c->loopChunk, nullptr);
        if (Mix_PlayChannel(c->index, c->chunk, -1) >= 0) {
            c->startedAt = Now();
            c->offset = 0;
            return true;
        }
    }
    c->ended = true;
    Release(*c);
    return false;
}

double MixerAudioOutput::Position(VoiceHandle voice) {
    Channel* c = Find(voice);
    if (!c) return 0;
    // IsAlive runs before the sums below because it may move a loop on to its whole sound, which
    // resets startedAt and offset.
    if (!IsAlive(voice)) return c->loop ? 0 : c->length;
    double until = c->pausedAt >= 0 ? c->pausedAt : Now();
    // Real time multiplied by pitch is clip time: 6 seconds at pitch 1.5 from offset 0 give 9,
    // which a 4-second loop folds to 1 and a 4-second one-shot caps at 4.
    double t = c->offset + std::max(0.0, until - c->startedAt) * c->pitch;
    if (c->loop) return c->length > 0 ? std::fmod(t, c->length) : 0;
    return std::min(t, c->length);
}

void MixerAudioOutput::SetGain(VoiceHandle voice, float gain, float pan) {
    Channel* c = Find(voice);
    if (!c || c->ended || !AudioDevice::IsMixerOpen()) return;
    Mix_Volume(c->index, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME)));
    pan = std::clamp(pan, -1.f, 1.f);
    // Panning only turns down the far side: pan 0.5 gives left 128 and right 255, and the centre
    // leaves both at 255.
    auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.f)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.f)));
    Mix_SetPanning(c->index, left, right);
}

int MixerAudioOutput::ActiveChannels() {
    int n = 0;
    for (auto& c : m_Channels)
        if (c->handle && IsAlive(c->handle)) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------
namespace {
std::shared_ptr<IAudioOutput>& Installed() {
    static std::shared_ptr<IAudioOutput> output;
    return output;
}
bool g_OpenedHere = false;
} // namespace

bool AudioDevice::IsMixerOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

bool AudioDevice::OpenMixer() {
    if (IsMixerOpen()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("Audio couldn't start ({}); sounds play silently", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(AudioClip::kFrequency, MIX_DEFAULT_FORMAT, AudioClip::kChannels, 1024) != 0) {
        Log::Warningf("The audio device couldn't be opened ({}); sounds play silently", Mix_GetError());
        // SDL counts subsystem starts, so this balances the one above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    g_OpenedHere = true;
    return true;
}

void AudioDevice::CloseMixer() {
    if (!g_OpenedHere) return;
    g_OpenedHere = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<IAudioOutput> AudioDevice::Output() {
    if (auto& installed = Installed()) return installed;
    // Both outputs are made once and kept. When the mixer opens or closes, only later requests get
    // the other one; a source goes on using the output its voice started on.
    static auto mixer = std::make_shared<MixerAudioOutput>();
    static auto silent = std::make_shared<VirtualAudioOutput>();
    if (IsMixerOpen()) return mixer;
    return silent;
}

void AudioDevice::SetOutput(std::shared_ptr<IAudioOutput> output) {
    Installed() = std::move(output);
}

} // namespace engine
