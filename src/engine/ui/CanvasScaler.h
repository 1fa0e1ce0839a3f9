#pragma once
// Sets the scale factor of the root canvas on its object.
//  - ConstantPixelSize: a fixed factor (SetScaleFactor).
//  - ScaleWithScreenSize: the screen compared with a reference resolution. Width and height
//    ratios are blended on a log scale by matchWidthOrHeight (0 = follow the width,
//    1 = follow the height): factor = 2^lerp(log2(w / refW), log2(h / refH), match).
//    So at match 0.5 a screen twice as wide and equally high scales by sqrt(2).
#include "engine/math/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public UIBehaviour {
public:
    CanvasScaler() = default;
    CanvasScaler(const CanvasScaler&) = default;

    ScaleMode GetUiScaleMode() const { return m_Mode; }
    void SetUiScaleMode(ScaleMode mode);
    Vector2 GetReferenceResolution() const { return m_ReferenceResolution; }
    // Components below 1 are raised to 1.
    void SetReferenceResolution(Vector2 resolution);
    float GetMatchWidthOrHeight() const { return m_Match; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);
    // The constant factor of ConstantPixelSize (values below 0.0001 are raised to it).
    void SetScaleFactor(float factor);
    float GetReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixels) { m_ReferencePixelsPerUnit = pixels; }

    // The factor for the current screen, and for a given screen size.
    float ScaleFactor() const;
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    void Apply();
    ScaleMode m_Mode = ScaleMode::ConstantPixelSize;
    Vector2 m_ReferenceResolution{800, 600};
    float m_Match = 0.f;
    float m_ConstantScale = 1.f;
    float m_ReferencePixelsPerUnit = 100.f;
};

} // namespace engine
