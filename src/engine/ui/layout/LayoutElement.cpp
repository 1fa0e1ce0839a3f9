/*
 * Answers the size queries made during a rebuild and loads the per-object overrides. Each
 * LayoutUtility query walks the components of the rectangle's object through one template,
 * Property, which settles competing values by priority. Nothing is cached here, so a result
 * reflects the components as they stand at the call. IsIgnored is a separate test, by which groups
 * drop a child before its sizes matter.
 */
#include "engine/ui/layout/LayoutElement.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// One enabled element with the flag set is enough, even when others on the same object leave it
// unset.
bool LayoutElement::IsIgnored(const GameObject& go) {
    for (auto* e : go.GetComponents<LayoutElement>())
        if (e->IsEnabled() && e->m_IgnoreLayout) return true;
    return false;
}

// A missing key keeps the present value, while a value of the wrong type makes value() throw.
void LayoutElement::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    m_IgnoreLayout = d.value("ignoreLayout", m_IgnoreLayout);
    m_MinWidth = d.value("minWidth", m_MinWidth);
    m_MinHeight = d.value("minHeight", m_MinHeight);
    m_PreferredWidth = d.value("preferredWidth", m_PreferredWidth);
    m_PreferredHeight = d.value("preferredHeight", m_PreferredHeight);
    m_FlexibleWidth = d.value("flexibleWidth", m_FlexibleWidth);
    m_FlexibleHeight = d.value("flexibleHeight", m_FlexibleHeight);
    m_LayoutPriority = d.value("layoutPriority", m_LayoutPriority);
}

namespace {
template <class Get> float Property(const RectTransform* rect, Get get) {
    if (!rect || !rect->GetGameObject()) return 0.f;
    float best = 0.f;
    int bestPriority = INT32_MIN;
    for (auto& c : rect->GetGameObject()->Components()) {
        auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (!e) continue;
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->IsEnabled()) continue;
        float v = get(*e);
        // Skipped before its priority counts, so an element that gives no value can't hide a lower
        // one: -1 at priority 1 and 40 at priority 0 give 40.
        if (v < 0) continue;
        int p = e->LayoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority) {
            best = std::max(best, v);
        }
    }
    return best;
}
} // namespace

float LayoutUtility::GetMinSize(const RectTransform* r, int axis) {
    return axis == 0 ? Property(r, [](const ILayoutElement& e) { return e.MinWidth(); })
                     : Property(r, [](const ILayoutElement& e) { return e.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* r, int axis) {
    float pref = axis == 0 ? Property(r, [](const ILayoutElement& e) { return e.PreferredWidth(); })
                           : Property(r, [](const ILayoutElement& e) { return e.PreferredHeight(); });
    // The two sizes may come from different components, so a minimum of 50 with a preferred size
    // of 30 gives 50.
    return std::max(GetMinSize(r, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform* r, int axis) {
    return axis == 0 ? Property(r, [](const ILayoutElement& e) { return e.FlexibleWidth(); })
                     : Property(r, [](const ILayoutElement& e) { return e.FlexibleHeight(); });
}

} // namespace engine
