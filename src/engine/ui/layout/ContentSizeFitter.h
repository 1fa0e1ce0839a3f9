#pragma once
// Sizes its own rectangle to the minimum or preferred size its object's layout elements
// report (a layout group's totals, a LayoutElement's values), per axis. It re-fits when those
// sizes change, at the end of the frame's late update.
//
// Prefab fields: "horizontalFit", "verticalFit": "Unconstrained", "MinSize" or "PreferredSize".
#include "engine/math/Math.h"
#include "engine/ui/layout/LayoutElement.h"

namespace engine {

class ContentSizeFitter : public UIBehaviour, public ILayoutController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() = default;
    ContentSizeFitter(const ContentSizeFitter&) = default;

    FitMode GetHorizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode m) { m_HorizontalFit = m; }
    FitMode GetVerticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode m) { m_VerticalFit = m; }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool ControlsSelf() const override { return true; }

    void OnEnable() override { m_Fitted = false; }
    void LateUpdate() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    void Fit(int axis);
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    Vector2 m_Last{-1, -1};
    bool m_Fitted = false;
};

} // namespace engine
