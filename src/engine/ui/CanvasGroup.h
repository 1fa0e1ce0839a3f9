#pragma once
// Settings for a whole subtree of UI: its alpha multiplies into every graphic below (groups
// nest by multiplying), interactable false makes every Selectable below non-interactable, and
// blocksRaycasts false lets the pointer pass through every graphic below. A group with
// ignoreParentGroups stops the groups above it from having any effect below it.
// A disabled group has no effect.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;
    Kind UIKind() const override { return Kind::CanvasGroup; }

    float GetAlpha() const { return m_Alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool v);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    // Whether the groups on the object and above let a Selectable there be interacted with.
    static bool AllowsInteraction(const GameObject* object);
    // Whether the groups on the object and above let raycasts hit graphics there.
    static bool AllowsRaycasts(const GameObject* object);

    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    void NotifySelectables();
    float m_Alpha = 1.f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace engine
