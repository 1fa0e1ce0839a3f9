#pragma once
// Loading data tables, and the cell rules that every row kind applies.
//
// [SECTION] Loading
//   LoadDataTable(component, name, group, useBytes, userData) resolves a table name, makes the
//   table and reads its file:
//   - the name is the row kind's class name, optionally "_" and a table name; leading folders
//     ("Folder/UITable") are part of the file name but not of the class name;
//   - a blank name, a name with two or more "_", an unknown class name or a table that exists
//     already is refused: nothing is read, and the refusal is logged at error level and reported
//     through the store's failure callback with userData, so a loader that counts its tables
//     never waits for an event that cannot come;
//   - otherwise the table (named by the part after "_", unnamed without one) exists from here
//     on, also when its file later fails;
//   - with an A/B test group that is not blank, the variant "name#group" is read in its place
//     when the asset source has it; a group holding "/", "\" or ".." is ignored with a warning,
//     since it becomes part of a path;
//   - the file is "Assets/ZIVAvav/DataTable/{file}.bytes" (binary) or ".txt" (text).
//   It returns the asset path it reads, or the one its refusal names.
//
// [SECTION] Cell rules (Parse* takes the cell's text after the quote trim; Read* takes the
//   binary reader at the cell and leaves it after the cell). A cell that breaks its rule throws
//   framework::DataReadError with the reason; the row parser adds the cell's place.
//   integer  text: optional white space, sign, decimal digits, optional white space; no point,
//            no group separator; out of range or empty fails. binary: 7-bit encoded.
//   float    text: en-GB decimal with optional white space, sign, point, exponent and ","
//            group separators ("1,5" reads 15); empty, NaN and infinity fail. binary: 4-byte
//            IEEE single, which must be finite.
//   boolean  text: true or false in any letter case, white space allowed; 1 and 0 fail.
//            binary: one byte, non-zero is true.
//   text     text: as it stands. binary: length-prefixed UTF-8. Malformed UTF-8 is cleaned.
//   vector3  text: "x,y,z" split at "," first, three floats, further parts ignored, fewer fail;
//            empty or blank is the zero vector. binary: three floats.
//   enum     text: empty is 0. Otherwise split at "|" dropping empty parts. One part: the text
//            between its first and second "." is the member, matched with exact letter case; a
//            name that matches nothing reads 0 (with a warning). Several parts: each matched
//            ignoring letter case, unmatched ones skipped (with a warning), the values OR-ed. A
//            part without "." fails, so does a blank cell. A number is taken as that value and
//            must be a member, as in the binary form. binary: 7-bit value that must be a member,
//            else "Value {0} is not defined in enum {1}.".
//
// [SECTION] Further readers (no row kind uses them): vectors of 2 to 4 floats or integers,
//   colours, rotations, rectangles, date-times, row kinds by name, lists and lists of lists.
#include "data/tables/RowEnums.h"
#include "engine/math/Math.h"
#include "engine/text/NumberParse.h"
#include "framework/datatable/BinaryReader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {
class DataTableManager;
}

namespace data {

struct RowKind;

struct Vector3Int {
    int32_t x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vector3Int&) const = default;
};

struct Int4 {
    int32_t x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Int4&) const = default;
};

// A point in time as 100-nanosecond ticks since 0001-01-01 00:00, without a time zone.
struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999; // 9999-12-31 23:59:59.9999999

    int64_t Ticks = 0;

    // Nothing when a part is out of range (the date must exist).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0);
    constexpr bool operator==(const DateTime&) const = default;
};

class DataTableExtension {
public:
    static constexpr std::string_view DataSplitSeparators = "\t";
    static constexpr std::string_view DataTrimSeparators = "\"";

    // [SECTION] Loading (see the top of this file).
    static std::string LoadDataTable(framework::DataTableManager& dataTableComponent, std::string_view dataTableName,
                                     std::string_view abTestGroupName, bool useBytes, const void* userData);
    // The same with the group from the settings (GetABTestGroup, ABTestGroup.h).
    static std::string LoadDataTable(framework::DataTableManager& dataTableComponent, std::string_view dataTableName,
                                     bool useBytes, const void* userData);
    // The file name to read: "name#group" when the group is usable and hasAsset knows the
    // variant's path (made by pathOf(fileName, useBytes)); otherwise the name itself.
    static std::string ChooseFileName(std::string_view name, std::string_view group, bool useBytes,
                                      std::string (*pathOf)(std::string_view, bool),
                                      const std::function<bool(std::string_view)>& hasAsset);
    // False for a blank group; false with a warning for one that could leave its folder.
    static bool IsUsableABTestGroup(std::string_view group);

    // [SECTION] Cell rules used by the row kinds.
    static int32_t ParseInt32(std::string_view value);
    static int32_t ReadInt32(framework::BinaryReader& reader) { return reader.Read7BitEncodedInt32(); }
    static float ParseFloat(std::string_view value);
    static float ReadFloat(framework::BinaryReader& reader);
    static bool ParseBool(std::string_view value);
    static bool ReadBool(framework::BinaryReader& reader) { return reader.ReadBoolean(); }
    static std::string ParseString(std::string_view value);
    static std::string ReadString(framework::BinaryReader& reader);
    static engine::Vector3 ParseVector3(std::string_view value);
    static engine::Vector3 ReadVector3(framework::BinaryReader& reader);
    template <class E> static E ParseEnum(std::string_view value) {
        return static_cast<E>(ParseEnumValue(EnumTraits<E>::Info(), value));
    }
    template <class E> static E ReadEnum(framework::BinaryReader& reader) {
        return static_cast<E>(ReadEnumValue(EnumTraits<E>::Info(), reader));
    }
    static int32_t ParseEnumValue(const EnumInfo& info, std::string_view value);
    static int32_t ReadEnumValue(const EnumInfo& info, framework::BinaryReader& reader);

