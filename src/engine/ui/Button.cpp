/*
 * Runs the OnClick() listeners for button 0 if ConsumePress() succeeds; other buttons return
 * without calling it.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !ConsumePress()) return;
    m_OnClick.Invoke();
}

} // namespace engine
