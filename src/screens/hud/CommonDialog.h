#pragma once
// The common dialog (UI view 8): a title, a text and up to two answer buttons, opened through
// UIExtension::ShowDialog.
//
// Keys read at each opening:
//   "Title", "Content"               strings (empty when absent)
//   "PositiveText" / "NegativeText"  button labels, "Confirm" / "Cancel" when absent
//   "PositiveAction" / "NegativeAction"  a VarObject holding std::function<void()> (as ShowDialog
//                                    writes them) or a VarAction; anything else counts as none
//   "ShowClose"                      bool, true when absent: whether the close button takes taps
// Button 1 is the positive answer and shows only with a positive action; button 0 is the
// negative one and shows only with a negative action; further buttons have no answer.
// ClickButton(tag): 1 runs the positive action, 0 the negative one, then the dialog closes with
// its close sound and animation; other tags do nothing. An answer is taken once per opening: a
// second tap while the dialog closes runs nothing.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "shell/ui/UIFormBase.h"

namespace screens {

class CommonDialog final : public shell::UIFormBase {
public:
    static constexpr std::string_view kDefaultPositiveText = "Confirm";
    static constexpr std::string_view kDefaultNegativeText = "Cancel";

    CommonDialog() { m_ReverseOpenAnimAsClose = true; }
    CommonDialog(const CommonDialog&) = default;

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnClose(bool isShutdown, const std::any& userData) override;

    void ClickButton(int btTag);

    engine::Text* Title() const { return title.Get(); }
    engine::Text* Content() const { return content.Get(); }
    engine::Button* CloseButton() const { return closeBt.Get(); }
    // nullptr past the bound buttons.
    engine::Button* AnswerButton(int index) const;
    // The label of an answer button: its first text; empty when there is none.
    static std::string ButtonLabel(engine::Button* button);

protected:
    void BindFields(engine::FieldBinder& binder) override;

private:
    static void SetButtonLabel(engine::Button* button, const std::string& text);

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Button> closeBt;
    std::vector<engine::Ref<engine::Button>> buttons;
    std::function<void()> positiveAction;
    std::function<void()> negativeAction;
};

} // namespace screens
