// The composite formatter and the number formats, on any format text and value. Besides not
// crashing, every finite double and float must read back exactly from its "R" text, and the
// 15-digit text of a double must read back as a value that writes the same text again.
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/NumberParse.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace engine::text;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Culture::SetCurrent(Culture::EnGB());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    double d;
    std::memcpy(&d, data, sizeof d);
    float f;
    std::memcpy(&f, data, sizeof f);
    int64_t i;
    std::memcpy(&i, data, sizeof i);
    const std::string_view format(reinterpret_cast<const char*>(data + 8), size - 8);

    try {
        (void)Format(format, i, static_cast<int32_t>(i), static_cast<uint64_t>(i), static_cast<uint32_t>(i), d, f,
                     i < 0, "text", EnumValue{"Member", i});
    } catch (const FormatError&) {
    }
    // The same text as a number format of each kind of value.
    for (int kind = 0; kind < 3; ++kind) {
        std::string out;
        try {
            if (kind == 0) AppendNumber(out, d, format, Culture::Current());
            if (kind == 1) AppendNumber(out, f, format, Culture::Current());
            if (kind == 2) AppendNumber(out, i, format, Culture::Current());
        } catch (const FormatError&) {
        }
    }
    // Decimals as they come from ToCoins and the cent amounts: exact, shifted.
    {
        DecimalNumber n = DecimalNumber::FromInt64(i);
        n.ShiftDecimal(static_cast<int>(data[0] % 41) - 20);
        try {
            (void)FormatNumber(n, format);
        } catch (const FormatError&) {
        }
    }
    if (std::isfinite(d)) {
        const std::string text = Format("{0:R}", d);
        double back = 0;
        if (!TryParseDouble(text, back) || back != d) std::abort();
    }
    if (std::isfinite(f)) {
        const std::string text = Format("{0:R}", f);
        float back = 0;
        if (!TryParseFloat(text, back) || back != f) std::abort();
    }
    // Any 15-digit decimal survives the trip through a normal double; past the largest double
    // the cut text itself would not read.
    if (std::isnormal(d) && std::fabs(d) < 1e308) {
        const std::string text = Format("{0}", d);
        double back = 0;
        if (!TryParseDouble(text, back) || Format("{0}", back) != text) std::abort();
    }
    // The parsers on the same bytes.
    double pd;
    float pf;
    int32_t pi;
    int64_t pl;
    (void)TryParseDouble(format, pd);
    (void)TryParseFloat(format, pf);
    (void)TryParseInt32(format, pi);
    (void)TryParseInt64(format, pl);
    return 0;
}
