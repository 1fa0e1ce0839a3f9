#pragma once
// The finish fade of a mask: frame after frame every pixel whose alpha is above 0.01 gets its
// alpha multiplied by that frame's factor; the factor compounds, and a pixel that has reached
// 0.01 or less is left alone from then on.
//
// The fade is exact although the mask holds bytes: a pixel's float alpha during the fade only
// depends on the byte it had when the fade began, so the fade keeps those start bytes and, for
// each of the 256 start values, the float the rule gives; it writes the float's byte. A pixel
// that someone else changed meanwhile (a late stamp cleared it) is not brought back: it goes
// on fading from what it now holds. Pixels at 0.01 or less when the fade begins are never
// visited, so a frame costs about what is left to fade.
//
// The mask must outlive the fade (the form that owns both holds them).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace scratch {

class MaskBuffer;

class MaskFade {
public:
    // Takes the start alphas of the mask's content box.
    explicit MaskFade(MaskBuffer& mask);

    // One frame of the fade with factor f in [0, 1]; marks the box of the fading pixels dirty
    // (the caller uploads).
    void Apply(float factor);
    // The float alpha that a pixel which began the fade at this byte now has.
    float AlphaOf(uint8_t startByte) const { return m_State[startByte]; }

private:
    MaskBuffer& m_Mask;
    engine::RectInt m_Area;
    std::vector<uint8_t> m_Start;
    std::array<float, 256> m_State{};
    std::array<uint8_t, 256> m_Shown{};
};

} // namespace scratch
