#pragma once
// Reading numbers written in the current culture (data tables, configuration, settings).
//
// Integers: optional white space, an optional + or - sign, decimal digits only, optional white
// space. No point and no group separator; a value outside the type's range fails.
// Floating point: optional white space and sign, digits with an optional decimal point (at
// least one digit), group separators anywhere among the integer digits after the first one
// (dropped: "1,5" reads 15, "1,2.5" reads 12.5), an optional exponent (e, sign, digits),
// optional white space. NaN and infinity texts fail, and so does a value too large for the
// type; a value too small for it reads as zero.
//
// Every function returns false and leaves out unchanged when the text does not parse.
#include <cstdint>
#include <string_view>

namespace engine::text {

bool TryParseInt32(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

} // namespace engine::text
