#pragma once
// The JSON helper: object to JSON text and back, for everything that goes through the
// framework's JSON utility (saved data models, the version file, language files). Values are
// nlohmann's ordered_json so that members keep the order in which they were written.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace framework {

class IJsonHelper {
public:
    virtual ~IJsonHelper() = default;
    // Compact JSON text of the value.
    virtual std::string ToJson(const nlohmann::ordered_json& value) const = 0;
    // The value read from text; a null value when the text is empty, white space only or the
    // literal null. Reader errors (nlohmann::json::exception) reach the caller.
    virtual nlohmann::ordered_json ToObject(std::string_view text) const = 0;
};

// The framework's JSON utility: goes through the JSON helper the boot layer sets, or through
// the library's defaults (the same rules) when none is set. Main thread only.
class JsonUtility {
public:
    // The helper is not owned; nullptr goes back to the built-in reader and writer.
    static void SetJsonHelper(const IJsonHelper* helper);
    static const IJsonHelper* GetJsonHelper();

    static std::string ToJson(const nlohmann::ordered_json& value);
    // Null for empty text and the literal null; reader errors (nlohmann::json::exception) are thrown.
    static nlohmann::ordered_json ToObject(std::string_view text);
};

} // namespace framework
