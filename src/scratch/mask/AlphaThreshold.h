#pragma once
// Mask alphas are kept as bytes. Every rule of the scratch games reads an alpha as the float
// byte / 255 and compares it with a threshold ("alpha above 0.1" is still covered, "above 0.01"
// still fades). For bytes that comparison is a comparison with the smallest byte that passes,
// so the byte buffer answers every such question exactly as a float buffer would.
#include <cstdint>

namespace scratch {

// The smallest byte b with b / 255 > threshold (as floats); 256 when no byte passes.
constexpr int AlphaByteAbove(float threshold) {
    for (int b = 0; b < 256; ++b)
        if (static_cast<float>(b) / 255.f > threshold) return b;
    return 256;
}

// A mask pixel is still covered (dirt, a card's cover) while its alpha is above 0.1.
inline constexpr int kCoveredAlpha = AlphaByteAbove(0.1f);
// A fading pixel keeps fading while its alpha is above 0.01.
inline constexpr int kFadingAlpha = AlphaByteAbove(0.01f);

static_assert(kCoveredAlpha == 26 && kFadingAlpha == 3);

} // namespace scratch
