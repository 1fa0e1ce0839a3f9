/*
 * Builds a WAV file byte by byte: a 44-byte header, then interleaved 16-bit samples with the same
 * sine in every channel. The header's sizes are worked out from the frame count before any sample
 * is written, so both must change together.
 */
#pragma once
// A 16-bit PCM WAV file in memory (a quiet sine), for tests that need a sound file.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<uint8_t> WavBytes(double seconds, int rate = 22050, int channels = 1) {
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    // One second at the default rate, mono: 22050 frames, 44100 data bytes.
    const uint32_t data = frames * static_cast<uint32_t>(channels) * 2;
    std::vector<uint8_t> b;
    b.reserve(44 + data);
    auto put = [&](uint32_t v, int bytes) {
        // Lowest byte first, as RIFF files store numbers.
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out the tag and itself: 44 - 8 = 36 header bytes, plus the data.
    put(36 + data, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<uint32_t>(channels), 2);
    put(static_cast<uint32_t>(rate), 4);
    put(static_cast<uint32_t>(rate * channels * 2), 4);
    put(static_cast<uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(data, 4);
    // The peak is 8000 of 32767, and a period lasts about 126 frames.
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))), 2);
    return b;
}

inline std::string WavText(double seconds) {
    auto b = WavBytes(seconds);
    return std::string(b.begin(), b.end());
}

} // namespace testing_support
