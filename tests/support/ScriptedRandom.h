#pragma once
// The game's random numbers from a script: queued Range draws in order (each must fall in the
// asked range), queued Value draws, then a seeded generator; every range asked for is recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "data/models/GameRandom.h"

namespace testing_support {

class ScriptedRandom final : public data::GameRandom::ISource {
public:
    struct Ask {
        int64_t min, max;
    };
    explicit ScriptedRandom(uint64_t seed, std::vector<int64_t> ranges = {}, std::vector<double> values = {})
        : m_Ranges(ranges.begin(), ranges.end()), m_Values(values.begin(), values.end()), m_Rng(seed) {}
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        asks.push_back({minInclusive, maxExclusive});
        if (!m_Ranges.empty()) {
            int64_t v = m_Ranges.front();
            m_Ranges.pop_front();
            EXPECT_GE(v, minInclusive);
            EXPECT_LT(v, maxExclusive);
            return v;
        }
        return std::uniform_int_distribution<int64_t>(minInclusive, maxExclusive - 1)(m_Rng);
    }
    double Value() override {
        if (!m_Values.empty()) {
            double v = m_Values.front();
            m_Values.pop_front();
            return v;
        }
        return std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng);
    }
    std::vector<Ask> asks;

private:
    std::deque<int64_t> m_Ranges;
    std::deque<double> m_Values;
    std::mt19937_64 m_Rng;
};

} // namespace testing_support
