#pragma once
// UTF-8 helpers. Every text in the game is UTF-8 in a std::string; these are the few operations
// that have to look at code points: encoding an escape, cleaning bytes that came from a file,
// counting characters for alignment and case mapping.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::text {

constexpr char32_t kReplacementChar = 0xFFFD;

// Appends cp as UTF-8. Surrogates (U+D800..U+DFFF) and values above U+10FFFF are not code points
// and are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes the code point that starts at text[pos] and advances pos past it. A malformed sequence
// (bad lead byte, missing continuation, overlong form, surrogate, above U+10FFFF) gives U+FFFD and
// advances pos past the longest prefix that could have started a valid sequence (at least one
// byte), so that each malformed run costs one replacement. pos must be below text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// True when text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// A copy of text in which every malformed sequence is replaced by U+FFFD (see DecodeUtf8);
// well-formed text comes back unchanged.
std::string SanitizeUtf8(std::string_view text);

// Number of code points; each malformed sequence counts as one.
size_t CountCodePoints(std::string_view text);

} // namespace engine::text
