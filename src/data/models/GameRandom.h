#pragma once
// The game's random draws, from one source for the whole game, so that a test can pin every
// draw the rules make. Integer draws are uniform over a range whose upper bound is excluded; a
// range with both ends included is drawn over the range widened by one at the top
// (RangeInclusive).
//
// The source is the game's own generator (a 64-bit Mersenne twister seeded from the device's
// entropy at first use) until SetSource replaces it. Main thread only.
#include <cstdint>
#include <memory>

namespace data {

class GameRandom {
public:
    // What a source must give; Range is only asked for a non-empty range.
    class ISource {
    public:
        virtual ~ISource() = default;
        // Uniform in [minInclusive, maxExclusive), minInclusive < maxExclusive.
        virtual int64_t Range(int64_t minInclusive, int64_t maxExclusive) = 0;
        // Uniform in [0, 1).
        virtual double Value() = 0;
    };

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform in [min, max], both included; min when max < min.
    static int32_t RangeInclusive(int32_t min, int32_t max);
    // Uniform in [0, 1).
    static double Value();

    // Reseeds the game's own generator (and makes it the source again).
    static void Seed(uint64_t seed);
    // Replaces the source; nullptr puts the game's own generator back.
    static void SetSource(std::unique_ptr<ISource> source);
};

} // namespace data
