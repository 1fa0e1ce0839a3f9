/*
 * Holds the member tables behind EnumTraits and the linear searches over them, by name or by
 * number. The tables are constant and the functions hand out references, pointers and views into
 * them, so nothing is copied or freed.
 */
#include "data/tables/RowEnums.h"

#include "engine/text/Ascii.h"

#include <algorithm>

namespace data {

namespace {

// Must be kept in step by hand with the enumeration in the header; the compiler does not compare
// them.
constexpr EnumMember kPlayerDataType[] = {
    {"Coins", 0},
    {"Diamond", 1},
    {"Hp", 2},
    {"Energy", 3},
    {"LevelId", 4},
    {"ShovelCount", 5},
    {"ItemUnlocked", 6},
    {"FishFood", 7},
    {"PaintedEggsCount", 8},
    {"MasterpiecePuzzlePieceCount", 9},
};
constexpr EnumMember kPaintedEggsEnum[] = {
    {"None", 0}, {"Coin", 1}, {"Shovel", 2}, {"FishFood", 3}, {"MasterpiecePuzzlePiece", 4},
};

const EnumInfo kPlayerDataTypeInfo{"PlayerDataType", kPlayerDataType};
const EnumInfo kPaintedEggsEnumInfo{"PaintedEggsEnum", kPaintedEggsEnum};
// A new enumeration needs an entry here too, or KnownEnums() will not show it.
const EnumInfo* const kKnown[] = {&kPlayerDataTypeInfo, &kPaintedEggsEnumInfo};

} // namespace

// With ignoreCase, "coins" finds Coins; without it, only the exact spelling matches.
const EnumMember* EnumInfo::Find(std::string_view name, bool ignoreCase) const {
    for (const EnumMember& m : Members)
        if (ignoreCase ? engine::text::EqualsIgnoreAsciiCase(m.Name, name) : m.Name == name) return &m;
    return nullptr;
}

bool EnumInfo::IsDefined(int32_t value) const {
    return std::any_of(Members.begin(), Members.end(), [&](const EnumMember& m) { return m.Value == value; });
}

std::string_view EnumInfo::NameOf(int32_t value) const {
    for (const EnumMember& m : Members)
        if (m.Value == value) return m.Name;
    return {};
}

const EnumInfo& EnumTraits<PlayerDataType>::Info() {
    return kPlayerDataTypeInfo;
}
const EnumInfo& EnumTraits<PaintedEggsEnum>::Info() {
    return kPaintedEggsEnumInfo;
}

std::span<const EnumInfo* const> KnownEnums() {
    return kKnown;
}

} // namespace data
