/*
 * Writes save values as JSON text and reads parsed JSON back with strict checks of kind and range.
 * Writer appends straight to its output and needs one flag to place commas. For reading,
 * ParseSaveText limits size and nesting before it parses, then the Codec and detail functions
 * convert single values. A mismatch throws FormatError, and each enclosing level can add its name
 * through Within, so the path grows from the inside out.
 */
#include "data/models/save/SaveFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/Utf8.h"

namespace data::save {

// Puts the outer name before the path: "x" within "pos" gives "pos.x", while "[2]" within "items"
// gives "items[2]" without a dot. The reason stays the same.
FormatError FormatError::Within(std::string_view outer) const {
    std::string path(outer);
    if (!m_Path.empty()) {
        if (m_Path.front() != '[') path += '.';
        path += m_Path;
    }
    return FormatError(std::move(path), m_Reason);
}

// [SECTION] Writing

void Writer::BeforeValue() {
    // The flag says whether a finished sibling stands before this spot. In {"a":1,"b":2} the brace
    // clears it, the key "a" clears it again for its value, and the 1 sets it, so "b" gets the
    // comma.
    if (m_NeedComma) m_Out += ',';
    m_NeedComma = true;
}

void Writer::BeginObject() {
    BeforeValue();
    m_Out += '{';
    m_NeedComma = false;
}

void Writer::EndObject() {
    m_Out += '}';
    // A closed container is itself a finished value of its parent, so the flag is simply set and
    // no stack of outer states is needed.
    m_NeedComma = true;
}

void Writer::BeginArray() {
    BeforeValue();
    m_Out += '[';
    m_NeedComma = false;
}

void Writer::EndArray() {
    m_Out += ']';
    m_NeedComma = true;
}

void Writer::Key(std::string_view key) {
    BeforeValue();
    AppendString(m_Out, key);
    m_Out += ':';
    // The value that follows belongs to this key: no comma before it.
    m_NeedComma = false;
}

void Writer::Int(int64_t value) {
    BeforeValue();
    // The longest 64-bit integer takes 20 characters with its sign, and to_chars adds no
    // terminator.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_Out.append(buf, res.ptr);
}

void Writer::Float(float value) {
    BeforeValue();
    AppendFloat(m_Out, value);
}

void Writer::Bool(bool value) {
    BeforeValue();
    m_Out += value ? "true" : "false";
}

void Writer::String(std::string_view value) {
    BeforeValue();
    AppendString(m_Out, value);
}

void Writer::Null() {
    BeforeValue();
    m_Out += "null";
}

void Writer::AppendFloat(std::string& out, float value) {
    // JSON has no number for NaN or the infinities, so they go out as strings that
    // Codec<float>::Read recognises by exact spelling.
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char buf[32];
    // The shortest text that reads back as the same float.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    out += text;
    // A float stays recognisably a float in the text ("60.0", not "60").
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void Writer::AppendString(std::string& out, std::string_view value) {
    // Declared out here because value may become a view of it and must stay valid to the end of
    // the function.
    std::string cleaned;
    // Keys and most texts are plain ASCII, which needs no UTF-8 check.
    const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii && !engine::text::IsValidUtf8(value)) {
        cleaned = engine::text::SanitizeUtf8(value);
        value = cleaned;
    }
    out += '"';
    size_t run = 0; // start of the bytes that go in as they stand
    for (size_t i = 0; i < value.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up count as plain; as a signed char they would
        // be negative and fall under the control-character test.
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the plain bytes collected so far and restarts the run behind the special one. For
        // a"b, the a goes out here, the quote is escaped, and the b follows in the append after
        // the loop.
        out.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            // Only control bytes below 0x20 come here, so two hex digits after the zeros are
            // enough: 0x1f ends in 001f.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        }
    }
    out.append(value.data() + run, value.size() - run);
    out += '"';
}

// [SECTION] Reading

namespace {

// The deepest nesting of objects and arrays in text, looking past strings; stops counting once
// the limit is passed.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    // Brackets inside strings must not count, and a quote after a backslash doesn't end the
    // string. {"a":"[["} has depth 1, {"a":[1]} has 2.
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
            break;
        case '}':
        case ']':
            --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace

Json ParseSaveText(std::string_view text) {
    // The size is checked first, which bounds the scan for depth; that scan comes before the
    // parse, so text nested too deep doesn't reach the parser.
    if (text.size() > kMaxSaveBytes)
        throw FormatError("the text is " + std::to_string(text.size()) + " bytes long, more than the " +
                          std::to_string(kMaxSaveBytes) + " a save may have");
    if (NestingDepth(text, kMaxSaveDepth) > kMaxSaveDepth)
        throw FormatError("the text nests deeper than " + std::to_string(kMaxSaveDepth) + " levels");
    // With exceptions off, a syntax error comes back as a discarded value, which turns into the
    // same FormatError as the other failures.
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw FormatError("the text is not JSON");
    if (!j.is_object()) throw FormatError(std::string("the text is ") + std::string(KindName(j)) + ", not an object");
    return j;
}

std::string_view KindName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number with a fraction";
    default:
        return "something else";
    }
}

