// The cell rules of DataTableExtension (loading is in DataTableLoading.cpp).
//   [SECTION] Helpers: splitting, numbers, UTF-8, enumeration members, dates
//   [SECTION] Cell rules: the six kinds the row kinds use
//   [SECTION] Further readers: vectors, colours, rectangles, dates, types, lists
#include "data/tables/DataTableExtension.h"

#include "data/tables/RowKindRegistry.h"
#include "engine/core/Log.h"
#include "engine/text/Ascii.h"
#include "engine/text/Utf8.h"
#include "framework/datatable/DataReadError.h"
#include "framework/helpers/ITextHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace data {

using framework::DataReadError;
using framework::TextUtility;

// [SECTION] Helpers

namespace {

using engine::text::EqualsIgnoreAsciiCase;
using engine::text::IsAsciiDigit;
using engine::text::TrimAscii;

// Splits at every ',' keeping empty parts; fails with fewer than N parts; parts past N are ignored.
template <size_t N> std::array<std::string_view, N> SplitParts(std::string_view value) {
    // The parts are views into value, so they are valid only while the cell's text is. With N = 3,
    // "1,2,3,4" gives "1", "2" and "3", and "1,,3" gives an empty middle part that the number
    // parsers then refuse.
    std::array<std::string_view, N> parts{};
    size_t count = 0, start = 0;
    while (count < N) {
        const size_t end = value.find(',', start);
        parts[count++] = value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        // After a trailing comma start equals value.size(), which substr still accepts. "1,2,"
        // therefore has an empty third part instead of running past the end.
        start = end + 1;
    }
    // The loop ends early only when the commas run out: "1,2" with N = 3 stops at count 2 and
    // fails here.
    if (count < N) throw DataReadError(TextUtility::Format("'{0}' needs {1} values separated by ','.", value, N));
    return parts;
}

// Splitting comes before number parsing, so a comma in a vector cell separates components.
// ParseFloat would read "1,5" as 15, but here it is the two numbers 1 and 5.
template <size_t N> std::array<float, N> ParseFloats(std::string_view value) {
    const auto parts = SplitParts<N>(value);
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = DataTableExtension::ParseFloat(parts[i]);
    return out;
}

// Parts past N are dropped before parsing, so their text is not checked: with N = 2, "1,2,x" reads
// as 1 and 2.
template <size_t N> std::array<int32_t, N> ParseInts(std::string_view value) {
    const auto parts = SplitParts<N>(value);
    std::array<int32_t, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = DataTableExtension::ParseInt32(parts[i]);
    return out;
}

std::string CleanUtf8(std::string text) {
    if (engine::text::IsValidUtf8(text)) return text;
    return engine::text::SanitizeUtf8(text);
}

// A member's text: a number must be a defined value, a name is looked up as asked.
std::optional<int32_t> MemberValue(const EnumInfo& info, std::string_view member, bool ignoreCase) {
    const std::string_view m = TrimAscii(member);
    // A digit or sign at the front decides whether the text is tried as a number. If it does not
    // parse as an int32, control falls through to the name lookup.
    if (!m.empty() && (IsAsciiDigit(m.front()) || m.front() == '-' || m.front() == '+')) {
        int32_t v = 0;
        if (engine::text::TryParseInt32(m, v)) {
            // A number outside the enumeration throws instead of returning nothing, so callers
            // that treat nothing as an unknown name cannot turn it into a default.
            if (!info.IsDefined(v))
                throw DataReadError(TextUtility::Format("Value {0} is not defined in enum {1}.", v, info.Name));
            return v;
        }
    }
    if (const EnumMember* found = info.Find(m, ignoreCase)) return found->Value;
    return std::nullopt;
}

// The text between the first and the second '.' of an enumeration part.
std::string_view MemberOfPart(std::string_view part, std::string_view cell) {
    const size_t dot = part.find('.');
    if (dot == std::string_view::npos)
        throw DataReadError(TextUtility::Format("'{0}' is not an enumeration cell (Enumeration.Member).", cell));
    // The text before the first dot is dropped without being compared, so the member is looked up
    // in the EnumInfo the caller passes. "A.B.C" and "A.B" both give "B", and "A." gives an empty
    // member.
    const std::string_view rest = part.substr(dot + 1);
    return rest.substr(0, rest.find('.'));
}

// Counts days in the Gregorian calendar with years that begin in March, which puts the leap day at
// the end of a year. For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
// 146097 + 135080 - 719468 is 0.
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    // Integer division rounds toward zero, so this needs y to be 0 or more. FromParts admits years
    // from 1, and January or February of year 1 gives exactly 0.
    const int era = y / 400;
    const int yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 0 for
    // March, 31 for April, 61 for May.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int64_t>(era) * 146097 + doe - 719468; // days since 1970-01-01
}

