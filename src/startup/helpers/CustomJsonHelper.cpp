/*
 * Reads and writes JSON text through nlohmann's parser and dumper.
 */
#include "startup/helpers/CustomJsonHelper.h"

namespace startup {

std::string CustomJsonHelper::ToJson(const nlohmann::ordered_json& value) const {
    return value.dump();
}

nlohmann::ordered_json CustomJsonHelper::ToObject(std::string_view text) const {
    // parse would throw on blank text, so it becomes JSON null first.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
    return nlohmann::ordered_json::parse(text);
}

} // namespace startup
