/*
 * Loads a language file, one flat JSON object of keys and texts, into the localization dictionary.
 * ParseData first runs the whole text through LanguageSax, which gathers the pairs in memory, so a
 * syntax error or a value that is not a string is reported before the dictionary is touched. Then
 * each text goes through Unescape, which resolves a second layer of backslash escapes left after
 * JSON's own, and is added. A bad key or escape stops there, with the earlier pairs already added.
 */
#include "startup/helpers/JsonLocalizationHelper.h"

#include "engine/text/Ascii.h"
#include "engine/text/Utf8.h"
#include "framework/helpers/ITextHelper.h"
#include "framework/localization/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace startup {
namespace {

using Json = nlohmann::json;

// Collects the members of one flat object of strings, in file order, and refuses anything else.
class LanguageSax : public nlohmann::json_sax<Json> {
public:
    // A list, not a map, so repeated keys all arrive in file order: {"a":"1","a":"2"} gives two
    // entries, of which the dictionary keeps the first.
    std::vector<std::pair<std::string, std::string>> entries;
    std::string error;

    // Returning false from a callback stops the parser, so the first unwanted value decides the
    // error.
    bool null() override { return NotAText(); }
    bool boolean(bool) override { return NotAText(); }
    bool number_integer(number_integer_t) override { return NotAText(); }
    bool number_unsigned(number_unsigned_t) override { return NotAText(); }
    bool number_float(number_float_t, const string_t&) override { return NotAText(); }
    bool binary(binary_t&) override { return NotAText(); }
    bool string(string_t& val) override {
        // Depth 1 means directly inside the top object; a file that is just a string arrives at
        // depth 0 and is refused.
        if (m_Depth != 1) return NotAText();
        entries.emplace_back(std::move(m_Key), std::move(val));
        return true;
    }
    bool start_object(std::size_t) override {
        if (m_Depth != 0) return NotAText();
        ++m_Depth;
        return true;
    }
    // Comes before its value, so m_Key names the right member both for string() and for the
    // message in NotAText.
    bool key(string_t& val) override {
        m_Key = std::move(val);
        return true;
    }
    bool end_object() override {
        --m_Depth;
        return true;
    }
    bool start_array(std::size_t) override { return NotAText(); }
    bool end_array() override { return NotAText(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    bool NotAText() {
        error = m_Depth == 0
                    ? "Language file is not a JSON object."
                    : framework::TextUtility::Format("Language text of key '{0}' is not a JSON string.", m_Key);
        return false;
    }

    int m_Depth = 0;
    std::string m_Key;
};

// count hex digits at in[pos]; false when fewer are there.
bool ReadHex(std::string_view in, size_t pos, int count, char32_t& value) {
    if (pos + static_cast<size_t>(count) > in.size()) return false;
    // Each digit moves the value up by four bits: 4E2D goes 0x4, 0x4E, 0x4E2, 0x4E2D.
    value = 0;
    for (int i = 0; i < count; ++i) {
        const int h = engine::text::HexDigitValue(in[pos + static_cast<size_t>(i)]);
        if (h < 0) return false;
        value = value * 16 + static_cast<char32_t>(h);
    }
    return true;
}

bool IsAsciiWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Letters, digits, marks and connectors outside ASCII. Without a character database this keeps
// out the punctuation and symbol blocks that texts actually use after a backslash; everything
// else (Chinese, Japanese, Korean, accented letters) counts as a word character.
bool IsWordCodePoint(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kNotWord[] = {
        {0x0080, 0x00A9}, {0x00AB, 0x00B4}, {0x00B6, 0x00B9}, {0x00BB, 0x00BF}, {0x00D7, 0x00D7},   {0x00F7, 0x00F7},
        {0x2000, 0x203E}, {0x2041, 0x2053}, {0x2055, 0x206F}, {0x20A0, 0x20CF}, {0x2100, 0x2101},   {0x2103, 0x2106},
        {0x2108, 0x2109}, {0x2190, 0x2BFF}, {0x3000, 0x3004}, {0x3008, 0x3020}, {0x3030, 0x3030},   {0x303D, 0x303F},
        {0xFE10, 0xFE1F}, {0xFE30, 0xFE32}, {0xFE35, 0xFE4C}, {0xFE50, 0xFE6F}, {0xFF00, 0xFF0F},   {0xFF1A, 0xFF20},
        {0xFF3B, 0xFF3E}, {0xFF40, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFE0, 0xFFFD}, {0x1F000, 0x1FAFF},
    };
    // Both ends are inclusive, and gaps between ranges are word characters: U+00B5 lies between
    // 0x00B4 and 0x00B6 and gives true, while U+3002 falls in 0x3000 to 0x3004 and gives false.
    for (const Range& r : kNotWord)
        if (cp >= r.first && cp <= r.last) return false;
    return true;
}

} // namespace

// Copies the runs between backslashes and resolves each escape; every branch must move i past what
// it used, or the loop would read it again. out is cleared first, so in must not view it. On
// failure out holds the part done so far.
bool JsonLocalizationHelper::Unescape(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const size_t slash = in.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, slash - i));
        i = slash + 1;
        if (i >= in.size()) break; // a trailing backslash is dropped
        const char c = in[i];
        if (c >= '0' && c <= '7') {
            char32_t code = 0;
            int digits = 0;
            // At most three digits are taken: \101 is 1*64 + 0*8 + 1 = 65, an A, and a fourth
            // digit would be plain text. \777 is 511, which the mask cuts to 255.
            while (digits < 3 && i < in.size() && in[i] >= '0' && in[i] <= '7') {
                code = code * 8 + static_cast<char32_t>(in[i] - '0');
                ++i;
                ++digits;
            }
            engine::text::AppendUtf8(out, code & 0xFF);
            continue;
        }
        // clang-format off
        switch (c) {
        case 'a': out.push_back('\a'); ++i; continue;
        case 'b': out.push_back('\b'); ++i; continue;
        case 'e': out.push_back('\x1B'); ++i; continue;
        case 'f': out.push_back('\f'); ++i; continue;
        case 'n': out.push_back('\n'); ++i; continue;
        case 'r': out.push_back('\r'); ++i; continue;
        case 't': out.push_back('\t'); ++i; continue;
        case 'v': out.push_back('\v'); ++i; continue;
        // clang-format on
        case 'x': {
            char32_t code;
            if (!ReadHex(in, i + 1, 2, code)) {
                error = "Insufficient hex digits after \\x.";
                return false;
            }
            // The number is a code point, not a raw byte: \xE9 is written as the two UTF-8 bytes
            // of U+00E9.
            engine::text::AppendUtf8(out, code);
            i += 3;
            continue;
        }
        case 'u': {
            char32_t code;
            if (!ReadHex(in, i + 1, 4, code)) {
                error = "Insufficient hex digits after \\u.";
                return false;
            }
            i += 5;
            char32_t low;
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < in.size() && in[i] == '\\' && in[i + 1] == 'u' &&
                ReadHex(in, i + 2, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 6;
            }
            engine::text::AppendUtf8(out, code); // a lone surrogate becomes U+FFFD
            continue;
        }
        case 'c': {
            if (i + 1 >= in.size()) {
                error = "Missing control character after \\c.";
                return false;
            }
            char ch = in[i + 1];
            ch = engine::text::ToAsciiUpper(ch);
            // Only @ to _ map to the codes 0 to 31; \cJ and \cj both give 74 - 64 = 10, a line
            // feed.
            if (ch < '@' || ch > '_') {
                error = "Unrecognized control character after \\c.";
                return false;
            }
            out.push_back(static_cast<char>(ch - '@'));
            i += 2;
            continue;
        }
        default:
            break;
        }
        // An escaped ASCII punctuation mark or space stands for itself, so a double backslash
        // gives one backslash; letters, digits and _ without a case above are errors, which brings
        // a mistyped escape to light.
        if (static_cast<unsigned char>(c) < 0x80) {
            if (IsAsciiWordChar(c)) {
                error = framework::TextUtility::Format("Unrecognized escape sequence \\{0}.", std::string_view(&c, 1));
                return false;
            }
            out.push_back(c);
            ++i;
            continue;
        }
        const size_t start = i;
        const char32_t cp = engine::text::DecodeUtf8(in, i);
        // A real U+FFFD takes three bytes in UTF-8, so any other length means that the decoder met
        // malformed input.
        if (cp == engine::text::kReplacementChar && i - start != 3) {
            engine::text::AppendUtf8(out, cp); // malformed bytes never pass through
            continue;
        }
        if (IsWordCodePoint(cp)) {
            error = framework::TextUtility::Format("Unrecognized escape sequence \\{0}.", in.substr(start, i - start));
            return false;
        }
        out.append(in.substr(start, i - start));
    }
    return true;
}

bool JsonLocalizationHelper::ParseData(framework::LocalizationManager& dictionary, std::string_view text,
                                       std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = "Language file is empty.";
        return false;
    }
    LanguageSax sax;
    if (!Json::sax_parse(text.begin(), text.end(), &sax)) {
        error = sax.error.empty() ? "Language file is not a JSON object." : sax.error;
        return false;
    }
    std::string value;
    for (auto& [key, raw] : sax.entries) {
        if (key.empty()) {
            error = "Key is invalid.";
            return false;
        }
        if (!Unescape(raw, value, error)) {
            // error is both argument and target: the new text is built from Unescape's reason
            // before it replaces it.
            error = framework::TextUtility::Format("Language text of key '{0}' has a bad escape: {1}", key, error);
            return false;
        }
        dictionary.AddRawString(key, value); // a key already held keeps its text
    }
    return true;
}

} // namespace startup
