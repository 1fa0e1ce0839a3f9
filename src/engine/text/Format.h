#pragma once
// The composite formatter every text of the game goes through (log lines, setting keys, asset
// paths, labels, coin texts).
//
// A format holds literal text and placeholders "{index[,alignment][:format]}":
//   index      the argument, counting from 0;
//   alignment  a minimum width in characters: positive pads on the left (right-aligned),
//              negative on the right;
//   format     a number format (see NumberFormat.h); for enumerations "G"/"F" (member name,
//              the default), "D" (number) or "X" (hexadecimal).
// "{{" and "}}" stand for literal braces. Numbers use the current culture (Culture::Current()),
// booleans read True and False, texts stand as they are (their format is ignored).
//
// A malformed format (a lone brace, a bad index, an index past the arguments, a width of a
// million or more, a bad number format) throws FormatError.
//
// Arguments are FormatArg values: integers of every width, float, double, bool, texts and
// enumerations. An enumeration formats by member name when an EnumMemberName(value) overload
// returning a text is visible next to its type, or when it is passed as EnumValue{name, number}.
// A FormatArg only refers to its text, so it must not outlive the call it is passed to.
#include "engine/text/NumberFormat.h"

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::text {

// An enumeration value with its member name; an empty name formats as the number.
struct EnumValue {
    std::string_view Name;
    int64_t Value = 0;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumMemberName(e) } -> std::convertible_to<std::string_view>;
};

class FormatArg {
public:
    enum class Kind : uint8_t { Int32, Int64, UInt32, UInt64, Float, Double, Bool, Text, Enum };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>) FormatArg(T v) {
        if constexpr (std::is_signed_v<T>) {
            m_Kind = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
            m_Int = static_cast<int64_t>(v);
        } else {
            m_Kind = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
            m_UInt = static_cast<uint64_t>(v);
        }
    }
    FormatArg(bool v) : m_Kind(Kind::Bool), m_Bool(v) {}
    FormatArg(float v) : m_Kind(Kind::Float), m_Float(v) {}
    FormatArg(double v) : m_Kind(Kind::Double), m_Double(v) {}
    // A null pointer formats as an empty text.
    FormatArg(const char* v) : m_Kind(Kind::Text), m_Text(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(std::string_view v) : m_Kind(Kind::Text), m_Text(v) {}
    FormatArg(const std::string& v) : m_Kind(Kind::Text), m_Text(v) {}
    FormatArg(EnumValue v) : m_Kind(Kind::Enum), m_Int(v.Value), m_Text(v.Name) {}
    template <NamedEnum E>
    FormatArg(E v) : m_Kind(Kind::Enum), m_Int(static_cast<int64_t>(v)), m_Text(std::string_view(EnumMemberName(v))) {}
    // A single char is too easily a small number or a text; say which with a cast.
    FormatArg(char) = delete;
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    // Other pointers would silently become booleans.
    template <class T>
    requires(!std::same_as<std::remove_cv_t<T>, char>) FormatArg(T*)
    = delete;

    Kind GetKind() const { return m_Kind; }

    // Appends the argument formatted by format in culture. Throws FormatError.
    void AppendTo(std::string& out, std::string_view format, const Culture& culture) const;

private:
    Kind m_Kind;
    union {
        int64_t m_Int;
        uint64_t m_UInt;
        float m_Float;
        double m_Double;
        bool m_Bool;
    };
    std::string_view m_Text;
};

// Appends format with its placeholders replaced to out. Throws FormatError.
void AppendFormatList(std::string& out, std::string_view format, std::span<const FormatArg> args);
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

template <class... A> std::string Format(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, list);
    }
}

template <class... A> void AppendFormat(std::string& out, std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        AppendFormatList(out, format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        AppendFormatList(out, format, list);
    }
}

} // namespace engine::text
