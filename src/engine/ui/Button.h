#pragma once
// A button: OnClick() runs its listeners when the pointer presses and releases over it.
//
// Frame by frame (interactable button, primary pointer):
//   | what happens                                   | pressed | tint     | onClick           |
//   |------------------------------------------------|---------|----------|-------------------|
//   | press inside                                    | yes     | pressed  | -                 |
//   | release inside                                  | no      | normal   | runs once         |
//   | release outside                                 | no      | normal   | -                 |
//   | press inside, move out and back, release inside | no      | normal   | runs once         |
//   | press outside, release inside                   | -       | normal   | -                 |
//   | press while not interactable, release           | -       | disabled | -                 |
//   | made non-interactable/disabled/hidden mid-press | reset   | disabled | - (also after the |
//   |                                                 |         |          |  button returns)  |
//   | drag taken by a parent drag handler (scroll)    | reset   | normal   | -                 |
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button&) = default;

    UIEvent<>& OnClick() { return m_OnClick; }
    void OnPointerClick(PointerEventData& e) override;

private:
    UIEvent<> m_OnClick;
};

} // namespace engine
