/*
 * Turns stored name and value pairs into the bytes of a POST body: AddField keeps the raw text and
 * Encode escapes it afresh, so repeated calls give the same bytes.
 */
#include "framework/webrequest/WebForm.h"

namespace framework {

namespace {
void Append(std::vector<uint8_t>& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '*';
        if (plain) {
            out.push_back(c);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            // High half first: '&' is 0x26 and becomes %26. c must be unsigned, since a negative
            // char would index outside kHex.
            out.push_back(static_cast<uint8_t>(kHex[c >> 4]));
            out.push_back(static_cast<uint8_t>(kHex[c & 15]));
        }
    }
}
} // namespace

WebForm& WebForm::AddField(std::string_view name, std::string_view value) {
    m_Fields.emplace_back(std::string(name), std::string(value));
    return *this;
}

WebForm& WebForm::AddField(std::string_view name, int value) {
    return AddField(name, std::to_string(value));
}

std::vector<uint8_t> WebForm::Encode() const {
    std::vector<uint8_t> out;
    for (const auto& [name, value] : m_Fields) {
        // Each field writes at least its '=', so out is empty only before the first one, even when
        // that name is empty.
        if (!out.empty()) out.push_back('&');
        Append(out, name);
        out.push_back('=');
        Append(out, value);
    }
    return out;
}

} // namespace framework
