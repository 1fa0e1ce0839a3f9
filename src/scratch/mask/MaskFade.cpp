#include "scratch/mask/MaskFade.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/MaskBuffer.h"

namespace scratch {

namespace {
constexpr float kFadingAbove = 0.01f;
uint8_t ToByte(float a) {
    return engine::Color32::FromColor({0, 0, 0, a}).a;
}
} // namespace

MaskFade::MaskFade(MaskBuffer& mask) : m_Mask(mask) {
    for (int k = 0; k < 256; ++k) {
        m_State[static_cast<size_t>(k)] = static_cast<float>(k) / 255.f;
        m_Shown[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
    }
    // Only pixels above 0.01 ever change; the rest are stored as 0 and skipped, and the area
    // shrinks to the box of the ones that fade (after a wash by hand, a few scattered specks).
    const engine::RectInt content = mask.Content();
    const engine::Color32* px = mask.Pixels();
    int x0 = INT_MAX, x1 = INT_MIN, y0 = INT_MAX, y1 = INT_MIN;
    for (int y = content.y; y < content.y + content.height; ++y)
        for (int x = content.x; x < content.x + content.width; ++x)
            if (px[static_cast<size_t>(y) * mask.Width() + x].a >= kFadingAlpha) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return;
    m_Area = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    m_Start.resize(static_cast<size_t>(m_Area.width) * static_cast<size_t>(m_Area.height));
    size_t i = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++i) {
            uint8_t a = px[static_cast<size_t>(y) * mask.Width() + x].a;
            m_Start[i] = a >= kFadingAlpha ? a : 0;
        }
}

void MaskFade::Apply(float factor) {
    std::array<uint8_t, 256> next{};
    for (size_t k = 0; k < 256; ++k) {
        if (m_State[k] > kFadingAbove) m_State[k] *= factor;
        next[k] = ToByte(m_State[k]);
    }
    if (m_Area.Empty()) return;
    engine::Color32* px = m_Mask.MutablePixels();
    const int w = m_Area.width;
    for (int y = 0; y < m_Area.height; ++y) {
        uint8_t* start = m_Start.data() + static_cast<size_t>(y) * w;
        engine::Color32* row = px + static_cast<size_t>(m_Area.y + y) * m_Mask.Width() + m_Area.x;
        for (int x = 0; x < w;) {
            // Eight pixels that don't fade at a time.
            if (x + 8 <= w) {
                uint64_t group;
                std::memcpy(&group, start + x, 8);
                if (group == 0) {
                    x += 8;
                    continue;
                }
            }
            uint8_t s = start[x];
            if (s != 0) {
                uint8_t& a = row[x].a;
                if (a == m_Shown[s]) {
                    a = next[s];
                } else {
                    // Changed behind the fade's back (a late stamp cleared it): follow the rule
                    // from what it holds now, and never take it for a start value again.
                    float f = static_cast<float>(a) / 255.f;
                    if (f > kFadingAbove) a = ToByte(f * factor);
                    start[x] = 0;
                }
            }
            ++x;
        }
    }
    m_Shown = next;
    m_Mask.MarkDirty(m_Area);
}

} // namespace scratch