// Takes as many digits as it can up to maxDigits and cuts them off t. With too few digits it
// returns false and leaves t and out as they were. The callers ask for at most four digits, so v
// cannot overflow.
bool ReadDigits(std::string_view& t, int minDigits, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (n < maxDigits && n < static_cast<int>(t.size()) && IsAsciiDigit(t[n])) {
        v = v * 10 + (t[n] - '0');
        ++n;
    }
    if (n < minDigits) return false;
    t.remove_prefix(static_cast<size_t>(n));
    out = v;
    return true;
}

// The character is removed only on a match, so calls to this and ReadDigits can be chained with &&
// to walk through a text.
bool Expect(std::string_view& t, char c) {
    if (t.empty() || t.front() != c) return false;
    t.remove_prefix(1);
    return true;
}

} // namespace

// [SECTION] Cell rules

bool DataTableExtension::IsBlank(std::string_view value) {
    return TrimAscii(value).empty();
}

int32_t DataTableExtension::ParseInt32(std::string_view value) {
    int32_t v = 0;
    if (!engine::text::TryParseInt32(value, v))
        throw DataReadError(value.empty() ? std::string("An empty cell is not an integer.")
                                          : TextUtility::Format("'{0}' is not an integer.", value));
    return v;
}

float DataTableExtension::ParseFloat(std::string_view value) {
    float v = 0;
    if (!engine::text::TryParseFloat(value, v))
        throw DataReadError(value.empty() ? std::string("An empty cell is not a number.")
                                          : TextUtility::Format("'{0}' is not a number.", value));
    return v;
}

float DataTableExtension::ReadFloat(framework::BinaryReader& reader) {
    // The position is taken before the read so that the message names the float's first byte, not
    // the byte after it.
    const size_t at = reader.Position();
    const float v = reader.ReadSingle();
    if (!std::isfinite(v))
        throw DataReadError(TextUtility::Format("The float at byte {0} is not a finite number.", at));
    return v;
}

bool DataTableExtension::ParseBool(std::string_view value) {
    const std::string_view t = TrimAscii(value);
    if (EqualsIgnoreAsciiCase(t, "true")) return true;
    if (EqualsIgnoreAsciiCase(t, "false")) return false;
    throw DataReadError(TextUtility::Format("'{0}' is not true or false.", value));
}

std::string DataTableExtension::ParseString(std::string_view value) {
    return CleanUtf8(std::string(value));
}

std::string DataTableExtension::ReadString(framework::BinaryReader& reader) {
    // The reader takes the whole stored string before any cleaning, so a repaired text of another
    // length does not shift where the next cell starts.
    return CleanUtf8(reader.ReadString());
}

engine::Vector3 DataTableExtension::ParseVector3(std::string_view value) {
    // The blank test must come before the split, because a blank cell has just one part and would
    // fail as too short.
    if (IsBlank(value)) return {};
    const auto f = ParseFloats<3>(value);
    return {f[0], f[1], f[2]};
}

engine::Vector3 DataTableExtension::ReadVector3(framework::BinaryReader& reader) {
    // Declarators in one declaration are evaluated left to right, so the floats leave the reader
    // as x, y, z. Moving the calls into the arguments of a function would leave their order
    // unspecified and could swap components.
    const float x = ReadFloat(reader), y = ReadFloat(reader), z = ReadFloat(reader);
    return {x, y, z};
}