namespace detail {

// Throws every time, so callers rely on it not returning and put no return after it.
void Expected(std::string_view what, const Json& j) {
    throw FormatError(std::string(what) + " was expected, not " + std::string(KindName(j)));
}

int64_t ReadInteger(const Json& j, int64_t min, int64_t max) {
    const auto outOfRange = [&](const std::string& text) {
        throw FormatError(text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    };
    // Tested first because is_number_integer is true for unsigned values as well, and one above
    // INT64_MAX would not survive the signed read. Only the upper bound is compared here, which
    // presumes min is not above 0 and max is not negative.
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(max)) outOfRange(std::to_string(v));
        return static_cast<int64_t>(v);
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < min || v > max) outOfRange(std::to_string(v));
        return v;
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // A whole number written with a fraction part is accepted: 60.0 reads as 60, while 2.5 is
        // refused.
        if (!std::isfinite(v) || v != std::trunc(v)) Expected("an integer", j);
        // The bounds as doubles: INT64_MAX rounds up to 2^63, which is already out of range.
        if (v < static_cast<double>(min) || v >= static_cast<double>(max) + 1.0) outOfRange(j.dump());
        return static_cast<int64_t>(v);
    }
    Expected("an integer", j);
}

std::string_view EnumNameOr(const EnumInfo& info, int32_t value, std::string& numberText) {
    const std::string_view name = info.NameOf(value);
    if (!name.empty()) return name;
    // The returned view points into the caller's string, which must therefore outlive it.
    numberText = std::to_string(value);
    return numberText;
}

int32_t ReadEnumText(const EnumInfo& info, std::string_view text) {
    if (const EnumMember* m = info.Find(text, /*ignoreCase=*/true)) return m->Value;
    // A member written as its number, as a map key holds it.
    int32_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so "3x" fails. The number isn't compared with the
    // members, so a value without a member passes and its user has to check it, as the worker cat
    // does with its state.
    if (!text.empty() && res.ec == std::errc() && res.ptr == text.data() + text.size()) return value;
    throw FormatError("\"" + std::string(text) + "\" is no member of " + std::string(info.Name));
}

int32_t ReadIntKey(std::string_view text) {
    int32_t value = 0;
    // from_chars accepts no leading space or plus sign and reports overflow, so " 12", "12a" and
    // "2147483648" are all refused.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        throw FormatError("\"" + std::string(text) + "\" is no 32-bit integer");
    return value;
}

} // namespace detail

void Codec<float>::Read(const Json& j, float& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            detail::Expected("a number", j);
        return;
    }
    if (!j.is_number()) detail::Expected("a number", j);
    const double v = j.get<double>();
    // Beyond the largest float plus half a step, the value would not round to any float.
    static const double kLimit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    // The limit itself is refused too: it lies halfway to the next step, and rounding to even
    // would take it to infinity. So 1e39 throws, while 0.1 is merely narrowed to the nearest
    // float.
    if (std::abs(v) >= kLimit) throw FormatError(j.dump() + " is too large for a float");
    out = static_cast<float>(v);
}

void Codec<std::string>::Read(const Json& j, std::string& out) {
    // A plain string can't express null, so null reads as empty text; the optional version below
    // keeps the two apart.
    if (j.is_null()) {
        out.clear();
        return;
    }
    if (!j.is_string()) detail::Expected("a string", j);
    out = j.get<std::string>();
}

void Codec<std::optional<std::string>>::Read(const Json& j, std::optional<std::string>& out) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string()) detail::Expected("a string or null", j);
    out = j.get<std::string>();
}

void Codec<engine::Vector3>::Write(Writer& w, const engine::Vector3& v) {
    w.BeginObject();
    w.Key("x");
    w.Float(v.x);
    w.Key("y");
    w.Float(v.y);
    w.Key("z");
    w.Float(v.z);
    w.EndObject();
}

void Codec<engine::Vector3>::Read(const Json& j, engine::Vector3& out) {
    if (!j.is_object()) detail::Expected("an object", j);
    // Collected in a local that starts at zero: a missing coordinate reads as 0, and a bad one
    // throws before out has been touched.
    engine::Vector3 v{};
    const std::pair<const char*, float*> parts[] = {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}};
    for (const auto& [name, target] : parts) {
        auto it = j.find(name);
        if (it == j.end()) continue;
        try {
            Codec<float>::Read(*it, *target);
        } catch (const FormatError& e) {
            // Adds the coordinate's name, so a bad y is reported with the path "y" for outer
            // levels to extend.
            throw e.Within(name);
        }
    }
    out = v;
}

} // namespace data::save
