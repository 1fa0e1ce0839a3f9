/*
 * Computes the scale factor of a canvas from the scaler's settings and the screen size, and has
 * the canvas on the same object lay itself out again when a setting changes. The setters store a
 * limited value and then go through Apply, so a change shows at once. Loading applies the same
 * limits but triggers no layout itself.
 */
#include "engine/ui/CanvasScaler.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
    if (m_Mode == ScaleMode::ConstantPixelSize) return m_ConstantScale;
    // Raising the size to 1 keeps the logarithm finite for a zero-sized screen. With the reference
    // 800x600 and match 0.5, a 1600x2400 screen gives logs 1 and 2, blended to 1.5, so the factor
    // is about 2.83.
    float logW = std::log2(std::max(1, w) / m_ReferenceResolution.x);
    float logH = std::log2(std::max(1, h) / m_ReferenceResolution.y);
    return std::exp2(math::Lerp(logW, logH, m_Match));
}

float CanvasScaler::ScaleFactor() const {
    return ComputeScaleFactor(Screen::Width(), Screen::Height());
}

void CanvasScaler::Apply() {
    // A scaler that is off must not disturb the canvas; its new settings take effect through
    // OnEnable.
    if (!IsActiveAndEnabled()) return;
    if (auto* canvas = GetComponent<Canvas>()) canvas->RefreshLayout(Screen::Width(), Screen::Height());
}

void CanvasScaler::SetUiScaleMode(ScaleMode mode) {
    m_Mode = mode;
    Apply();
}
void CanvasScaler::SetReferenceResolution(Vector2 r) {
    m_ReferenceResolution = {std::max(1.f, r.x), std::max(1.f, r.y)};
    Apply();
}
void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_Match = math::Clamp01(match);
    Apply();
}
void CanvasScaler::SetScaleFactor(float factor) {
    m_ConstantScale = std::max(factor, 1e-4f);
    Apply();
}

void CanvasScaler::OnEnable() {
    Apply();
}

void CanvasScaler::OnDisable() {
    // Back to the canvas's own factor.
    if (auto* canvas = GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled())
        canvas->RefreshLayout(Screen::Width(), Screen::Height());
}

void CanvasScaler::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    // Any string other than ScaleWithScreenSize selects the constant mode, while a missing or
    // non-string value keeps the current one.
    if (auto it = d.find("uiScaleMode"); it != d.end() && it->is_string())
        m_Mode = it->get<std::string>() == "ScaleWithScreenSize" ? ScaleMode::ScaleWithScreenSize
                                                                 : ScaleMode::ConstantPixelSize;
    if (auto it = d.find("referenceResolution"); it != d.end()) {
        Vector2 r = ReadVector2(*it, m_ReferenceResolution);
        m_ReferenceResolution = {std::max(1.f, r.x), std::max(1.f, r.y)};
    }
    m_Match = math::Clamp01(d.value("matchWidthOrHeight", m_Match));
    m_ConstantScale = std::max(1e-4f, d.value("scaleFactor", m_ConstantScale));
    m_ReferencePixelsPerUnit = d.value("referencePixelsPerUnit", m_ReferencePixelsPerUnit);
}

} // namespace engine
