#pragma once
// The save format of the data models. Every stored model is one compact JSON object, kept in the
// settings store under the model's class name (DataModelStorageBase.h). A model lists its stored
// members once, as a tuple of save::Member entries, and both the writing and the reading below
// follow from that one list, so the two directions cannot drift apart.
//
// [SECTION] Index
//   Declaring stored members ..... SaveFields(), save::Member
//   Writing ...................... save::Writer, save::WriteObject
//   Reading ...................... save::ParseSaveText, save::ReadObject, save::FormatError
//   Member kinds ................. save::Codec<T>
//
// [SECTION] Declaring stored members
//   class GameProgressDataModel final : public DataModelStorageBase {
//       ...
//   private:
//       static constexpr auto SaveFields() {
//           return std::tuple{save::Member("m_TotalCleanedPlates", &GameProgressDataModel::m_TotalCleanedPlates),
//                             save::Member("m_PlateUnlockLevel", &GameProgressDataModel::m_PlateUnlockLevel)};
//       }
//       void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
//       void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }
//   };
// A record kept inside a model (SceneItemInfo, GuaranteedInfo) declares a public static
// SaveFields() the same way and is then a member kind of its own (written as a JSON object).
// Records must be default-constructible: a record read from a save starts from its empty state.
//
// [SECTION] Writing rules
//   One compact JSON object, exactly the listed members, each once, in the listed order.
//   int32_t, int64_t     JSON integers
//   float                the shortest text that reads back as the same float ("0.1", "60.0");
//                        NaN and the infinities, which JSON lacks, as the texts "NaN",
//                        "Infinity" and "-Infinity"
//   bool                 true / false
//   std::string          a JSON string; std::optional<std::string> without a value is null
//   enumerations         the member's name ("Working"); a value that is no member as its number
//   std::map<enum, V>    an object keyed by member names
//   std::map<int32_t, V> an object keyed by the integers in decimal
//   std::vector, std::list   arrays in their order
//   engine::Vector3      {"x":..,"y":..,"z":..}
//   records              objects with the record's members in its listed order
//   Texts are written as UTF-8; malformed bytes become U+FFFD, so the save always reads back.
//
// [SECTION] Reading rules
//   - Keys that are not listed are ignored (saves of earlier builds carry extra keys).
//   - A stored member replaces the member's whole value: a stored list or map becomes the whole
//     content, nothing is merged into what the object held.
//   - A member missing from the text keeps the value the object held before the read.
//   - Enumerations by member name (letter case ignored), or any JSON integer in the 32-bit range,
//     taken as that number even when no member has it.
//   - Integers accept an integral number written with a fraction ("5.0"); floats accept integers.
//   - A value of the wrong kind, a number out of its member's range or an enumeration name that
//     is no member makes the whole read fail with FormatError, which names the member
//     ("m_SceneItems[2].Position.x: a number was expected"). ReadObject is all or nothing: the
//     object is changed only when every member read.
//   - ParseSaveText refuses texts above kMaxSaveBytes and nesting deeper than kMaxSaveDepth
//     before parsing, so an edited store can't exhaust memory or the stack.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/RowEnums.h"
#include "engine/math/Math.h"

namespace data::save {

using Json = nlohmann::json;

inline constexpr size_t kMaxSaveBytes = 16u * 1024u * 1024u;
inline constexpr int kMaxSaveDepth = 32;

// A save that does not follow the format. what() is "<member path>: <reason>".
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& reason) : std::runtime_error(reason), m_Reason(reason) {}
    FormatError(std::string path, const std::string& reason)
        : std::runtime_error(path + ": " + reason), m_Path(std::move(path)), m_Reason(reason) {}

    const std::string& Path() const { return m_Path; }
    const std::string& Reason() const { return m_Reason; }
    // The same error one level further out: "Position" + ".x" or "m_SceneItems" + "[2]".
    FormatError Within(std::string_view outer) const;

private:
    std::string m_Path;
    std::string m_Reason;
};

// [SECTION] Writing

