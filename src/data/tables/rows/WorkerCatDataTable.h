#pragma once
// Worker-cat levels, found by Level (from -1), not by Id.
#include "data/tables/DataRow.h"

namespace data {

class WorkerCatDataTable final : public DataRow<WorkerCatDataTable> {
public:
    static constexpr std::string_view kTypeName = "WorkerCatDataTable";

    // The level this row describes.
    int32_t Level() const { return m_Level; }
    // Feeds needed at this level before the next.
    int32_t NeedFishFood() const { return m_NeedFishFood; }
    // Coins per second of work, before the upgrade factor.
    int32_t AddCoin() const { return m_AddCoin; }

private:
    friend DataRow<WorkerCatDataTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Level", &WorkerCatDataTable::m_Level),
                          Col("NeedFishFood", &WorkerCatDataTable::m_NeedFishFood),
                          Col("AddCoin", &WorkerCatDataTable::m_AddCoin)};
    }

    int32_t m_Level = 0;
    int32_t m_NeedFishFood = 0;
    int32_t m_AddCoin = 0;
};

} // namespace data
