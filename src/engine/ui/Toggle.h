#pragma once
// A toggle: a click flips isOn; its graphic (the check mark) is enabled exactly while it is on.
// OnValueChanged runs with the new value whenever isOn changes, except through
// SetIsOnWithoutNotify.
//
// Frame by frame it follows the Button table (Button.h), with "onClick runs" read as "isOn
// flips and OnValueChanged runs": press and release inside flips once; release outside, a
// press that was reset (non-interactable, disabled, hidden) and a press while not interactable
// flip nothing.
//
// In a ToggleGroup at most one toggle is on: turning one on turns the others off (their
// OnValueChanged runs first). Unless the group allows switching off, the last toggle that is on
// can't be turned off (the click or SetIsOn(false) does nothing, and no callback runs), and the
// group turns its first toggle on when it starts with none on.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;

    bool IsOn() const { return m_IsOn; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    UIEvent<bool>& OnValueChanged() { return m_OnValueChanged; }

    // The check mark; nullptr when none.
    Graphic* GetGraphic() const;
    void SetGraphic(Graphic* g);
    // nullptr when the toggle is in no group.
    ToggleGroup* GetGroup() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void PlayEffect();

    bool m_IsOn = false;
    Ref<Graphic> m_Graphic;
    Ref<ToggleGroup> m_Group;
    UIEvent<bool> m_OnValueChanged;
};

class ToggleGroup : public UIBehaviour {
public:
    ToggleGroup() = default;
    // A copy starts without members; its toggles register as they enable.
    ToggleGroup(const ToggleGroup& o) : UIBehaviour(o), m_AllowSwitchOff(o.m_AllowSwitchOff) {}

    bool GetAllowSwitchOff() const { return m_AllowSwitchOff; }
    void SetAllowSwitchOff(bool v) { m_AllowSwitchOff = v; }

    bool AnyTogglesOn() const;
    // The toggles of the group that are on, in registration order.
    std::vector<Toggle*> ActiveToggles() const;
    // Turns every toggle off, even when the group does not allow switching off.
    void SetAllTogglesOff(bool sendCallback = true);
    // At most one toggle on; exactly one when switching off is not allowed.
    void EnsureValidState();

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // t was turned on: turn every other toggle off.
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);

    void Start() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    std::vector<Toggle*> Toggles() const;
    bool m_AllowSwitchOff = false;
    std::vector<Ref<Toggle>> m_Toggles;
};

} // namespace engine
