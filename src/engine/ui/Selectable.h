#pragma once
// Base of the controls (Button, Toggle, Slider): interactable state, press state and the
// colour-tint transition on a target graphic (the Graphic on the same object by default).
//
// A control is interactable when its own flag is on and every canvas group above it allows
// interaction. The tint follows the state: disabled when not interactable, pressed while the
// pointer that pressed it is down, normal otherwise. The press state resets whenever the
// control stops being interactable, is disabled or its object is deactivated; a reset press
// can't click any more, even if the control comes back before the pointer is released.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1.f;
};

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Pressed, Disabled };

    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool v);
    // The own flag and every canvas group above.
    bool IsInteractable() const;
    // Pressed by a pointer that is still down (and not reset since).
    bool IsPressed() const { return m_PointerDown; }
    SelectionState CurrentState() const;

    Transition GetTransition() const { return m_Transition; }
    void SetTransition(Transition t);
    const ColorBlock& GetColors() const { return m_Colors; }
    void SetColors(const ColorBlock& c);
    // nullptr when none (then the transition does nothing).
    Graphic* GetTargetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // A canvas group above changed its interactable setting.
    void OnCanvasGroupChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    // True from an interactable press until release, reset or the click that consumes it.
    bool ConsumePress();
    void ResetPress();
    void RefreshVisual();

private:
    bool m_Interactable = true;
    bool m_PointerDown = false;
    bool m_PressArmed = false;
    Transition m_Transition = Transition::ColorTint;
    ColorBlock m_Colors;
    Ref<Graphic> m_TargetGraphic;
};

} // namespace engine
