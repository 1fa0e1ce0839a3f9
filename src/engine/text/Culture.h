#pragma once
// The culture: how numbers are written and how letters change case. The game runs in one
// culture for the whole process, "en-GB", set by the launch procedure before anything formats
// (a comma groups thousands, a point marks the decimals, a hyphen-minus is the sign). Until
// then the invariant culture applies, which writes numbers the same way.
//
// Current() is read from any thread; SetCurrent is meant for the launch and for tests.
#include <string>
#include <string_view>

namespace engine::text {

struct Culture {
    std::string_view Name;
    std::string_view DecimalSeparator;
    std::string_view GroupSeparator;
    int GroupSize;
    std::string_view NegativeSign;
    std::string_view PositiveSign;
    std::string_view PercentSymbol;
    std::string_view NaNSymbol;
    std::string_view PositiveInfinitySymbol;
    std::string_view NegativeInfinitySymbol;
    // Decimals of "N" and "F" when the format gives none.
    int NumberDecimalDigits;
    // Decimals of "P" when the format gives none.
    int PercentDecimalDigits;
    // How "P" lays out a value: n is the grouped number, - the negative sign, % the percent
    // symbol; any other character stands for itself.
    std::string_view PercentPositivePattern;
    std::string_view PercentNegativePattern;

    static const Culture& Invariant();
    static const Culture& EnGB();
    // The culture of that name ("en-GB", or "" for the invariant one); nullptr when unknown.
    static const Culture* Find(std::string_view name);

    static const Culture& Current();
    // The culture is kept by reference: pass Invariant(), EnGB() or another that lives for the run.
    static void SetCurrent(const Culture& culture);
    // Makes the named culture current; false (and nothing changes) when the name is unknown.
    static bool SetCurrent(std::string_view name);

    // Letter case of a UTF-8 text: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
    // full-width Latin letters change; everything else (Chinese, digits, malformed bytes) is
    // copied as it stands.
    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
};

} // namespace engine::text