int32_t DataTableExtension::ParseEnumValue(const EnumInfo& info, std::string_view value) {
    // This covers a truly empty cell only, and its 0 is returned without a check against the
    // members. A cell of spaces goes on as one part and throws in MemberOfPart, since it has no
    // dot.
    if (value.empty()) return 0;
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = value.find('|', start);
        const std::string_view part =
            value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Dropping empty parts also decides which rule applies: "E.A|" has one part left and is
        // matched with exact letter case. A cell of just "|" has none, so it skips both the lookup
        // and the loop and ends at the check of 0 below.
        if (!part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() == 1) {
        // MemberValue throws for an undefined number, so the warning and the fallback to 0 below
        // apply to text that did not resolve to a number or a name.
        if (const auto v = MemberValue(info, MemberOfPart(parts[0], value), false)) return *v;
        engine::Log::Warning(TextUtility::Format("Enumeration cell '{0}' names no member of {1}; it reads as {2}.",
                                                 value, info.Name, info.NameOf(0)));
        return 0;
    }
    // Parts are OR-ed, so their order and repeats make no difference: members 1 and 2 give 3,
    // which passes the last check only if 3 is itself defined. If every part is skipped the result
    // stays 0 and is checked in the same way.
    int32_t result = 0;
    for (std::string_view part : parts) {
        if (const auto v = MemberValue(info, MemberOfPart(part, value), true)) {
            result |= *v;
        } else {
            engine::Log::Warning(TextUtility::Format(
                "Enumeration cell '{0}': '{1}' names no member of {2} and is skipped.", value, part, info.Name));
        }
    }
    // The binary reader takes members only; a combination that is none must fail here too, or
    // the converter would write a table the game then refuses.
    if (!info.IsDefined(result))
        throw DataReadError(TextUtility::Format("Value {0} is not defined in enum {1}.", result, info.Name));
    return result;
}

int32_t DataTableExtension::ReadEnumValue(const EnumInfo& info, framework::BinaryReader& reader) {
    const int32_t v = reader.Read7BitEncodedInt32();
    // The binary form has no fallback to 0: a value that is not a member stops the read with an
    // error.
    if (!info.IsDefined(v))
        throw DataReadError(TextUtility::Format("Value {0} is not defined in enum {1}.", v, info.Name));
    return v;
}

// [SECTION] Further readers

engine::Vector2 DataTableExtension::ParseVector2(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto f = ParseFloats<2>(value);
    return {f[0], f[1]};
}
engine::Vector2 DataTableExtension::ReadVector2(framework::BinaryReader& reader) {
    const float x = ReadFloat(reader), y = ReadFloat(reader);
    return {x, y};
}

engine::Vector2Int DataTableExtension::ParseVector2Int(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto v = ParseInts<2>(value);
    return {v[0], v[1]};
}
engine::Vector2Int DataTableExtension::ReadVector2Int(framework::BinaryReader& reader) {
    const int32_t x = reader.Read7BitEncodedInt32(), y = reader.Read7BitEncodedInt32();
    return {x, y};
}

Vector3Int DataTableExtension::ParseVector3Int(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto v = ParseInts<3>(value);
    return {v[0], v[1], v[2]};
}
Vector3Int DataTableExtension::ReadVector3Int(framework::BinaryReader& reader) {
    // One assignment per statement fixes the order in which the components are taken from the
    // reader; it has to match the order in which they were written.
    Vector3Int v;
    v.x = reader.Read7BitEncodedInt32();
    v.y = reader.Read7BitEncodedInt32();
    v.z = reader.Read7BitEncodedInt32();
    return v;
}

engine::Vector4 DataTableExtension::ParseVector4(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto f = ParseFloats<4>(value);
    return {f[0], f[1], f[2], f[3]};
}
engine::Vector4 DataTableExtension::ReadVector4(framework::BinaryReader& reader) {
    engine::Vector4 v;
    v.x = ReadFloat(reader);
    v.y = ReadFloat(reader);
    v.z = ReadFloat(reader);
    v.w = ReadFloat(reader);
    return v;
}

Int4 DataTableExtension::Parseint4(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto v = ParseInts<4>(value);
    return {v[0], v[1], v[2], v[3]};
}
Int4 DataTableExtension::Readint4(framework::BinaryReader& reader) {
    Int4 v;
    v.x = reader.Read7BitEncodedInt32();
    v.y = reader.Read7BitEncodedInt32();
    v.z = reader.Read7BitEncodedInt32();
    v.w = reader.Read7BitEncodedInt32();
    return v;
}

engine::Color DataTableExtension::ParseColor(std::string_view value) {
    if (IsBlank(value)) return engine::Color::White();
    const auto f = ParseFloats<4>(value);
    return {f[0], f[1], f[2], f[3]};
}
engine::Color DataTableExtension::ReadColor(framework::BinaryReader& reader) {
    engine::Color c;
    c.r = ReadFloat(reader);
    c.g = ReadFloat(reader);
    c.b = ReadFloat(reader);
    c.a = ReadFloat(reader);
    return c;
}

