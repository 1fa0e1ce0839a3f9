/*
 * Both conversions look at one process-wide helper pointer on each call, so setting or removing a
 * helper takes effect from the next call.
 */
#include "framework/helpers/IJsonHelper.h"

namespace framework {
namespace {
const IJsonHelper* g_JsonHelper = nullptr;
} // namespace

void JsonUtility::SetJsonHelper(const IJsonHelper* helper) {
    g_JsonHelper = helper;
}
const IJsonHelper* JsonUtility::GetJsonHelper() {
    return g_JsonHelper;
}

std::string JsonUtility::ToJson(const nlohmann::ordered_json& value) {
    return g_JsonHelper ? g_JsonHelper->ToJson(value) : value.dump();
}

nlohmann::ordered_json JsonUtility::ToObject(std::string_view text) {
    if (g_JsonHelper) return g_JsonHelper->ToObject(text);
    // The library's parser throws on blank text, so that case returns first, as a null value.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return nullptr;
    return nlohmann::ordered_json::parse(text);
}

} // namespace framework
