/*
 * Turns the server's version text into checked fields and answers the two version questions of the
 * resource step. Parse reads everything into a local object and hands it over only when each
 * member has passed, so a caller sees a complete result or none. IsNewer compares versions as
 * numbers through ParseVersion, while IsApplicable compares them as text.
 */
#include "startup/procedures/VersionInfo.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

#include "engine/text/Ascii.h"
#include "engine/text/JsonDepth.h"
#include "framework/helpers/IJsonHelper.h"

namespace startup {

VersionInfo::ParseResult VersionInfo::Parse(std::string_view text, VersionInfo& out, std::string* error) {
    auto invalid = [error](std::string why) {
        if (error) *error = std::move(why);
        return ParseResult::Invalid;
    };
    // Size and depth are checked on the raw text, before a document is built from it.
    if (text.size() > kMaxBytes) return invalid("the file is larger than " + std::to_string(kMaxBytes) + " bytes");
    if (engine::text::JsonNestedDeeperThan(text, kMaxDepth)) return invalid("the file is nested too deeply");
    nlohmann::ordered_json doc;
    try {
        doc = framework::JsonUtility::ToObject(text);
    } catch (const std::exception& e) {
        return invalid(std::string("not valid JSON: ") + e.what());
    }
    // Has to come before the object test, which would otherwise report null as an invalid file.
    if (doc.is_null()) return ParseResult::NoObject;
    if (!doc.is_object()) return invalid("the file holds a " + std::string(doc.type_name()) + ", not an object");

    VersionInfo v;
    std::string why;
    // The three readers share one contract: an absent or null member is fine and leaves the
    // default, a wrong one fills why and returns false.
    auto readInt = [&](const char* key, int32_t& field) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return true;
        if (!it->is_number_integer()) {
            why = std::string(key) + " is not a whole number";
            return false;
        }
        // The library keeps integers as signed or unsigned, and each is tested in its own type.
        // Read as signed, 18446744073709551615 would turn into -1 and pass.
        bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)
                                             : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
        if (!fits) {
            why = std::string(key) + " is out of the 32-bit range";
            return false;
        }
        field = static_cast<int32_t>(it->get<int64_t>());
        return true;
    };
    auto readText = [&](const char* key, std::string& field, bool* present = nullptr) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return true;
        if (!it->is_string()) {
            why = std::string(key) + " is not a text";
            return false;
        }
        field = it->get<std::string>();
        // Set for any text, even an empty one, so it tells a given member from an absent one.
        if (present) *present = true;
        return true;
    };
    auto readBool = [&](const char* key, bool& field) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return true;
        if (!it->is_boolean()) {
            why = std::string(key) + " is not true or false";
            return false;
        }
        field = it->get<bool>();
        return true;
    };
    // The chain stops at the first bad member, so why names that one.
    bool ok = readInt("InternalResourceVersion", v.InternalResourceVersion) &&
              readInt("VersionListLength", v.VersionListLength) &&
              readInt("VersionListHashCode", v.VersionListHashCode) &&
              readInt("VersionListCompressedLength", v.VersionListCompressedLength) &&
              readInt("VersionListCompressedHashCode", v.VersionListCompressedHashCode) &&
              readText("ApplicableGameVersion", v.ApplicableGameVersion) &&
              readText("UpdatePrefixUri", v.UpdatePrefixUri, &v.HasUpdatePrefixUri) &&
              readText("LastAppVersion", v.LastAppVersion) && readBool("ForceUpdateApp", v.ForceUpdateApp) &&
              readText("AppUpdateUrl", v.AppUpdateUrl) && readText("AppUpdateDesc", v.AppUpdateDesc);
    if (!ok) return invalid(why);
    out = std::move(v);
    return ParseResult::Ok;
}

std::optional<std::vector<int>> VersionInfo::ParseVersion(std::string_view text) {
    std::vector<int> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        int value = 0;
        // An empty part comes from "", "1..2" or a trailing dot. The sign test is needed because
        // from_chars accepts a minus, and IsNewer relies on parts being 0 or more.
        if (part.empty() || part.front() == '+' || part.front() == '-') return std::nullopt;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Requiring the end of the part refuses "1x", where from_chars would stop at the x; a
        // number too large for int fails through ec.
        if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
        if (parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    return parts;
}

std::optional<bool> VersionInfo::IsNewer(std::string_view candidate, std::string_view current) {
    auto a = ParseVersion(candidate);
    auto b = ParseVersion(current);
    if (!a || !b) return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        // -1 lies below any parsed part: for 1.2.0 against 1.2 the third round compares 0 with -1
        // and gives true.
        int x = i < a->size() ? (*a)[i] : -1;
        int y = i < b->size() ? (*b)[i] : -1;
        if (x != y) return x > y;
    }
    return false;
}

bool VersionInfo::IsApplicable(std::string_view applicable, std::string_view appVersion) {
    if (applicable.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t bar = applicable.find('|', start);
        std::string_view entry =
            applicable.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        // Only the entry is trimmed, and the match is textual, so "1.0" doesn't fit "1.0.0". In
        // "1.0.0| 1.0.1 " the search for "1.0.1" fails at the first entry, restarts at index 6 and
        // matches.
        if (engine::text::TrimAscii(entry) == appVersion) return true;
        if (bar == std::string_view::npos) return false;
        start = bar + 1;
    }
}

} // namespace startup
