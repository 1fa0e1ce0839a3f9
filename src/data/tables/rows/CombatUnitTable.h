/*
 * Describes one combat unit row through a list that ties each column name to a private field, with
 * read-only getters for users of the row.
 */
#pragma once
// Combat units; nothing reads this table.
#include "data/tables/DataRow.h"

namespace data {

class CombatUnitTable final : public DataRow<CombatUnitTable> {
public:
    static constexpr std::string_view kTypeName = "CombatUnitTable";

    // Asset name.
    const std::string& PrefabName() const { return m_PrefabName; }
    // Attack radius.
    float AttackRadius() const { return m_AttackRadius; }
    // Move speed.
    float MoveSpeed() const { return m_MoveSpeed; }
    // Hit points.
    int32_t Hp() const { return m_Hp; }
    // Damage.
    int32_t Damage() const { return m_Damage; }
    // Attack count limit.
    int32_t MaxAttackCount() const { return m_MaxAttackCount; }

private:
    // Lets the base class reach the private Columns() and, through it, the fields.
    friend DataRow<CombatUnitTable>;
    // A new field needs an entry here as well as its declaration; the names are plain text that
    // the compiler does not check against the fields.
    static constexpr auto Columns() {
        return std::tuple{Col("PrefabName", &CombatUnitTable::m_PrefabName),
                          Col("AttackRadius", &CombatUnitTable::m_AttackRadius),
                          Col("MoveSpeed", &CombatUnitTable::m_MoveSpeed),
                          Col("Hp", &CombatUnitTable::m_Hp),
                          Col("Damage", &CombatUnitTable::m_Damage),
                          Col("MaxAttackCount", &CombatUnitTable::m_MaxAttackCount)};
    }

    std::string m_PrefabName;
    // The zeros give a new row defined values before anything is read into it.
    float m_AttackRadius = 0;
    float m_MoveSpeed = 0;
    int32_t m_Hp = 0;
    int32_t m_Damage = 0;
    int32_t m_MaxAttackCount = 0;
};

} // namespace data