// Compact JSON text, written straight into a string (no document tree).
class Writer {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void Int(int64_t value);
    void Float(float value);
    void Bool(bool value);
    void String(std::string_view value);
    void Null();

    const std::string& Text() const { return m_Out; }
    std::string Take() { return std::move(m_Out); }
    void Reserve(size_t bytes) { m_Out.reserve(bytes); }

    // The float text of the rules above, without quotes for the finite ones.
    static void AppendFloat(std::string& out, float value);
    // A JSON string literal of value, quotes included.
    static void AppendString(std::string& out, std::string_view value);

private:
    void BeforeValue();
    std::string m_Out;
    bool m_NeedComma = false;
};

// [SECTION] Reading

// The JSON document of a stored text. Throws FormatError for a text that is too large, too deep,
// not JSON or not an object.
Json ParseSaveText(std::string_view text);

// What a stored value is, for error texts ("a string", "null", ...).
std::string_view KindName(const Json& j);

// [SECTION] Member lists

template <class Owner, class M> struct MemberField {
    std::string_view Name;
    M Owner::*Pointer;
};

template <class Owner, class M> constexpr MemberField<Owner, M> Member(std::string_view name, M Owner::*pointer) {
    return {name, pointer};
}

template <class T, class = void> struct Codec;

template <class T>
concept Record = requires {
    T::SaveFields();
};

template <class Owner, class Fields> void WriteObject(Writer& w, const Owner& owner, const Fields& fields) {
    w.BeginObject();
    std::apply(
        [&](const auto&... f) {
            ((w.Key(f.Name), Codec<std::remove_cvref_t<decltype(owner.*(f.Pointer))>>::Write(w, owner.*(f.Pointer))),
             ...);
        },
        fields);
    w.EndObject();
}

// All or nothing (see the reading rules): each member is read into a copy of its current value,
// and the copies replace the members only when every one of them read.
template <class Owner, class Fields> void ReadObject(const Json& j, Owner& owner, const Fields& fields) {
    if (!j.is_object()) throw FormatError(std::string("an object was expected, not ") + std::string(KindName(j)));
    auto copies = std::apply([&](const auto&... f) { return std::tuple{(owner.*(f.Pointer))...}; }, fields);
    [&]<size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                const auto& f = std::get<I>(fields);
                auto it = j.find(f.Name);
                if (it == j.end()) return;
                try {
                    Codec<std::remove_cvref_t<decltype(std::get<I>(copies))>>::Read(*it, std::get<I>(copies));
                } catch (const FormatError& e) {
                    throw e.Within(f.Name);
                }
            }(),
            ...);
        ((owner.*(std::get<I>(fields).Pointer) = std::move(std::get<I>(copies))), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<Fields>>{});
}

// [SECTION] Member kinds

namespace detail {
[[noreturn]] void Expected(std::string_view what, const Json& j);
int64_t ReadInteger(const Json& j, int64_t min, int64_t max);
std::string_view EnumNameOr(const EnumInfo& info, int32_t value, std::string& numberText);
int32_t ReadEnumText(const EnumInfo& info, std::string_view text);
int32_t ReadIntKey(std::string_view text);
} // namespace detail

template <> struct Codec<int32_t> {
    static void Write(Writer& w, int32_t v) { w.Int(v); }
    static void Read(const Json& j, int32_t& out) {
        out = static_cast<int32_t>(detail::ReadInteger(j, INT32_MIN, INT32_MAX));
    }
};

template <> struct Codec<int64_t> {
    static void Write(Writer& w, int64_t v) { w.Int(v); }
    static void Read(const Json& j, int64_t& out) { out = detail::ReadInteger(j, INT64_MIN, INT64_MAX); }
};

template <> struct Codec<float> {
    static void Write(Writer& w, float v) { w.Float(v); }
    static void Read(const Json& j, float& out);
};

template <> struct Codec<bool> {
    static void Write(Writer& w, bool v) { w.Bool(v); }
    static void Read(const Json& j, bool& out) {
        if (!j.is_boolean()) detail::Expected("true or false", j);
        out = j.get<bool>();
    }
};

