#pragma once
// The enumerations that data-table cells name, with their member tables. A cell names a member
// as "Enumeration.Member" (PlayerDataType.Coins); the binary form holds the member's number.
// EnumTraits<E>::Info() gives the names and numbers; EnumMemberName, for every enumeration with
// such a table, lets the text formatter write a value by name.
#include <cstdint>
#include <span>
#include <string_view>

namespace data {

// The player's counters, kept by the player data model. ItemUnlocked is never stored; it only
// names the change event of a newly unlocked feature.
enum class PlayerDataType : int32_t {
    Coins = 0,
    Diamond = 1,
    Hp = 2,
    Energy = 3,
    LevelId = 4,
    ShovelCount = 5,
    ItemUnlocked = 6,
    FishFood = 7,
    PaintedEggsCount = 8,
    MasterpiecePuzzlePieceCount = 9,
};

// What a painted egg or a mystery gift gives; None is a mystery gift.
enum class PaintedEggsEnum : int32_t {
    None = 0,
    Coin = 1,
    Shovel = 2,
    FishFood = 3,
    MasterpiecePuzzlePiece = 4,
};

struct EnumMember {
    std::string_view Name;
    int32_t Value;
};

struct EnumInfo {
    std::string_view Name;
    std::span<const EnumMember> Members;

    // nullptr when no member has that name.
    const EnumMember* Find(std::string_view name, bool ignoreCase) const;
    bool IsDefined(int32_t value) const;
    // The first member with that value; empty when there is none.
    std::string_view NameOf(int32_t value) const;
};

template <class E> struct EnumTraits;
template <> struct EnumTraits<PlayerDataType> { static const EnumInfo& Info(); };
template <> struct EnumTraits<PaintedEggsEnum> { static const EnumInfo& Info(); };

// An enumeration with a member table.
template <class E>
concept TabledEnum = requires {
    EnumTraits<E>::Info();
};

// The member name; empty for a value that is no member.
template <TabledEnum E> std::string_view EnumMemberName(E value) {
    return EnumTraits<E>::Info().NameOf(static_cast<int32_t>(value));
}

// Every enumeration that a cell may name, for look-ups by enumeration name.
std::span<const EnumInfo* const> KnownEnums();

} // namespace data
