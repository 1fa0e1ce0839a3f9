#pragma once
// Form fields for a web request's POST: name and value pairs, sent as
// "application/x-www-form-urlencoded" in the order they were added (a name may repeat).
// Encode() percent-encodes both parts as UTF-8 bytes: letters, digits and "-._*" stay, a space
// becomes '+', every other byte becomes %XX, so a Chinese value or an '&' inside a value never
// changes where a field ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework {

class WebForm {
public:
    static constexpr std::string_view kContentType = "application/x-www-form-urlencoded";

    WebForm& AddField(std::string_view name, std::string_view value);
    WebForm& AddField(std::string_view name, int value);

    const std::vector<std::pair<std::string, std::string>>& Fields() const { return m_Fields; }
    bool Empty() const { return m_Fields.empty(); }

    // "name=value&name2=value2", encoded as above.
    std::vector<uint8_t> Encode() const;

private:
    std::vector<std::pair<std::string, std::string>> m_Fields;
};

} // namespace framework
