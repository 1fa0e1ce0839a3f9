#pragma once
// The toast (UI view 10): a short message that closes itself. Opened by UIExtension::ShowToast,
// which stacks each new toast above the current one.
//
// Opening reads "Text" (string), "Duration" (VarFloat, seconds), "Style" (uint32_t, a
// UIExtension::ToastStyle) and, when present, "FontSize" (VarFloat). Style Null (5) hides every
// background; any other value v shows the background at index min(v, 4). A font size of exactly
// 50 is drawn in (235, 201, 141), any other in (255, 235, 4); without one the text keeps the
// prefab's size and colour.
//
// Once its open animation has ended the toast waits Duration seconds of real time (the game's
// time scale does not count) and closes with its close animation. The wait belongs to the
// opening that started it: a toast closed early and reopened from the instance pool for a newer
// message is never closed by the older wait.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "kit/tween/Tween.h"
#include "shell/ui/UIFormBase.h"

namespace screens {

class ToastTips final : public shell::UIFormBase {
public:
    static constexpr std::string_view P_Duration = "Duration";
    static constexpr std::string_view P_Text = "Text";
    static constexpr std::string_view P_Style = "Style";
    static constexpr std::string_view P_FontSize = "FontSize";
    static constexpr int kBackgroundCount = 5;

    ToastTips() { m_ReverseOpenAnimAsClose = true; }
    ToastTips(const ToastTips&) = default;

    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;
    void OnOpenAnimationComplete() override;

    float Duration() const { return m_Duration; }
    engine::Text* ContentText() const { return varContentText.Get(); }
    // The background now shown; -1 when none is.
    int ShownBackground() const;

protected:
    void BindFields(engine::FieldBinder& binder) override;

private:
    void SetToastStyle(uint32_t style);
    void ScheduleStart();
    void CancelSchedule();

    float m_Duration = 0.f;
    std::vector<engine::Ref<engine::GameObject>> varToastMessageArr;
    engine::Ref<engine::Text> varContentText;
    kit::TweenPtr m_CloseTimer;
};

} // namespace screens
