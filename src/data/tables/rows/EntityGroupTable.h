#pragma once
// Entity groups: the preload creates or updates one framework entity group per row.
#include "data/tables/DataRow.h"

namespace data {

class EntityGroupTable final : public DataRow<EntityGroupTable> {
public:
    static constexpr std::string_view kTypeName = "EntityGroupTable";

    // The group's name, a member name of Const.EntityGroup.
    const std::string& Name() const { return m_Name; }
    // Seconds between automatic releases of the group's instance pool.
    float ReleaseInterval() const { return m_ReleaseInterval; }
    // Capacity of the instance pool.
    int32_t Capacity() const { return m_Capacity; }
    // Seconds after which an idle instance expires.
    float ExpireTime() const { return m_ExpireTime; }
    // Priority of the instance pool.
    int32_t Priority() const { return m_Priority; }

private:
    friend DataRow<EntityGroupTable>;
    static constexpr auto Columns() {
        return std::tuple{
            Col("Name", &EntityGroupTable::m_Name), Col("ReleaseInterval", &EntityGroupTable::m_ReleaseInterval),
            Col("Capacity", &EntityGroupTable::m_Capacity), Col("ExpireTime", &EntityGroupTable::m_ExpireTime),
            Col("Priority", &EntityGroupTable::m_Priority)};
    }

    std::string m_Name;
    float m_ReleaseInterval = 0;
    int32_t m_Capacity = 0;
    float m_ExpireTime = 0;
    int32_t m_Priority = 0;
};

} // namespace data
