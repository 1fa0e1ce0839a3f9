/*
 * Fills a toast from its opening parameters and closes it by a timer. Opening only stores the
 * duration; the timer starts when the open animation completes, and both a new opening and a close
 * cancel it. The timer's callback holds the form's serial id and not the object, so it acts on one
 * opening only.
 */
#include "screens/hud/ToastTips.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"
#include "kit/tween/Tweens.h"
#include "shell/params/UIParams.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace screens {

namespace {
const engine::Color kSize50Color{235.f / 255.f, 201.f / 255.f, 141.f / 255.f, 1.f};
const engine::Color kOtherSizeColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
} // namespace

void ToastTips::BindFields(engine::FieldBinder& binder) {
    binder.Bind("varToastMessageArr", varToastMessageArr);
    binder.Bind("varContentText", varContentText);
}

void ToastTips::OnOpen(const std::any& userData) {
    shell::UIFormBase::OnOpen(userData);
    CancelSchedule();
    shell::UIParams* bag = Params();
    m_Duration = bag ? static_cast<float>(bag->Get<shell::VarFloat>(P_Duration)) : 0.f;
    engine::Text* text = varContentText.Get();
    if (text) text->SetText(bag ? bag->Get<std::string>(P_Text) : std::string());
    SetToastStyle(bag ? bag->Get<uint32_t>(P_Style) : static_cast<uint32_t>(shell::UIExtension::ToastStyle::White));
    shell::VarFloat size;
    // TryGet tells an absent size from a given one, so size and colour are touched only when the
    // caller sent a size.
    if (text && bag && bag->TryGet(P_FontSize, size)) {
        text->SetFontSize(static_cast<int>(std::lround(static_cast<float>(size))));
        // The colour test uses the unrounded value: 49.6 is drawn at size 50 but gets the other
        // colour.
        text->SetColor(static_cast<float>(size) == 50.f ? kSize50Color : kOtherSizeColor);
    }
}

void ToastTips::OnClose(bool isShutdown, const std::any& userData) {
    CancelSchedule();
    shell::UIFormBase::OnClose(isShutdown, userData);
}

void ToastTips::OnOpenAnimationComplete() {
    shell::UIFormBase::OnOpenAnimationComplete();
    // A toast closed during its grow-in has nothing left to wait for.
    if (!IsClosing()) ScheduleStart();
}

void ToastTips::SetToastStyle(uint32_t style) {
    // Null needs its own flag because its value, 5, would be clamped to 4 below and show the last
    // background.
    const bool none = style == static_cast<uint32_t>(shell::UIExtension::ToastStyle::Null);
    const size_t shown = std::min<size_t>(style, kBackgroundCount - 1);
    for (size_t i = 0; i < varToastMessageArr.size(); ++i)
        if (engine::GameObject* g = varToastMessageArr[i].Get()) g->SetActive(!none && i == shown);
}

int ToastTips::ShownBackground() const {
    // Looks at each object's own active flag, so the answer does not depend on whether the form's
    // parents are visible.
    for (size_t i = 0; i < varToastMessageArr.size(); ++i)
        if (engine::GameObject* g = varToastMessageArr[i].Get(); g && g->ActiveSelf()) return static_cast<int>(i);
    return -1;
}

void ToastTips::ScheduleStart() {
    CancelSchedule();
    // The wait closes the opening it was started for, by that opening's serial id.
    const int opening = Id();
    auto timer = kit::Tweens::NewSequence();
    // A negative duration counts as zero. The UI component is fetched again inside the callback
    // because it may be gone by the time the wait ends.
    timer->AppendInterval(std::max(0.f, m_Duration)).AppendCallback([opening] {
        framework::UIComponent* ui = shell::fw::UI();
        if (ui && ui->HasUIForm(opening)) shell::UIExtension::Close(ui, opening);
    });
    timer->SetUpdate(true);
    m_CloseTimer = timer;
}

void ToastTips::CancelSchedule() {
    // Callers need not check for a running wait; with none this does nothing.
    if (m_CloseTimer) m_CloseTimer->Kill();
    m_CloseTimer.reset();
}

} // namespace screens
