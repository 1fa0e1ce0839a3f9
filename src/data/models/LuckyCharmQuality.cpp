/*
 * Ties each LuckyCharmQuality value to its member name, so the generic enum code can turn one into
 * the other.
 */
#include "data/models/LuckyCharmQuality.h"

namespace data {

namespace {
constexpr EnumMember kLuckyCharmQuality[] = {{"Green", 1}, {"Yellow", 2}, {"Red", 3}};
const EnumInfo kLuckyCharmQualityInfo{"LuckyCharmQuality", kLuckyCharmQuality};
} // namespace

const EnumInfo& EnumTraits<LuckyCharmQuality>::Info() {
    return kLuckyCharmQualityInfo;
}

} // namespace data
