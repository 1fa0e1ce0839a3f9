#pragma once
// The text fill of forms and list rows: every localization-key component below root (inactive
// objects included, in hierarchy order) puts the language's text for its key into the text
// label on its own object; a key without a label is skipped. Without a localization component
// nothing changes.
namespace engine {
class GameObject;
}

namespace shell {

void FillLocalizedTexts(engine::GameObject* root);

} // namespace shell
