#pragma once
// The version file "version.json" of the update server: one JSON object with eleven members,
// in any order. An absent member (or one that is null) leaves its field at the default (0, "",
// false); unknown members are ignored.
//
//   InternalResourceVersion, VersionListLength, VersionListHashCode,
//   VersionListCompressedLength, VersionListCompressedHashCode      whole numbers (32-bit)
//   ApplicableGameVersion   app versions the resources fit, split by '|' ("1.0.0| 1.0.1 ")
//   UpdatePrefixUri         base address of the version list and the resource files
//   LastAppVersion          the newest app version, 2 to 4 dotted whole numbers ("1.2.3")
//   ForceUpdateApp          true: an older app may not be used
//   AppUpdateUrl            the address that updates the app
//   AppUpdateDesc           the text of the app-update dialog
//
// The file comes from the network, so Parse never throws: it tells a text that holds no object
// at all (empty, white space, the literal null) from one that is not a valid version file
// (not JSON, another kind of value than an object, a member of the wrong type or out of the
// 32-bit range, more than kMaxBytes, nested deeper than kMaxDepth).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace startup {

class VersionInfo {
public:
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr int kMaxDepth = 16;

    enum class ParseResult { Ok, NoObject, Invalid };

    int32_t InternalResourceVersion = 0;
    int32_t VersionListLength = 0;
    int32_t VersionListHashCode = 0;
    int32_t VersionListCompressedLength = 0;
    int32_t VersionListCompressedHashCode = 0;
    std::string ApplicableGameVersion;
    std::string UpdatePrefixUri;
    std::string LastAppVersion;
    bool ForceUpdateApp = false;
    std::string AppUpdateUrl;
    std::string AppUpdateDesc;
    // Whether UpdatePrefixUri was in the file (an absent one keeps the current prefix).
    bool HasUpdatePrefixUri = false;

    // Ok with out filled; otherwise out is untouched and error says why (for Invalid).
    static ParseResult Parse(std::string_view text, VersionInfo& out, std::string* error = nullptr);

    // The parts of a version text of 2 to 4 dotted whole numbers ("1.10" -> {1, 10}); nothing
    // for anything else ("1.x", "", "1..2", " 1.2").
    static std::optional<std::vector<int>> ParseVersion(std::string_view text);
    // Part by part; a part one side lacks counts below 0, so 1.2.0 is newer than 1.2 and 1.10
    // newer than 1.9. Nothing when either text is not a version.
    static std::optional<bool> IsNewer(std::string_view candidate, std::string_view current);
    // True when one '|'-separated entry of applicable, trimmed of blanks, equals appVersion
    // exactly. An empty (absent) text fits no version.
    static bool IsApplicable(std::string_view applicable, std::string_view appVersion);
};

} // namespace startup
