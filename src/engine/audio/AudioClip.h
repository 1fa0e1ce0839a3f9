#pragma once
// A decoded sound: 16-bit stereo samples at 44.1 kHz, interleaved, held in memory.
//
// WAV files decode at any time (SDL reads them itself); other formats the mixer knows (OGG,
// MP3, ...) decode only while the mixer is open. Every clip is converted to the one sample
// format above, so the outputs never mix formats; the mixer makes its own copy in the device's
// format on first play when the device runs another one.
//
// Clips are shared: a playing voice holds its clip, so a clip is freed only once nothing plays
// it. Decoded sounds are bounded (files up to 64 MiB, up to 10 minutes of sound), because a
// sound file is content that an update may replace. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    static constexpr double kMaxSeconds = 600.0;

    // Decodes a sound file held in memory; nullptr with the reason in error (when given) for an
    // empty, oversized, unknown or broken file.
    static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const uint8_t> bytes, std::string name,
                                                     std::string* error = nullptr);
    // Loads "Assets/ZIVAvav/..." through the asset root, cached by path while something holds
    // the clip; nullptr with the reason in error (when given) otherwise.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& assetPath, std::string* error = nullptr);
    // A clip of ready samples (interleaved stereo at kFrequency); an odd count loses its last one.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> interleavedStereo);

    const std::string& Name() const { return m_Name; }
    // Sample frames (one left and one right sample each).
    int Frames() const { return static_cast<int>(m_Samples.size() / kChannels); }
    // Seconds of sound.
    double Length() const { return static_cast<double>(Frames()) / kFrequency; }
    const std::vector<int16_t>& Samples() const { return m_Samples; }

    // The samples converted to another device format (SDL_AudioFormat, channels, rate), made on
    // the first call for that format and kept. Empty when SDL can't convert.
    const std::vector<uint8_t>& SamplesAs(uint16_t format, int channels, int frequency) const;

private:
    AudioClip(std::string name, std::vector<int16_t> samples)
        : m_Name(std::move(name)), m_Samples(std::move(samples)) {}

    std::string m_Name;
    std::vector<int16_t> m_Samples;
    mutable uint16_t m_ConvertedFormat = 0;
    mutable int m_ConvertedChannels = 0;
    mutable int m_ConvertedFrequency = 0;
    mutable std::vector<uint8_t> m_Converted;
};

namespace audio_detail {
// Converts raw samples between SDL formats; false (out cleared) when SDL can't.
bool ConvertSamples(const uint8_t* data, size_t bytes, uint16_t fromFormat, int fromChannels, int fromRate,
                    uint16_t toFormat, int toChannels, int toRate, std::vector<uint8_t>& out);
} // namespace audio_detail

} // namespace engine
