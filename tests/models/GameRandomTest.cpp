/*
 * Checks the static random functions in two ways: with a recording source that shows the exact
 * bounds handed down, and with a seeded generator whose output has to repeat. The recorder answers
 * the highest permitted value, so both the request and the result of a widened range are exact.
 * The installed source is static state shared between tests, which is why the fixture takes it out
 * after each one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "data/models/GameRandom.h"

using data::GameRandom;

namespace {

// Records the ranges asked for and answers their top.
class TopSource final : public GameRandom::ISource {
public:
    explicit TopSource(std::vector<std::pair<int64_t, int64_t>>* asked) : m_Asked(asked) {}
    int64_t Range(int64_t minInclusive, int64_t maxExclusive) override {
        m_Asked->push_back({minInclusive, maxExclusive});
        return maxExclusive - 1;
    }
    double Value() override { return 0.25; }

private:
    std::vector<std::pair<int64_t, int64_t>>* m_Asked;
};

class GameRandomTest : public ::testing::Test {
protected:
    // The source keeps a raw pointer to a vector local to the test body, so it must not stay
    // installed once the body has ended.
    ~GameRandomTest() override { GameRandom::SetSource(nullptr); }
};

TEST_F(GameRandomTest, EmptyRangesGiveTheirLowerEndWithoutADraw) {
    std::vector<std::pair<int64_t, int64_t>> asked;
    GameRandom::SetSource(std::make_unique<TopSource>(&asked));
    EXPECT_EQ(GameRandom::Range(5, 5), 5);
    EXPECT_EQ(GameRandom::Range(5, 2), 5);
    EXPECT_EQ(GameRandom::RangeInclusive(9, 3), 9);
    EXPECT_TRUE(asked.empty());
}

TEST_F(GameRandomTest, AnInclusiveRangeIsWidenedByOneEvenAtTheTop) {
    std::vector<std::pair<int64_t, int64_t>> asked;
    GameRandom::SetSource(std::make_unique<TopSource>(&asked));
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(GameRandom::RangeInclusive(kMax - 1, kMax), kMax);
    EXPECT_EQ(GameRandom::RangeInclusive(0, 0), 0);
    EXPECT_EQ(GameRandom::Range(-3, 4), 3);
    // Bounds are 64-bit because the top of int32_t plus one, 2147483648, does not fit in int32_t.
    EXPECT_EQ(asked, (std::vector<std::pair<int64_t, int64_t>>{{kMax - 1, int64_t{kMax} + 1}, {0, 1}, {-3, 4}}));
    EXPECT_EQ(GameRandom::Value(), 0.25);
}

TEST_F(GameRandomTest, TheSameSeedGivesTheSameDrawsAndEveryDrawStaysInItsRange) {
    GameRandom::Seed(42);
    std::vector<int32_t> first;
    for (int i = 0; i < 50; ++i) first.push_back(GameRandom::Range(-10, 10));
    GameRandom::Seed(42);
    for (int i = 0; i < 50; ++i) {
        const int32_t v = GameRandom::Range(-10, 10);
        EXPECT_EQ(v, first[static_cast<size_t>(i)]);
        EXPECT_GE(v, -10);
        EXPECT_LT(v, 10);
    }
    for (int i = 0; i < 1000; ++i) {
        const double v = GameRandom::Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

} // namespace
