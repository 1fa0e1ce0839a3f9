/*
 * Shows a title, a text and up to two answers, and runs the chosen answer's action before closing.
 * OnInit ties each bound button to its index once, and OnOpen refills texts, actions and
 * visibility from the bag, so the listeners serve every later opening unchanged. A tap goes
 * through ClickButton, which takes the action out of its member, runs it and starts the close;
 * OnClose drops whatever was not chosen.
 */
#include "screens/hud/CommonDialog.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/params/UIParams.h"

namespace screens {

namespace {
// A parameterless callback as the openers store it; an empty function for anything else.
std::function<void()> ActionOf(const shell::UIParams* bag, std::string_view key) {
    if (!bag) return {};
    shell::VarAction action;
    // A VarAction under the key is final even if its function is empty; the VarObject form is
    // tried only when this lookup fails.
    if (bag->TryGet(key, action)) return action.Value;
    shell::VarObject object;
    if (bag->TryGet(key, object))
        if (const auto* fn = std::any_cast<std::function<void()>>(&object)) return *fn;
    return {};
}
} // namespace

void CommonDialog::BindFields(engine::FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("content", content);
    binder.Bind("closeBt", closeBt);
    // The order of this list carries meaning: the index becomes the tag, 0 for negative and 1 for
    // positive.
    binder.Bind("buttons", buttons);
}

void CommonDialog::OnInit(const std::any& userData) {
    shell::UIFormBase::OnInit(userData);
    engine::Ref<CommonDialog> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* button = buttons[i].Get();
        // A gap does not shift the others: with slot 0 empty, the button in slot 1 still answers
        // as 1.
        if (!button) continue;
        // Clears what was attached before, so one tap leads to one ClickButton call.
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([self, tag = static_cast<int>(i)] {
            if (CommonDialog* d = self.Get()) d->ClickButton(tag);
        });
    }
}

void CommonDialog::OnOpen(const std::any& userData) {
    shell::UIFormBase::OnOpen(userData);
    const shell::UIParams* bag = Params();
    // Read before the buttons are set up, because whether an action exists decides if its button
    // shows.
    positiveAction = ActionOf(bag, "PositiveAction");
    negativeAction = ActionOf(bag, "NegativeAction");
    // Only the taps are switched off; the close button stays in view.
    if (engine::Button* close = closeBt.Get()) close->SetInteractable(bag ? bag->Get<bool>("ShowClose", true) : true);
    if (engine::Text* t = title.Get()) t->SetText(bag ? bag->Get<std::string>("Title") : std::string());
    if (engine::Text* t = content.Get()) t->SetText(bag ? bag->Get<std::string>("Content") : std::string());
    if (buttons.size() >= 2)
        if (engine::Button* positive = buttons[1].Get()) {
            SetButtonLabel(positive,
                           bag ? bag->Get<std::string>("PositiveText", std::string(kDefaultPositiveText)) : "");
            // Set both ways at each opening, since a reused dialog may have hidden this button
            // last time.
            positive->GetGameObject()->SetActive(static_cast<bool>(positiveAction));
        }
    if (!buttons.empty())
        if (engine::Button* negative = buttons[0].Get()) {
            SetButtonLabel(negative,
                           bag ? bag->Get<std::string>("NegativeText", std::string(kDefaultNegativeText)) : "");
            negative->GetGameObject()->SetActive(static_cast<bool>(negativeAction));
        }
}

void CommonDialog::OnClose(bool isShutdown, const std::any& userData) {
    // The answers belong to this opening; a pooled dialog opens the next time without them.
    positiveAction = nullptr;
    negativeAction = nullptr;
    shell::UIFormBase::OnClose(isShutdown, userData);
}

void CommonDialog::ClickButton(int btTag) {
    // Buttons from index 2 on have listeners as well, and their taps end here without closing the
    // dialog.
    if (btTag != 0 && btTag != 1) return;
    // Stops a tap on the other answer too, whose action is still stored while the closing
    // animation plays.
    if (IsClosing()) return;
    // Taken out first: an action that opens another dialog or closes this one runs once.
    std::function<void()> action =
        btTag == 1 ? std::exchange(positiveAction, nullptr) : std::exchange(negativeAction, nullptr);
    // The action runs while the dialog is still open, and the close follows even when the action
    // was empty.
    if (action) action();
    OnClickClose();
}

engine::Button* CommonDialog::AnswerButton(int index) const {
    // The sign is tested first, because -1 cast to size_t would turn into a huge index. A bound
    // slot without a button also gives nullptr.
    return index >= 0 && static_cast<size_t>(index) < buttons.size() ? buttons[static_cast<size_t>(index)].Get()
                                                                     : nullptr;
}

std::string CommonDialog::ButtonLabel(engine::Button* button) {
    engine::Text* text = button ? button->GetGameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->GetText() : std::string();
}

void CommonDialog::SetButtonLabel(engine::Button* button, const std::string& text) {
    // The true includes inactive objects: OnOpen writes the label before it shows the button,
    // which may still be hidden from the last opening.
    if (engine::Text* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

} // namespace screens
