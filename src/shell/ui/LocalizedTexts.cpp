/*
 * Writes translated texts into the labels of an object tree in one pass and keeps no link to them,
 * so it must run again after a language change.
 */
#include "shell/ui/LocalizedTexts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationKey.h"
#include "shell/ui/FrameworkComponents.h"

namespace shell {

void FillLocalizedTexts(engine::GameObject* root) {
    if (!root) return;
    framework::LocalizationComponent* localization = fw::Localization();
    if (!localization) return;
    // The true argument takes in inactive objects, so hidden parts already have their text when
    // shown.
    for (framework::LocalizationKey* key : root->GetComponentsInChildren<framework::LocalizationKey>(true)) {
        auto* label = key->GetGameObject()->GetComponent<engine::Text>();
        if (!label) continue;
        label->SetText(localization->GetString(key->Key()));
    }
}

} // namespace shell
