/*
 * Expands format strings with numbered placeholders into text. AppendFormatList scans the format
 * once, copying literal runs and parsing each placeholder; the chosen argument then appends itself
 * according to its kind, and the result is padded in place. Numbers are passed on to AppendNumber
 * with the current culture. Errors in the format leave as FormatError.
 */
#include "engine/text/Format.h"

#include "engine/text/Utf8.h"

namespace engine::text {
namespace {

[[noreturn]] void ThrowMalformed() {
    throw FormatError("Input string was not in a correct format.");
}

// Checked after each digit, so the running value can't overflow an int: at most 999999 * 10 + 9 is
// computed before the check throws.
constexpr int kLimit = 1000000; // indexes and widths stay below this

void AppendEnum(std::string& out, int64_t value, std::string_view name, std::string_view format,
                const Culture& culture) {
    // Enumerations take a single letter without a digit count, so "D2" throws.
    if (format.size() > 1)
        throw FormatError("Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
    const char f = format.empty() ? 'G' : format[0];
    switch (f) {
    case 'G':
    case 'g':
    case 'F':
    case 'f':
        if (!name.empty()) {
            out.append(name);
            return;
        }
        // A value without a member name is written as its number.
        [[fallthrough]];
    case 'D':
    case 'd':
        AppendNumber(out, value, "D", culture);
        return;
    case 'X':
    case 'x':
        AppendNumber(out, DecimalNumber::FromInt64(value), NumberKind::Int32, static_cast<uint64_t>(value),
                     f == 'X' ? "X8" : "x8", culture);
        return;
    default:
        throw FormatError("Format String can be only \"G\", \"g\", \"X\", \"x\", \"F\", \"f\", \"D\" or \"d\".");
    }
}

} // namespace

// m_Kind decides which union member may be read. Integers go along both as a decimal and as raw 64
// bits; a negative one is sign-extended, so an Int32 of -1 has all 64 bits set and the kind must
// carry the real width.
void FormatArg::AppendTo(std::string& out, std::string_view format, const Culture& culture) const {
    switch (m_Kind) {
    case Kind::Int32:
        AppendNumber(out, DecimalNumber::FromInt64(m_Int), NumberKind::Int32, static_cast<uint64_t>(m_Int), format,
                     culture);
        return;
    case Kind::Int64:
        AppendNumber(out, DecimalNumber::FromInt64(m_Int), NumberKind::Int64, static_cast<uint64_t>(m_Int), format,
                     culture);
        return;
    case Kind::UInt32:
        AppendNumber(out, DecimalNumber::FromUInt64(m_UInt), NumberKind::UInt32, m_UInt, format, culture);
        return;
    case Kind::UInt64:
        AppendNumber(out, DecimalNumber::FromUInt64(m_UInt), NumberKind::UInt64, m_UInt, format, culture);
        return;
    case Kind::Float:
        AppendNumber(out, m_Float, format, culture);
        return;
    case Kind::Double:
        AppendNumber(out, m_Double, format, culture);
        return;
    // Any format given for a boolean is ignored, as it is for a text.
    case Kind::Bool:
        out.append(m_Bool ? "True" : "False");
        return;
    case Kind::Text:
        out.append(m_Text);
        return;
    case Kind::Enum:
        AppendEnum(out, m_Int, m_Text, format, culture);
        return;
    }
}

// Appends as it parses, so if a later placeholder throws, out keeps what was added before it. No
// argument may refer to the text of out itself, because growing out can move that text.
void AppendFormatList(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    // Fetched once, so a single call uses one culture throughout even if another thread switches
    // it.
    const Culture& culture = Culture::Current();
    out.reserve(out.size() + format.size() + 8 * args.size());
    const size_t n = format.size();
    size_t i = 0;
    while (i < n) {
        // Copy the literal run up to the next brace in one go.
        size_t next = format.find_first_of("{}", i);
        if (next == std::string_view::npos) next = n;
        out.append(format.substr(i, next - i));
        i = next;
        if (i >= n) break;
        const char brace = format[i];
        // Doubled braces are tested before placeholders, from left to right: "{{{0}}}" gives a
        // brace, the argument and a brace.
        if (i + 1 < n && format[i + 1] == brace) { // "{{" or "}}"
            out.push_back(brace);
            i += 2;
            continue;
        }
        if (brace == '}') ThrowMalformed();

        // A placeholder: {index[,alignment][:format]}
        ++i;
        // A digit must follow the brace directly, so "{ 0}" and "{}" throw. Spaces are accepted
        // after the index and around the width, but not between the minus sign and its digits.
        if (i >= n || format[i] < '0' || format[i] > '9') ThrowMalformed();
        int index = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + (format[i] - '0');
            if (index >= kLimit) ThrowMalformed();
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        int width = 0;
        bool leftAlign = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || format[i] < '0' || format[i] > '9') ThrowMalformed();
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                width = width * 10 + (format[i] - '0');
                if (width >= kLimit) ThrowMalformed();
                ++i;
            }
            while (i < n && format[i] == ' ') ++i;
        }
        std::string_view itemFormat;
        if (i < n && format[i] == ':') {
            const size_t start = ++i;
            // The item format runs to the first closing brace, spaces included, and can't contain
            // braces: "{0:N2}}}" formats with "N2" and then prints one brace.
            while (i < n && format[i] != '}') {
                if (format[i] == '{') ThrowMalformed();
                ++i;
            }
            itemFormat = format.substr(start, i - start);
        }
        // Catches both a format that ends early and stray characters, as in "{0x}".
        if (i >= n || format[i] != '}') ThrowMalformed();
        ++i;
        if (index >= static_cast<int>(args.size()))
            throw FormatError("Index (zero based) must be greater than or equal to zero and less than the "
                              "size of the argument list.");

        // Remembers where this argument's output begins, so only that part is measured and padded.
        const size_t start = out.size();
        args[static_cast<size_t>(index)].AppendTo(out, itemFormat, culture);
        if (width > 0) {
            // Width counts code points, not bytes: a two-byte accented letter in a width of 5 gets
            // 4 spaces. Longer output is never cut.
            const size_t chars = CountCodePoints(std::string_view(out).substr(start));
            if (chars < static_cast<size_t>(width)) {
                const size_t pad = static_cast<size_t>(width) - chars;
                if (leftAlign)
                    out.append(pad, ' ');
                else
                    out.insert(start, pad, ' ');
            }
        }
    }
}

// Builds in a local string, so a throw leaves the caller with no partial text.
std::string FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    AppendFormatList(out, format, args);
    return out;
}

} // namespace engine::text
