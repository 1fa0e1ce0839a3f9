/*
 * Tracks whether a control is pressed or disabled and pushes the matching colour to its target
 * graphic. Setters, pointer handlers and enable/disable hooks change the state first, then call
 * RefreshVisual, which works the tint out afresh. A press sets two flags: m_PointerDown drives the
 * look until release, while m_PressArmed outlives the release so that ConsumePress can spend it
 * once. Loading and cloning just fill fields; the tint follows in OnEnable.
 */
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
    m_Interactable = v;
    // Tests the combined state, so a blocking canvas group also drops the press. Switching back on
    // with the button still held gives Normal, not Pressed.
    if (!IsInteractable()) ResetPress();
    RefreshVisual();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::AllowsInteraction(GetGameObject());
}

Selectable::SelectionState Selectable::CurrentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return m_PointerDown ? SelectionState::Pressed : SelectionState::Normal;
}

void Selectable::SetTransition(Transition t) {
    m_Transition = t;
    // RefreshVisual returns at once for None, so without this the graphic would keep its last
    // tint.
    if (t == Transition::None)
        if (Graphic* g = m_TargetGraphic.Get()) g->SetTint(Color::White());
    RefreshVisual();
}

void Selectable::SetColors(const ColorBlock& c) {
    m_Colors = c;
    RefreshVisual();
}

Graphic* Selectable::GetTargetGraphic() const {
    return m_TargetGraphic.Get();
}

void Selectable::SetTargetGraphic(Graphic* g) {
    // Later refreshes no longer reach the old graphic, which would otherwise stay in, say, the
    // pressed colour.
    if (Graphic* old = m_TargetGraphic.Get(); old && old != g) old->SetTint(Color::White());
    m_TargetGraphic = g;
    RefreshVisual();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    // A refused press clears both flags instead of leaving them, so an earlier armed press can't
    // survive it.
    bool ok = IsActiveAndEnabled() && IsInteractable();
    m_PointerDown = ok;
    m_PressArmed = ok;
    RefreshVisual();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    // m_PressArmed stays set, so a click handled after the release can still consume it.
    m_PointerDown = false;
    RefreshVisual();
}

bool Selectable::ConsumePress() {
    bool ok = m_PressArmed && IsActiveAndEnabled() && IsInteractable();
    // Disarms even when the check fails: a second call returns false until a new press.
    m_PressArmed = false;
    return ok;
}

void Selectable::ResetPress() {
    m_PointerDown = false;
    m_PressArmed = false;
}

void Selectable::OnCanvasGroupChanged() {
    // Awake fills in the default graphic; before that there may be nothing to tint.
    if (!IsAwake()) return;
    if (!IsInteractable()) ResetPress();
    RefreshVisual();
}

void Selectable::RefreshVisual() {
    if (m_Transition != Transition::ColorTint) return;
    Graphic* g = m_TargetGraphic.Get();
    if (!g) return;
    // An inactive or disabled component shows normalColor; disabledColor is for an active one that
    // isn't interactable.
    Color c = m_Colors.normalColor;
    if (IsActiveAndEnabled()) {
        switch (CurrentState()) {
        case SelectionState::Normal:
            c = m_Colors.normalColor;
            break;
        case SelectionState::Pressed:
            c = m_Colors.pressedColor;
            break;
        case SelectionState::Disabled:
            c = m_Colors.disabledColor;
            break;
        }
    }
    g->SetTint(c * m_Colors.colorMultiplier);
}

void Selectable::Awake() {
    // A graphic already set by data or a setter wins over the one on this object.
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ResetPress(); // a copy of a pressed control starts released
    RefreshVisual();
}

void Selectable::OnDisable() {
    ResetPress();
    RefreshVisual();
}

void Selectable::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    DeserializeEnabled(d);
    m_Interactable = d.value("interactable", m_Interactable);
    // A string other than "None" selects ColorTint; a missing or non-string entry keeps the
    // current setting.
    if (auto it = d.find("transition"); it != d.end() && it->is_string())
        m_Transition = it->get<std::string>() == "None" ? Transition::None : Transition::ColorTint;
    if (auto it = d.find("targetGraphic"); it != d.end()) m_TargetGraphic = ctx.ResolveComponent<Graphic>(*it);
    if (auto it = d.find("colors"); it != d.end() && it->is_object()) {
        const auto& c = *it;
        if (c.contains("normalColor")) m_Colors.normalColor = ReadColor(c["normalColor"], m_Colors.normalColor);
        if (c.contains("highlightedColor"))
            m_Colors.highlightedColor = ReadColor(c["highlightedColor"], m_Colors.highlightedColor);
        if (c.contains("pressedColor")) m_Colors.pressedColor = ReadColor(c["pressedColor"], m_Colors.pressedColor);
        if (c.contains("disabledColor")) m_Colors.disabledColor = ReadColor(c["disabledColor"], m_Colors.disabledColor);
        m_Colors.colorMultiplier = c.value("colorMultiplier", m_Colors.colorMultiplier);
    }
}

void Selectable::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    // The copied reference names the source's graphic until it is remapped.
    m_TargetGraphic = RemapRef(m_TargetGraphic, remap);
}

} // namespace engine