    // [SECTION] Further readers. Blank text gives the value named; fewer parts than needed fail,
    // further parts are ignored.
    static engine::Vector2 ParseVector2(std::string_view value); // blank: zero
    static engine::Vector2 ReadVector2(framework::BinaryReader& reader);
    static engine::Vector2Int ParseVector2Int(std::string_view value); // blank: zero
    static engine::Vector2Int ReadVector2Int(framework::BinaryReader& reader);
    static Vector3Int ParseVector3Int(std::string_view value); // blank: zero
    static Vector3Int ReadVector3Int(framework::BinaryReader& reader);
    static engine::Vector4 ParseVector4(std::string_view value); // blank: zero
    static engine::Vector4 ReadVector4(framework::BinaryReader& reader);
    static Int4 Parseint4(std::string_view value); // blank: zero
    static Int4 Readint4(framework::BinaryReader& reader);
    static engine::Color ParseColor(std::string_view value); // "r,g,b,a"; blank: white
    static engine::Color ReadColor(framework::BinaryReader& reader);
    static engine::Color32 ParseColor32(std::string_view value); // each 0 to 255; blank: opaque white
    static engine::Color32 ReadColor32(framework::BinaryReader& reader);
    static engine::Quaternion ParseQuaternion(std::string_view value); // blank: identity
    static engine::Quaternion ReadQuaternion(framework::BinaryReader& reader);
    static engine::Rect ParseRect(std::string_view value); // "x,y,width,height"; blank: zero
    static engine::Rect ReadRect(framework::BinaryReader& reader);
    // "d/M/yyyy", optionally followed by " H:mm" or " H:mm:ss" (day before month); blank: the
    // smallest date-time. Binary: 64-bit tick count, which must be in range.
    static DateTime ParseDateTime(std::string_view value);
    static DateTime ReadDateTime(framework::BinaryReader& reader);
    // A row kind by its class name; nullptr when there is none (only the game's row kinds are
    // known, never an arbitrary class).
    static const RowKind* ParseType(std::string_view value);
    static const RowKind* ReadType(framework::BinaryReader& reader);

    // The inner texts of the bracketed groups "[...]" (each the shortest run from "[" to the
    // next "]" holding at least one character), left to right; text outside them is ignored.
    static std::vector<std::string_view> ParseArrayElements(std::string_view value);
    // Lists of vectors: one bracketed group per element. Nothing for a blank cell or one
    // without groups. Binary: element count, then the elements.
    static std::optional<std::vector<engine::Vector2>> ParseVector2Array(std::string_view value);
    static std::optional<std::vector<engine::Vector2Int>> ParseVector2IntArray(std::string_view value);
    static std::optional<std::vector<engine::Vector3>> ParseVector3Array(std::string_view value);
    static std::optional<std::vector<Vector3Int>> ParseVector3IntArray(std::string_view value);
    static std::optional<std::vector<engine::Vector4>> ParseVector4Array(std::string_view value);
    static std::optional<std::vector<Int4>> Parseint4Array(std::string_view value);
    static std::vector<engine::Vector2> ReadVector2Array(framework::BinaryReader& reader);
    static std::vector<engine::Vector2Int> ReadVector2IntArray(framework::BinaryReader& reader);
    static std::vector<engine::Vector3> ReadVector3Array(framework::BinaryReader& reader);
    static std::vector<Vector3Int> ReadVector3IntArray(framework::BinaryReader& reader);
    static std::vector<engine::Vector4> ReadVector4Array(framework::BinaryReader& reader);
    static std::vector<Int4> Readint4Array(framework::BinaryReader& reader);

    // Lists of scalars. T is int32_t, int64_t, float, double, bool, std::string, uint8_t,
    // char32_t, DateTime or an enumeration with EnumTraits. Text: split at "," keeping empty
    // parts; a part that does not convert logs "解析失败数据失败! 格式有误:{0}\nError:{1}" and
    // stays at T's zero value. Binary: element count, then the elements (int64_t is 8 bytes).
    template <class T> static std::optional<std::vector<T>> ParseArray(std::string_view value);
    template <class T> static std::vector<T> ReadArray(framework::BinaryReader& reader);
    // Lists of lists: one bracketed group per inner list (a blank group gives none).
    template <class T> static std::optional<std::vector<std::vector<T>>> Parse2DArray(std::string_view value);
    template <class T> static std::vector<std::vector<T>> Read2DArray(framework::BinaryReader& reader);

    // "Enumeration.Member" with exactly one "." naming a known enumeration and one of its
    // members exactly; false otherwise (nothing is thrown).
    static bool TryParseEnum(std::string_view enumValue, const EnumInfo*& enumType, int32_t& value);
    static bool TryParseEnum(std::string_view enumValue, const EnumInfo*& enumType);

    // One scalar of a list by the text rules above; throws DataReadError when it does not convert.
    template <class T> static T ConvertScalar(std::string_view part);
    template <class T> static T ReadScalar(framework::BinaryReader& reader);
    template <class T> static constexpr size_t MinBinarySize();

    static bool IsBlank(std::string_view value);
    static void LogListElementError(std::string_view part, std::string_view reason);

private:
    static char32_t ConvertChar(std::string_view part);
    static char32_t ReadChar(framework::BinaryReader& reader);
    static int32_t ConvertEnumScalar(const EnumInfo& info, std::string_view part);
};

} // namespace data

#include "data/tables/DataTableExtension.inl"
