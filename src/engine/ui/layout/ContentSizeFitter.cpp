/*
 * Fits a rectangle to its own reported sizes by polling. LateUpdate compares the wanted sizes with
 * the last ones applied and, on a difference, forces a rebuild from the layout root; Fit, called
 * through the SetLayout methods, then applies and records the size for each axis.
 */
#include "engine/ui/layout/ContentSizeFitter.h"

#include <nlohmann/json.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutGroup.h"

namespace engine {

namespace {
float Wanted(const RectTransform* rt, ContentSizeFitter::FitMode mode, int axis) {
    return mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                       : LayoutUtility::GetPreferredSize(rt, axis);
}
// On a non-string or an unknown name, out keeps its value, so the current mode stays.
bool ReadFit(const nlohmann::json& j, ContentSizeFitter::FitMode& out) {
    if (!j.is_string()) return false;
    auto s = j.get<std::string>();
    if (s == "Unconstrained")
        out = ContentSizeFitter::FitMode::Unconstrained;
    else if (s == "MinSize")
        out = ContentSizeFitter::FitMode::MinSize;
    else if (s == "PreferredSize")
        out = ContentSizeFitter::FitMode::PreferredSize;
    else
        return false;
    return true;
}
} // namespace

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rt = GetRectTransform();
    FitMode mode = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = Wanted(rt, mode, axis);
    // Recorded so that LateUpdate can tell whether the wanted size has moved since.
    m_Last[axis] = size;
    m_Fitted = true;
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::LateUpdate() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    // OnEnable clears m_Fitted, which forces a rebuild here unless Fit has already run since.
    bool changed = !m_Fitted;
    if (m_HorizontalFit != FitMode::Unconstrained && Wanted(rt, m_HorizontalFit, 0) != m_Last.x) changed = true;
    if (m_VerticalFit != FitMode::Unconstrained && Wanted(rt, m_VerticalFit, 1) != m_Last.y) changed = true;
    if (changed) LayoutRebuilder::ForceRebuildLayoutImmediate(LayoutRebuilder::LayoutRoot(rt));
    // Set here too because Fit returns early on unconstrained axes; with both unconstrained, the
    // rebuild would otherwise repeat every frame.
    m_Fitted = true;
}

void ContentSizeFitter::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    if (auto it = d.find("horizontalFit"); it != d.end()) ReadFit(*it, m_HorizontalFit);
    if (auto it = d.find("verticalFit"); it != d.end()) ReadFit(*it, m_VerticalFit);
}

} // namespace engine
