#pragma once
// The game's localization helper: the framework's default one (binary form, choice of form by
// asset name) plus the text form of a language file.
//
// Text form: UTF-8 holding one JSON object; each member name is a key, each member value a JSON
// string with the text. Nesting, arrays and other values are not part of the format and fail
// the file. After JSON decoding each text is unescaped once more (Unescape below), so a line
// break may be written as the JSON escape or as a backslash and n. Entries are added in file
// order; a key the dictionary already holds keeps its text and the new one is dropped silently
// (so within one file the first of two equal keys wins, as it does across files). An empty key
// or a bad escape ends the parse with an error; entries added before it stay. A file that is not
// valid JSON adds nothing.
#include "framework/localization/DefaultLocalizationHelper.h"

namespace startup {

class JsonLocalizationHelper : public framework::DefaultLocalizationHelper {
public:
    using framework::DefaultLocalizationHelper::ParseData;
    bool ParseData(framework::LocalizationManager& dictionary, std::string_view text, std::string& error) override;

    // One more unescaping of a text, after a backslash:
    //   1 to 3 octal digits       the character of that code, cut to 8 bits
    //   a b e f n r t v           bell, backspace, escape, form feed, line feed, carriage return,
    //                             tab, vertical tab
    //   x and 2 hex digits, u and 4 hex digits   the character of that code (a \u pair of
    //                             surrogates makes one character, a lone one U+FFFD); fewer digits
    //                             are an error
    //   c and a letter or one of @ [ \ ] ^ _    the control character (upper case code - 64);
    //                             anything else after c is an error
    //   any other letter or word character (8, 9, _, Chinese, ...)   an error
    //   any other character       that character
    //   nothing                   nothing (a trailing backslash is dropped)
    // False with error set on an error; out then holds the text up to the fault.
    static bool Unescape(std::string_view in, std::string& out, std::string& error);
};

} // namespace startup
