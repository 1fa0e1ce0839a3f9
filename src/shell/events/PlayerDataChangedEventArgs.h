#pragma once
// A player counter changed: which one, its old and its new value. For ItemUnlocked (no stored
// counter) the old value is 0 and the new one the GameProgressType id of the unlocked feature.
// Cleared back to (Coins, 0, 0) when it returns to the pool.
#include <cstdint>

#include "data/tables/RowEnums.h"
#include "framework/event/GameEventArgs.h"

namespace shell {

using data::PlayerDataType;

class PlayerDataChangedEventArgs final : public framework::GameEventArgsOf<PlayerDataChangedEventArgs> {
public:
    static PlayerDataChangedEventArgs* Create(PlayerDataType type, int32_t oldV, int32_t newV) {
        auto* e = framework::ReferencePool::Acquire<PlayerDataChangedEventArgs>();
        e->m_DataType = type;
        e->m_OldValue = oldV;
        e->m_Value = newV;
        return e;
    }

    PlayerDataType DataType() const { return m_DataType; }
    int32_t OldValue() const { return m_OldValue; }
    int32_t Value() const { return m_Value; }

    void Clear() override {
        m_DataType = PlayerDataType::Coins;
        m_OldValue = 0;
        m_Value = 0;
    }

private:
    PlayerDataType m_DataType = PlayerDataType::Coins;
    int32_t m_OldValue = 0;
    int32_t m_Value = 0;
};

} // namespace shell
