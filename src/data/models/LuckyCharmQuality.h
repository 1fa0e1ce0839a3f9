#pragma once
// The rank of a lucky charm; a higher value is a higher rank. Saved by member name.
#include <cstdint>

#include "data/tables/RowEnums.h"

namespace data {

enum class LuckyCharmQuality : int32_t {
    Green = 1,
    Yellow = 2,
    Red = 3,
};

template <> struct EnumTraits<LuckyCharmQuality> { static const EnumInfo& Info(); };

} // namespace data
