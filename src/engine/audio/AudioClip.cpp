/*
 * Turns sound files or ready samples into 16-bit stereo clips at 44.1 kHz and shares them by asset
 * path. LoadAsset looks in the cache, reads the file and passes its bytes to LoadFromMemory, which
 * tries SDL's WAV reader first and the mixer's decoders second. Both routes end in ToClipSamples,
 * which checks the length and converts. Failures travel up as a reason string that LoadFromMemory
 * wraps with the clip's name. SamplesAs goes the other way, from a clip to a device's format.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/assets/AssetPaths.h"
#include "engine/core/Log.h"

namespace engine {

namespace audio_detail {

bool ConvertSamples(const uint8_t* data, size_t bytes, uint16_t fromFormat, int fromChannels, int fromRate,
                    uint16_t toFormat, int toChannels, int toRate, std::vector<uint8_t>& out) {
    out.clear();
    if (fromFormat == toFormat && fromChannels == toChannels && fromRate == toRate) {
        out.assign(data, data + bytes);
        return true;
    }
    // A converter over the whole buffer keeps the exact length (a stream holds some back).
    SDL_AudioCVT cvt;
    const int need = SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                                       static_cast<Uint8>(toChannels), toRate);
    // SDL counts bytes in an int and may need len_mult times the input, so the product must stay
    // within INT32_MAX: a len_mult of 4 admits at most 536870911 bytes. The test of need comes
    // first because cvt means nothing after a failed build.
    if (need < 0 || bytes > static_cast<size_t>(INT32_MAX / std::max(1, cvt.len_mult))) return false;
    // SDL converts in place, so the buffer starts with room for the largest stage and is cut to
    // len_cvt afterwards.
    out.resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(out.data(), data, bytes);
    cvt.buf = out.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(cvt.len_cvt));
    return true;
}

} // namespace audio_detail

namespace {

std::mutex g_CacheMutex;
// Weak entries let a clip die with its last holder. The expired entry stays until the next
// successful load of that path replaces it.
std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> g_Cache;

constexpr uint16_t kFormat = AUDIO_S16SYS;

// Into the clip format; false with the reason when too long or not convertible.
bool ToClipSamples(const uint8_t* data, size_t bytes, uint16_t format, int channels, int rate,
                   std::vector<int16_t>& samples, std::string& why) {
    if (channels <= 0 || rate <= 0) {
        why = "it has no channels or no sample rate";
        return false;
    }
    // One frame is one sample for each channel: 16-bit stereo gives 16 / 8 * 2 = 4 bytes. The zero
    // test below protects the division after it.
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
    if (frameBytes == 0) {
        why = "its sample format is unknown";
        return false;
    }
    // Checked before converting, so an overlong sound never costs a converted buffer. At 44100 Hz,
    // 26460000 frames are exactly 600 seconds and still pass.
    if (static_cast<double>(bytes / frameBytes) / rate > AudioClip::kMaxSeconds) {
        why = "it is longer than 10 minutes";
        return false;
    }
    std::vector<uint8_t> converted;
    if (!audio_detail::ConvertSamples(data, bytes, format, channels, rate, kFormat, AudioClip::kChannels,
                                      AudioClip::kFrequency, converted)) {
        why = std::string("its samples can't be converted: ") + SDL_GetError();
        return false;
    }
    // Dividing and multiplying by kChannels drops a sample without its partner: 14 bytes are 7
    // samples, of which 6 are kept.
    samples.resize(converted.size() / sizeof(int16_t) / AudioClip::kChannels * AudioClip::kChannels);
    std::memcpy(samples.data(), converted.data(), samples.size() * sizeof(int16_t));
    return true;
}

// NotWav sends the caller on to the mixer's decoders. Broken means SDL read the WAV but
// ToClipSamples refused its sound, so the reason in why is final.
enum class WavResult { NotWav, Decoded, Broken };

WavResult DecodeWav(std::span<const uint8_t> bytes, std::vector<int16_t>& samples, std::string& why) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return WavResult::NotWav;
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure too, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buffer, &length)) return WavResult::NotWav;
    bool ok = ToClipSamples(buffer, length, wavFormat.format, wavFormat.channels, wavFormat.freq, samples, why);
    SDL_FreeWAV(buffer);
    return ok ? WavResult::Decoded : WavResult::Broken;
}

// Other formats through the mixer's decoders, which need the device open.
bool DecodeWithMixer(std::span<const uint8_t> bytes, std::vector<int16_t>& samples, std::string& why) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The mixer decodes into the device's format, not the file's, so this spec is what describes
    // the chunk's samples further down.
    if (!Mix_QuerySpec(&frequency, &format, &channels)) {
        why = "it is not a WAV file, and other formats need an open audio device";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) {
        why = std::string("it is no sound the mixer can decode: ") + Mix_GetError();
        return false;
    }
    bool ok = ToClipSamples(chunk->abuf, chunk->alen, format, channels, frequency, samples, why);
    Mix_FreeChunk(chunk);
    return ok;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                     std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = "'" + name + "' can't be decoded: " + why;
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    // This limit also keeps the casts of the size to int in both decoders within range.
    if (bytes.size() > kMaxFileBytes) return fail("the file is larger than 64 MiB");
    std::vector<int16_t> samples;
    std::string why;
    switch (DecodeWav(bytes, samples, why)) {
    case WavResult::Decoded:
        break;
    case WavResult::Broken:
        return fail(why);
    case WavResult::NotWav:
        if (!DecodeWithMixer(bytes, samples, why)) return fail(why);
        break;
    }
    if (samples.empty()) return fail("it holds no sound");
    // The private constructor rules out std::make_shared.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& assetPath, std::string* error) {
    {
        // The lock covers only the lookup. Reading and decoding run without it, and it is taken
        // again to store the result; failures are not stored, so a later call tries the file
        // again.
        std::lock_guard lock(g_CacheMutex);
        if (auto it = g_Cache.find(assetPath); it != g_Cache.end())
            if (auto clip = it->second.lock()) return clip;
    }
    auto file = AssetPaths::Resolve(assetPath);
    if (!file) {
        if (error) *error = "'" + assetPath + "' not found";
        return nullptr;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(*file, ec);
    if (ec || size > kMaxFileBytes) {
        if (error)
            *error = "'" + assetPath + "' can't be decoded: " + (ec ? ec.message() : "the file is larger than 64 MiB");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(*file, std::ios::binary);
    // An empty file passes this read of zero bytes and is refused by LoadFromMemory instead.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        if (error) *error = "'" + assetPath + "' can't be read";
        return nullptr;
    }
    auto clip = LoadFromMemory(bytes, assetPath, error);
    if (!clip) return nullptr;
    std::lock_guard lock(g_CacheMutex);
    g_Cache[assetPath] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> interleavedStereo) {
    interleavedStereo.resize(interleavedStereo.size() / kChannels * kChannels);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleavedStereo)));
}

// A clip keeps one conversion at a time: a call for another format overwrites the vector behind
// references returned earlier.
const std::vector<uint8_t>& AudioClip::SamplesAs(uint16_t format, int channels, int frequency) const {
    if (m_ConvertedFormat != format || m_ConvertedChannels != channels || m_ConvertedFrequency != frequency) {
        audio_detail::ConvertSamples(reinterpret_cast<const uint8_t*>(m_Samples.data()),
                                     m_Samples.size() * sizeof(int16_t), kFormat, kChannels, kFrequency, format,
                                     channels, frequency, m_Converted);
        // Stored even when the conversion failed, so the empty result is kept too and not tried
        // again for this format.
        m_ConvertedFormat = format;
        m_ConvertedChannels = channels;
        m_ConvertedFrequency = frequency;
    }
    return m_Converted;
}

} // namespace engine
