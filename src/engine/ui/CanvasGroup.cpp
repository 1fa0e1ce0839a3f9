/*
 * Answers whether the canvas groups on an object and above it permit interaction or raycasts, and
 * tells the Selectables below a group when that answer may have changed. Both questions share one
 * upward walk and differ only in the flag tested. Switching a group on or off, or changing a
 * setting that affects interaction, sends a notification down the subtree, while a new alpha is
 * just stored.
 */
#include "engine/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/ui/Selectable.h"

namespace engine {

void CanvasGroup::SetAlpha(float alpha) {
    m_Alpha = math::Clamp01(alpha);
}

void CanvasGroup::SetInteractable(bool v) {
    if (m_Interactable == v) return;
    m_Interactable = v;
    NotifySelectables();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (m_IgnoreParentGroups == v) return;
    m_IgnoreParentGroups = v;
    NotifySelectables();
}

void CanvasGroup::OnEnable() {
    NotifySelectables();
}
void CanvasGroup::OnDisable() {
    NotifySelectables();
}

void CanvasGroup::NotifySelectables() {
    GameObject* go = GetGameObject();
    if (!go || !go->ActiveInHierarchy()) return;
    for (Selectable* s : go->GetComponentsInChildren<Selectable>()) s->OnCanvasGroupChanged();
}

// Climbs from the object towards the root and returns false at the first enabled group that
// refuses. A null object, or a chain without groups, gives true.
template <class F> static bool WalkGroups(const GameObject* object, F&& allows) {
    for (const GameObject* g = object; g; g = g->GetParent()) {
        bool stop = false;
        for (auto& c : g->Components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->IsEnabled()) continue;
            if (!allows(*group)) return false;
            // The ignoring group has already been asked itself, and the climb ends only after the
            // remaining components of its object, so other groups beside it still count.
            if (group->GetIgnoreParentGroups()) stop = true;
        }
        if (stop) break;
    }
    return true;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    return WalkGroups(object, [](const CanvasGroup& g) { return g.GetInteractable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    return WalkGroups(object, [](const CanvasGroup& g) { return g.GetBlocksRaycasts(); });
}

void CanvasGroup::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    m_Alpha = math::Clamp01(d.value("alpha", m_Alpha));
    m_Interactable = d.value("interactable", m_Interactable);
    m_BlocksRaycasts = d.value("blocksRaycasts", m_BlocksRaycasts);
    m_IgnoreParentGroups = d.value("ignoreParentGroups", m_IgnoreParentGroups);
}

} // namespace engine
