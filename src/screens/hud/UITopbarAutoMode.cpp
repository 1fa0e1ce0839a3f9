// The top bar's auto mode: a toggle that lets the level work the table by itself for a while.
#include <cmath>
#include <string>

#include "data/models/PlayerDataModel.h"
#include "data/models/PlayerPreferenceDataModel.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "playfield/PlayfieldSupport.h"
#include "playfield/level/LevelEntity.h"
#include "screens/hud/UITopbar.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"

namespace screens {

// Switching off while the mode is active asks first; otherwise it ends at once. TickAutoMode
// relies on this: it clears m_IsAutoModeActive before it calls in with false, so that call ends
// the mode without a dialog.
void UITopbar::OnAutoToggleChanged(bool isOn) {
    if (isOn)
        HandleAutoModeOn();
    else if (m_IsAutoModeActive)
        ShowEarlyCloseDialog();
    else
        HandleAutoModeOff();
}

// The shovel question comes up just when the player owns a shovel and the preference is off. If
// either model is missing, the mode starts without asking.
void UITopbar::HandleAutoModeOn() {
    auto* player = playfield::Model<data::PlayerDataModel>();
    auto* prefs = playfield::Model<data::PlayerPreferenceDataModel>();
    if (!player || player->ShovelCount() <= 0 || !prefs || prefs->IsDefaultUseShovel()) {
        StartAutoMode();
        return;
    }
    // The answer comes later, when the bar may be gone, so the callbacks hold a Ref and look the
    // bar up again.
    engine::Ref<UITopbar> self(this);
    shell::UIExtension::ShowDialog(
        shell::fw::UI(), "提示", "您有铲子但未开启默认使用铲子，是否要开启？",
        [self](const std::any&) {
            if (auto* p = playfield::Model<data::PlayerPreferenceDataModel>()) p->SetIsDefaultUseShovel(true);
            if (UITopbar* bar = self.Get()) bar->StartAutoMode();
        },
        [self](const std::any&) {
            // Declining leaves the preference as it is but still starts the mode.
            if (UITopbar* bar = self.Get()) bar->StartAutoMode();
        },
        "开启", "取消");
}

void UITopbar::StartAutoMode() {
    if (playfield::LevelEntity* level = GetLevelEntity()) level->SetAutoMode(true);
    // A start sets the full duration and adds nothing to what was left. Timer and flag must both
    // be set before UpdateAutoModeTimerText, which derives the label from them.
    m_AutoModeTimer = AUTO_MODE_DURATION;
    m_IsAutoModeActive = true;
    if (engine::Image* background = varToggleAutoBackground.Get()) background->GetGameObject()->SetActive(false);
    UpdateAutoModeTimerText();
}

void UITopbar::ShowEarlyCloseDialog() {
    engine::Ref<UITopbar> self(this);
    shell::UIExtension::ShowDialog(
        shell::fw::UI(), "提示", "自动模式仍在运行中，是否提前关闭？",
        [self](const std::any&) {
            if (UITopbar* bar = self.Get()) bar->HandleAutoModeOff();
        },
        [self](const std::any&) {
            UITopbar* bar = self.Get();
            // The click has already switched the toggle off, so cancelling switches it back on. A
            // notification here would run OnAutoToggleChanged(true) and refill the timer.
            if (engine::Toggle* toggle = bar ? bar->varToggleAuto.Get() : nullptr) toggle->SetIsOnWithoutNotify(true);
        },
        "关闭", "取消");
}

void UITopbar::HandleAutoModeOff() {
    if (playfield::LevelEntity* level = GetLevelEntity()) level->SetAutoMode(false);
    m_AutoModeTimer = 0.f;
    m_IsAutoModeActive = false;
    if (engine::Image* background = varToggleAutoBackground.Get()) background->GetGameObject()->SetActive(true);
    UpdateAutoModeTimerText();
}

// Both parts are rounded down: 125.7 s gives 2 minutes and a remainder of 5.7, shown as "2:05". In
// the last second the label reads "0:00", and at zero it is hidden.
void UITopbar::UpdateAutoModeTimerText() {
    engine::Text* text = varTxtAutoModeTimer.Get();
    if (!text) return;
    const bool shown = m_IsAutoModeActive && m_AutoModeTimer > 0.f;
    text->GetGameObject()->SetActive(shown);
    if (!shown) return;
    const int minutes = static_cast<int>(std::floor(m_AutoModeTimer / 60.f));
    const int seconds = static_cast<int>(std::floor(std::fmod(m_AutoModeTimer, 60.f)));
    text->SetText(std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds));
}

void UITopbar::TickAutoMode(float realElapseSeconds) {
    if (m_IsAutoModeActive && m_AutoModeTimer > 0.f) {
        m_AutoModeTimer -= realElapseSeconds;
        if (m_AutoModeTimer <= 0.f) {
            m_AutoModeTimer = 0.f;
            m_IsAutoModeActive = false;
            if (engine::Toggle* toggle = varToggleAuto.Get(); toggle && toggle->IsOn()) {
                // Switched without a notification, because the handler is called directly on the
                // next line and would otherwise run twice.
                toggle->SetIsOnWithoutNotify(false);
                OnAutoToggleChanged(false);
            }
        }
        UpdateAutoModeTimerText();
        return;
    }
    if (!m_IsAutoModeActive)
        if (engine::Text* text = varTxtAutoModeTimer.Get(); text && text->GetGameObject()->ActiveSelf())
            text->GetGameObject()->SetActive(false);
}

} // namespace screens