engine::Color32 DataTableExtension::ParseColor32(std::string_view value) {
    if (IsBlank(value)) return {255, 255, 255, 255};
    const auto v = ParseInts<4>(value);
    // The range is checked while the channels are still int32_t. After the cast it would be too
    // late: 256 would have become 0 and -1 would have become 255.
    for (int32_t c : v)
        if (c < 0 || c > 255)
            throw DataReadError(TextUtility::Format("'{0}': each colour channel is 0 to 255.", value));
    return {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
            static_cast<uint8_t>(v[3])};
}
engine::Color32 DataTableExtension::ReadColor32(framework::BinaryReader& reader) {
    engine::Color32 c;
    c.r = reader.ReadByte();
    c.g = reader.ReadByte();
    c.b = reader.ReadByte();
    c.a = reader.ReadByte();
    return c;
}

engine::Quaternion DataTableExtension::ParseQuaternion(std::string_view value) {
    // A blank cell cannot use zeros as the vectors do, since a quaternion of four zeros is not a
    // rotation. Components that are given are passed on as written, without normalising.
    if (IsBlank(value)) return engine::Quaternion::Identity();
    const auto f = ParseFloats<4>(value);
    return {f[0], f[1], f[2], f[3]};
}
engine::Quaternion DataTableExtension::ReadQuaternion(framework::BinaryReader& reader) {
    engine::Quaternion q;
    q.x = ReadFloat(reader);
    q.y = ReadFloat(reader);
    q.z = ReadFloat(reader);
    q.w = ReadFloat(reader);
    return q;
}

engine::Rect DataTableExtension::ParseRect(std::string_view value) {
    if (IsBlank(value)) return {};
    const auto f = ParseFloats<4>(value);
    return {f[0], f[1], f[2], f[3]};
}
engine::Rect DataTableExtension::ReadRect(framework::BinaryReader& reader) {
    engine::Rect r;
    r.x = ReadFloat(reader);
    r.y = ReadFloat(reader);
    r.width = ReadFloat(reader);
    r.height = ReadFloat(reader);
    return r;
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes kDays below. Years 1 to 9999 keep the result
    // between 0 and kMaxTicks.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains its 29th day here: 29 February 2024 passes because 29 <= 28 + 1, while in
    // 2023 the limit stays 28.
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day) + 719162; // 0001-01-01 is 719162 days before 1970
    // The int64_t days makes the whole product 64-bit; plain int would overflow. One minute and
    // five seconds into 0001-01-01 gives 60 * 10,000,000 + 5 * 10,000,000 = 650,000,000 ticks.
    return DateTime{((days * 24 + hour) * 60 + minute) * 60 * kTicksPerSecond + second * kTicksPerSecond};
}

DateTime DataTableExtension::ParseDateTime(std::string_view value) {
    if (IsBlank(value)) return {};
    std::string_view t = TrimAscii(value);
    int d = 0, m = 0, y = 0, h = 0, mi = 0, s = 0;
    // Each step cuts what it read from t, and && stops at the first failure. "5/3/2024 7:05" sets
    // d = 5, m = 3 and y = 2024 and leaves " 7:05" for the time.
    bool ok =
        ReadDigits(t, 1, 2, d) && Expect(t, '/') && ReadDigits(t, 1, 2, m) && Expect(t, '/') && ReadDigits(t, 4, 4, y);
    // A date alone ends here with the time at 00:00:00. Because t was trimmed, anything left is
    // real text and must be a complete time.
    if (ok && !t.empty()) {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        ok = ReadDigits(t, 1, 2, h) && Expect(t, ':') && ReadDigits(t, 2, 2, mi);
        if (ok && !t.empty()) ok = Expect(t, ':') && ReadDigits(t, 2, 2, s);
        // Leftover text fails the cell, so "5/3/2024 7:05:09x" is refused instead of being read up
        // to the x.
        ok = ok && t.empty();
    }
    // The steps above check the shape and FromParts checks the ranges, so 31/4/2024 gets this far
    // and then fails. Both cases end in the same error.
    const std::optional<DateTime> dt = ok ? DateTime::FromParts(y, m, d, h, mi, s) : std::nullopt;
    if (!dt)
        throw DataReadError(
            TextUtility::Format("'{0}' is not a date and time (day/month/year hours:minutes:seconds).", value));
    return *dt;
}

DateTime DataTableExtension::ReadDateTime(framework::BinaryReader& reader) {
    const size_t at = reader.Position();
    const int64_t ticks = reader.ReadInt64();
    // Both limits are allowed. Ticks within a second are kept, so a binary cell can hold finer
    // times than the text form, which stops at whole seconds.
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        throw DataReadError(TextUtility::Format("The date-time at byte {0} is out of range.", at));
    return DateTime{ticks};
}