template <> struct Codec<std::string> {
    static void Write(Writer& w, const std::string& v) { w.String(v); }
    // null reads as the empty text.
    static void Read(const Json& j, std::string& out);
};

template <> struct Codec<std::optional<std::string>> {
    static void Write(Writer& w, const std::optional<std::string>& v) {
        if (v)
            w.String(*v);
        else
            w.Null();
    }
    static void Read(const Json& j, std::optional<std::string>& out);
};

template <> struct Codec<engine::Vector3> {
    static void Write(Writer& w, const engine::Vector3& v);
    // A missing component reads as 0.
    static void Read(const Json& j, engine::Vector3& out);
};

// An enumeration with EnumTraits<E> (its member names).
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Write(Writer& w, E v) {
        const EnumInfo& info = EnumTraits<E>::Info();
        const int32_t value = static_cast<int32_t>(v);
        if (info.IsDefined(value))
            w.String(info.NameOf(value));
        else
            w.Int(value);
    }
    static void Read(const Json& j, E& out) {
        if (j.is_string())
            out = static_cast<E>(detail::ReadEnumText(EnumTraits<E>::Info(), j.get_ref<const std::string&>()));
        else if (j.is_number())
            out = static_cast<E>(detail::ReadInteger(j, INT32_MIN, INT32_MAX));
        else
            detail::Expected("a member name or a number", j);
    }
};

template <Record T> struct Codec<T> {
    static void Write(Writer& w, const T& v) { WriteObject(w, v, T::SaveFields()); }
    static void Read(const Json& j, T& out) {
        T fresh{};
        ReadObject(j, fresh, T::SaveFields());
        out = std::move(fresh);
    }
};

namespace detail {
template <class Seq> struct SequenceCodec {
    using T = typename Seq::value_type;
    static void Write(Writer& w, const Seq& v) {
        w.BeginArray();
        for (const T& e : v) Codec<T>::Write(w, e);
        w.EndArray();
    }
    static void Read(const Json& j, Seq& out) {
        if (!j.is_array()) Expected("an array", j);
        Seq fresh;
        size_t i = 0;
        for (const Json& e : j) {
            T value{};
            try {
                Codec<T>::Read(e, value);
            } catch (const FormatError& err) {
                throw err.Within("[" + std::to_string(i) + "]");
            }
            fresh.push_back(std::move(value));
            ++i;
        }
        out = std::move(fresh);
    }
};
} // namespace detail

template <class T> struct Codec<std::vector<T>> : detail::SequenceCodec<std::vector<T>> {};
template <class T> struct Codec<std::list<T>> : detail::SequenceCodec<std::list<T>> {};

// Maps keyed by an enumeration (member names) or by int32_t (decimal text). Entries are written
// in key order.
template <class K, class V>
requires(std::is_enum_v<K> || std::is_same_v<K, int32_t>) struct Codec<std::map<K, V>> {
    static void Write(Writer& w, const std::map<K, V>& v) {
        w.BeginObject();
        std::string scratch;
        for (const auto& [key, value] : v) {
            if constexpr (std::is_enum_v<K>) {
                w.Key(detail::EnumNameOr(EnumTraits<K>::Info(), static_cast<int32_t>(key), scratch));
            } else {
                scratch = std::to_string(key);
                w.Key(scratch);
            }
            Codec<V>::Write(w, value);
        }
        w.EndObject();
    }
    static void Read(const Json& j, std::map<K, V>& out) {
        if (!j.is_object()) detail::Expected("an object", j);
        std::map<K, V> fresh;
        for (auto it = j.begin(); it != j.end(); ++it) {
            try {
                K key;
                if constexpr (std::is_enum_v<K>)
                    key = static_cast<K>(detail::ReadEnumText(EnumTraits<K>::Info(), it.key()));
                else
                    key = detail::ReadIntKey(it.key());
                V value{};
                Codec<V>::Read(it.value(), value);
                fresh[key] = std::move(value);
            } catch (const FormatError& err) {
                throw err.Within("[\"" + it.key() + "\"]");
            }
        }
        out = std::move(fresh);
    }
};

} // namespace data::save
