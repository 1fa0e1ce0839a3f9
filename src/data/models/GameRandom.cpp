/*
 * Each draw goes through Current(), which holds the one shared source and builds a generator
 * whenever that slot is empty. The static methods settle empty ranges themselves, so a source sees
 * only non-empty ones. Seed and SetSource refill the slot.
 */
#include "data/models/GameRandom.h"

#include <random>

namespace data {

namespace {

class TwisterSource final : public GameRandom::ISource {
public:
    explicit TwisterSource(uint64_t seed) : m_Engine(seed) {}
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        // The distribution includes both ends, hence the minus one: Range(0, 3) draws 0, 1 or 2.
        return std::uniform_int_distribution<int64_t>(minInclusive, maxExclusive - 1)(m_Engine);
    }
    double Value() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_Engine); }

private:
    std::mt19937_64 m_Engine;
};

std::unique_ptr<GameRandom::ISource>& Current() {
    static std::unique_ptr<GameRandom::ISource> s_Source;
    // Two draws fill the upper and the lower half of the 64-bit seed.
    if (!s_Source)
        s_Source = std::make_unique<TwisterSource>((uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
    return s_Source;
}

} // namespace

int32_t GameRandom::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return static_cast<int32_t>(Current()->Range(minInclusive, maxExclusive));
}

int32_t GameRandom::RangeInclusive(int32_t min, int32_t max) {
    if (max < min) return min;
    // Widened in 64 bits, so a range up to INT32_MAX stays whole.
    return static_cast<int32_t>(Current()->Range(min, int64_t{max} + 1));
}

double GameRandom::Value() {
    return Current()->Value();
}

void GameRandom::Seed(uint64_t seed) {
    Current() = std::make_unique<TwisterSource>(seed);
}

void GameRandom::SetSource(std::unique_ptr<ISource> source) {
    // A null source empties the slot; the next Current() then builds a freshly seeded generator.
    Current() = std::move(source);
}

} // namespace data
