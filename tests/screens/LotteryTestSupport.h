#pragma once
// Helpers for the lottery card tests: the play field's framework root with the data models, prize
// tables filled from text, a scripted random source and a log recorder.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/models/GameRandom.h"
#include "data/models/GuaranteedDataModel.h"
#include "data/models/LuckyCharmsDataModel.h"
#include "data/models/UpgradeDataModel.h"
#include "data/tables/rows/GuaranteedTable.h"
#include "engine/core/Log.h"
#include "support/PlayfieldTestSupport.h"

namespace lottery_test {

// Answers queued Range draws in order (each must fall in the asked range), then a seeded
// generator; records every range asked for.
class ScriptedRandom final : public data::GameRandom::ISource {
public:
    struct Ask {
        int64_t min, max;
    };
    explicit ScriptedRandom(std::vector<int64_t> ranges = {}, uint64_t seed = 11)
        : m_Ranges(ranges.begin(), ranges.end()), m_Rng(seed) {}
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
    double Value() override { return std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng); }
    std::vector<Ask> asks;

private:
    std::deque<int64_t> m_Ranges;
    std::mt19937_64 m_Rng;
};

class LotteryTest : public playfield_test::PlayfieldTest {
protected:
    LotteryTest() {
        data::GameRandom::SetSource(std::make_unique<ScriptedRandom>());
        Step();
    }
    ~LotteryTest() override { data::GameRandom::SetSource(nullptr); }

    // Fills the unnamed table of row kind T from text rows (tab-separated, the text-table form).
    template <class T> framework::DataTable<T>* Table(std::string_view text) {
        auto* table = tables->GetDataTable<T>();
        if (!table) table = tables->CreateDataTable<T>();
        table->RemoveAllDataRows();
        framework::DataReadProblem problem;
        EXPECT_TRUE(table->ParseData(text, nullptr, problem)) << problem.Message;
        return table;
    }
    template <class T> void DropTable() {
        if (tables->GetDataTable<T>()) tables->DestroyDataTable<T>();
    }
    // Replaces the random source; the pointer lives until the next replacement.
    ScriptedRandom* Script(std::vector<int64_t> ranges) {
        auto source = std::make_unique<ScriptedRandom>(std::move(ranges));
        ScriptedRandom* raw = source.get();
        data::GameRandom::SetSource(std::move(source));
        return raw;
    }

    data::LuckyCharmsDataModel* Charms() { return registry->GetOrCreate<data::LuckyCharmsDataModel>(); }
    data::GuaranteedDataModel* Guaranteed() { return registry->GetOrCreate<data::GuaranteedDataModel>(); }
    data::UpgradeDataModel* Upgrades() { return registry->GetOrCreate<data::UpgradeDataModel>(); }
    // A red charm in effect (the charm table is left alone: not a one-time row).
    void GiveRedCharm(int32_t addLucky = 5) {
        Charms()->ActivateCharm(3, "Red", addLucky, 60.f, data::LuckyCharmQuality::Red);
    }
    // The guaranteed table with every kind due on its first card (target 0).
    void MakeGuaranteeDue() {
        Table<data::GuaranteedTable>(
            "\t1\t\tGreenLottery\t0\t0\n\t2\t\tYellowLottery\t0\t0\n\t3\t\tRedLottery\t0\t0\n");
    }
};

} // namespace lottery_test
