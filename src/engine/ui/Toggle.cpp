/*
 * Keeps a toggle's on state, its graphic and its group in step. Clicks and both setters end in
 * Toggle::Set, which checks the group's rule on switching off, stores the value, has the group
 * turn the others off and then runs the callback. A toggle joins its group's list in OnEnable and
 * leaves it in OnDisable, so a disabled toggle still refers to its group but is not in the list.
 */
#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Toggle::GetGraphic() const {
    return m_Graphic.Get();
}

void Toggle::SetGraphic(Graphic* g) {
    m_Graphic = g;
    PlayEffect();
}

ToggleGroup* Toggle::GetGroup() const {
    return m_Group.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    ToggleGroup* old = m_Group.Get();
    if (old == group) return;
    if (old) old->UnregisterToggle(this);
    m_Group = group;
    // An inactive toggle only stores the group; OnEnable registers it later. Registering comes
    // before the notify because the last other toggle can switch off only if the group's list
    // already shows this one as on.
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(this);
        if (m_IsOn) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (m_IsOn == on) return;
    ToggleGroup* group = m_Group.Get();
    bool grouped = group && group->IsActiveAndEnabled() && IsActiveAndEnabled();
    if (!on && grouped && !group->GetAllowSwitchOff()) {
        bool otherOn = false;
        for (Toggle* t : group->ActiveToggles()) otherOn = otherOn || t != this;
        if (!otherOn) return; // the group must keep one toggle on
    }
    // Stored before the group is told, so each toggle it turns off finds this one on and passes
    // the check above. Stored later, the last of them would refuse to turn off.
    m_IsOn = on;
    if (on && grouped) group->NotifyToggleOn(this, notify);
    PlayEffect();
    if (notify) m_OnValueChanged.Invoke(m_IsOn);
}

void Toggle::PlayEffect() {
    if (Graphic* g = m_Graphic.Get()) g->SetEnabled(m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !ConsumePress()) return;
    SetIsOn(!m_IsOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = m_Group.Get()) {
        g->RegisterToggle(this);
        if (m_IsOn && g->IsActiveAndEnabled()) g->NotifyToggleOn(this);
    }
    PlayEffect();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = m_Group.Get()) g->UnregisterToggle(this);
}

void Toggle::Deserialize(const nlohmann::json& d, PrefabContext& ctx) {
    Selectable::Deserialize(d, ctx);
    // The fields are written directly, so loading runs no callback and registers nothing; OnEnable
    // registers the toggle and updates the graphic.
    m_IsOn = d.value("isOn", m_IsOn);
    if (auto it = d.find("graphic"); it != d.end()) m_Graphic = ctx.ResolveComponent<Graphic>(*it);
    if (auto it = d.find("group"); it != d.end()) m_Group = ctx.ResolveComponent<ToggleGroup>(*it);
}

void Toggle::OnCloned(const std::function<ObjectId(ObjectId)>& remap) {
    Selectable::OnCloned(remap);
    m_Graphic = RemapRef(m_Graphic, remap);
    m_Group = RemapRef(m_Group, remap);
}

// ---------------------------------------------------------------------------------------
std::vector<Toggle*> ToggleGroup::Toggles() const {
    // The result is a separate list, so a callback that registers or unregisters toggles does not
    // disturb a caller's loop over it.
    std::vector<Toggle*> out;
    for (auto& r : m_Toggles)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : m_Toggles)
        if (r.Get() == t) return;
    m_Toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(m_Toggles, [t](const Ref<Toggle>& r) { return r.Get() == t || !r; });
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    for (Toggle* t : Toggles())
        if (t != on && t->IsOn()) t->Set(false, sendCallback);
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = m_AllowSwitchOff;
    // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle that is
    // on.
    m_AllowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, sendCallback);
    m_AllowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = Toggles();
    if (all.empty()) return;
    // When several are on, the one registered first stays on.
    std::vector<Toggle*> on = ActiveToggles();
    if (on.empty() && !m_AllowSwitchOff)
        all.front()->SetIsOn(true);
    else if (on.size() > 1)
        NotifyToggleOn(on.front());
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::Deserialize(const nlohmann::json& d, PrefabContext&) {
    DeserializeEnabled(d);
    m_AllowSwitchOff = d.value("allowSwitchOff", m_AllowSwitchOff);
}

} // namespace engine