const RowKind* DataTableExtension::ParseType(std::string_view value) {
    return FindRowKind(value);
}

const RowKind* DataTableExtension::ReadType(framework::BinaryReader& reader) {
    return FindRowKind(ReadString(reader));
}

// Scans for groups from left to right and returns views into value, so the caller must keep the
// cell's text alive while using them. "a[1,2] [3,4]" gives "1,2" and "3,4".
std::vector<std::string_view> DataTableExtension::ParseArrayElements(std::string_view value) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < value.size()) {
        if (value[i] != '[') {
            ++i;
            continue;
        }
        // The shortest "[" + at least one character + "]"; a line break cannot be inside.
        size_t j = 0;
        bool found = false;
        for (size_t k = i + 1; k < value.size(); ++k) {
            // The distance of two forces at least one inner character, so the "]" of "[]" does not
            // close its group. In "[][1]" the search goes on to the last bracket and the inner
            // text is "][1".
            if (k >= i + 2 && value[k] == ']') {
                j = k;
                found = true;
                break;
            }
            if (value[k] == '\n') break;
        }
        if (!found) {
            // Only the opening bracket is skipped, so a later one still gets its chance: "[1", a
            // line break and "[2]" give the single group "2".
            ++i;
            continue;
        }
        out.push_back(value.substr(i + 1, j - i - 1));
        // The scan resumes after the closing bracket, so groups do not overlap.
        i = j + 1;
    }
    return out;
}

namespace {
template <class V, class F> std::optional<std::vector<V>> ParseGroups(std::string_view value, F&& parse) {
    if (DataTableExtension::IsBlank(value)) return std::nullopt;
    const auto groups = DataTableExtension::ParseArrayElements(value);
    if (groups.empty()) return std::nullopt;
    std::vector<V> out;
    out.reserve(groups.size());
    // An error thrown by parse ends the whole list. A group of spaces is not an error but gives
    // the element's blank value: "[1,2][ ]" as Vector2 is (1,2) and (0,0).
    for (std::string_view g : groups) out.push_back(parse(g));
    return out;
}
template <class V, class F> std::vector<V> ReadList(framework::BinaryReader& reader, size_t minSize, F&& read) {
    // minSize is the fewest bytes one element can take in the binary form. The count is used for
    // the reservation before any element is read, and the cast there relies on it not being
    // negative.
    const int32_t count = reader.ReadCount(minSize);
    std::vector<V> out;
    out.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(read(reader));
    return out;
}
} // namespace

std::optional<std::vector<engine::Vector2>> DataTableExtension::ParseVector2Array(std::string_view value) {
    return ParseGroups<engine::Vector2>(value, &ParseVector2);
}
std::optional<std::vector<engine::Vector2Int>> DataTableExtension::ParseVector2IntArray(std::string_view value) {
    return ParseGroups<engine::Vector2Int>(value, &ParseVector2Int);
}
std::optional<std::vector<engine::Vector3>> DataTableExtension::ParseVector3Array(std::string_view value) {
    return ParseGroups<engine::Vector3>(value, &ParseVector3);
}
std::optional<std::vector<Vector3Int>> DataTableExtension::ParseVector3IntArray(std::string_view value) {
    return ParseGroups<Vector3Int>(value, &ParseVector3Int);
}
std::optional<std::vector<engine::Vector4>> DataTableExtension::ParseVector4Array(std::string_view value) {
    return ParseGroups<engine::Vector4>(value, &ParseVector4);
}
std::optional<std::vector<Int4>> DataTableExtension::Parseint4Array(std::string_view value) {
    return ParseGroups<Int4>(value, &Parseint4);
}
std::vector<engine::Vector2> DataTableExtension::ReadVector2Array(framework::BinaryReader& reader) {
    // Two floats of 4 bytes make 8. The float lists below follow the same sum, 12 for three and 16
    // for four, and the number must change with the element's reader.
    return ReadList<engine::Vector2>(reader, 8, &ReadVector2);
}
std::vector<engine::Vector2Int> DataTableExtension::ReadVector2IntArray(framework::BinaryReader& reader) {
    // A 7-bit encoded integer takes at least one byte, so the minimum for integer elements is
    // their number of components, not their size in memory.
    return ReadList<engine::Vector2Int>(reader, 2, &ReadVector2Int);
}
std::vector<engine::Vector3> DataTableExtension::ReadVector3Array(framework::BinaryReader& reader) {
    return ReadList<engine::Vector3>(reader, 12, &ReadVector3);
}
std::vector<Vector3Int> DataTableExtension::ReadVector3IntArray(framework::BinaryReader& reader) {
    return ReadList<Vector3Int>(reader, 3, &ReadVector3Int);
}
std::vector<engine::Vector4> DataTableExtension::ReadVector4Array(framework::BinaryReader& reader) {
    return ReadList<engine::Vector4>(reader, 16, &ReadVector4);
}
std::vector<Int4> DataTableExtension::Readint4Array(framework::BinaryReader& reader) {
    return ReadList<Int4>(reader, 4, &Readint4);
}

bool DataTableExtension::TryParseEnum(std::string_view enumValue, const EnumInfo*& enumType, int32_t& value) {
    const size_t dot = enumValue.find('.');
    // Stricter than the cell rule: "A.B.C" is refused here, while MemberOfPart would ignore the
    // "C".
    if (dot == std::string_view::npos || enumValue.find('.', dot + 1) != std::string_view::npos) return false;
    const std::string_view typeName = enumValue.substr(0, dot);
    for (const EnumInfo* info : KnownEnums()) {
        if (info->Name != typeName) continue;
        const EnumMember* m = info->Find(enumValue.substr(dot + 1), false);
        // Once the enumeration's name has matched, an unknown member ends the search. The outputs
        // are written together just before success, so on false the caller's variables are
        // unchanged.
        if (!m) return false;
        enumType = info;
        value = m->Value;
        return true;
    }
    return false;
}

bool DataTableExtension::TryParseEnum(std::string_view enumValue, const EnumInfo*& enumType) {
    int32_t ignored = 0;
    return TryParseEnum(enumValue, enumType, ignored);
}

void DataTableExtension::LogListElementError(std::string_view part, std::string_view reason) {
    // Logs without throwing, so a list can carry on with its next part after one that does not
    // convert.
    engine::Log::Error(TextUtility::Format("解析失败数据失败! 格式有误:{0}\nError:{1}", part, reason));
}

char32_t DataTableExtension::ConvertChar(std::string_view part) {
    if (!part.empty() && engine::text::IsValidUtf8(part)) {
        size_t pos = 0;
        const char32_t cp = engine::text::DecodeUtf8(part, pos);
        // Decoding moves pos past one code point, so reaching the end proves there was just one.
        // "ab" stops at 1 of 2 and fails, and so does a letter followed by a separate combining
        // mark. Spaces are not trimmed, so " a" fails too.
        if (pos == part.size()) return cp;
    }
    throw DataReadError(TextUtility::Format("'{0}' is not exactly one character.", part));
}

char32_t DataTableExtension::ReadChar(framework::BinaryReader& reader) {
    const size_t at = reader.Position();
    const uint8_t lead = reader.ReadByte();
    // The top bits of the first byte tell how many bytes follow: 0x41 has none, 0xC3 one, 0xE4 two
    // and 0xF0 three. Other patterns, such as 0x80, get the marker 9, which must be refused before
    // extra is used as a length.
    const size_t extra = lead < 0x80           ? 0
                         : (lead >> 5) == 0x6  ? 1
                         : (lead >> 4) == 0xE  ? 2
                         : (lead >> 3) == 0x1E ? 3
                                               : 9;
    if (extra == 9) throw DataReadError(TextUtility::Format("The byte at {0} does not start a UTF-8 character.", at));
    std::string bytes(1, static_cast<char>(lead));
    const auto rest = reader.ReadBytes(extra);
    bytes.append(reinterpret_cast<const char*>(rest.data()), rest.size());
    // The first byte fixes only the length, so the bytes after it are still unchecked. The whole
    // sequence has to pass here before it is decoded.
    if (!engine::text::IsValidUtf8(bytes))
        throw DataReadError(TextUtility::Format("The character at byte {0} is not valid UTF-8.", at));
    size_t pos = 0;
    return engine::text::DecodeUtf8(bytes, pos);
}

int32_t DataTableExtension::ConvertEnumScalar(const EnumInfo& info, std::string_view part) {
    // List elements are bare members such as "A" or "2", without the enumeration's name and dot
    // that a cell needs. Letter case must match, and an unknown name throws instead of reading as
    // 0.
    if (const auto v = MemberValue(info, part, false)) return *v;
    throw DataReadError(TextUtility::Format("'{0}' names no member of {1}.", part, info.Name));
}

} // namespace data
