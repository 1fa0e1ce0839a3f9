/*
 * Drives a loading bar and a two-button message dialog through references to objects in a prefab.
 * The references are filled by Deserialize and redirected by OnCloned, and each use checks for
 * null, so a missing part is skipped. Start shows the bar at zero, and later calls move or hide
 * it. ShowDialog sets up the dialog afresh and counts its calls, so that a click closes only the
 * dialog it belongs to.
 */
#include "startup/view/BuiltinViewComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/text/Culture.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace startup {

namespace {
void SetLabel(engine::Button* button, std::string_view text) {
    if (!button) return;
    if (auto* label = button->GetGameObject()->GetComponentInChildren<engine::Text>(true))
        label->SetText(std::string(text));
}
void SetShown(engine::Button* button, bool shown) {
    if (button) button->GetGameObject()->SetActive(shown);
}
} // namespace

void BuiltinViewComponent::Deserialize(const nlohmann::json& d, engine::PrefabContext& ctx) {
    // A key that is absent leaves the field as it was.
    auto object = [&](const char* key, engine::Ref<engine::GameObject>& out) {
        if (auto it = d.find(key); it != d.end()) out = ctx.ResolveObject(*it);
    };
    // The component type is taken from the reference passed in, so one helper serves the texts,
    // the slider and the buttons.
    auto component = [&](const char* key, auto& out) {
        using T = std::remove_reference_t<decltype(*out.Get())>;
        if (auto it = d.find(key); it != d.end()) out = ctx.ResolveComponent<T>(*it);
    };
    object("loadingProgressNode", loadingProgressNode);
    component("loadSliderText", loadSliderText);
    component("loadSlider", loadSlider);
    object("tipsDialog", tipsDialog);
    component("tipsTitleText", tipsTitleText);
    component("tipsContentText", tipsContentText);
    component("tipsPositiveBtn", tipsPositiveBtn);
    component("tipsNegativeBtn", tipsNegativeBtn);
}

// After cloning, the fields still hold the ids of the source's objects. A new reference field
// needs a line here as well as in Deserialize, or the clone would drive the original's object.
void BuiltinViewComponent::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    loadingProgressNode = engine::RemapRef(loadingProgressNode, remap);
    loadSliderText = engine::RemapRef(loadSliderText, remap);
    loadSlider = engine::RemapRef(loadSlider, remap);
    tipsDialog = engine::RemapRef(tipsDialog, remap);
    tipsTitleText = engine::RemapRef(tipsTitleText, remap);
    tipsContentText = engine::RemapRef(tipsContentText, remap);
    tipsPositiveBtn = engine::RemapRef(tipsPositiveBtn, remap);
    tipsNegativeBtn = engine::RemapRef(tipsNegativeBtn, remap);
}

void BuiltinViewComponent::Start() {
    ShowLoadingProgress(0);
}

void BuiltinViewComponent::ShowLoadingProgress(float defaultProgress) {
    if (auto* node = loadingProgressNode.Get()) node->SetActive(true);
    SetLoadingProgress(defaultProgress);
}

// Clamps before scaling, so 1.2 shows 100%; 0.456 becomes 45.6 and shows 46%.
std::string BuiltinViewComponent::LoadingProgressText(float progress) {
    return "加载中..." + engine::text::Format("{0:N0}%", std::clamp(progress, 0.f, 1.f) * 100.f);
}

void BuiltinViewComponent::SetLoadingProgress(float progress) {
    float shown = progress;
    if (auto* slider = loadSlider.Get()) {
        slider->SetValue(progress);
        // Reads the value back so that the label shows what the slider accepted. Without a slider
        // the raw progress is used, and LoadingProgressText clamps it.
        shown = slider->GetValue();
    }
    if (auto* label = loadSliderText.Get()) label->SetText(LoadingProgressText(shown));
}

void BuiltinViewComponent::HideLoadingProgress() {
    if (auto* node = loadingProgressNode.Get()) node->SetActive(false);
}

void BuiltinViewComponent::ShowDialog(std::string_view title, std::string_view content, std::string_view yes_btn_title,
                                      std::string_view no_btn_title, Callback yes_cb, Callback no_cb) {
    // Raised on every call, and captured below to recognise this dialog later.
    const unsigned serial = ++m_DialogSerial;
    if (auto* dialog = tipsDialog.Get()) dialog->SetActive(true);
    // Always leave a way out.
    if (!yes_cb && !no_cb) yes_cb = [this] { HideDialog(); };

    engine::Button* negative = tipsNegativeBtn.Get();
    engine::Button* positive = tipsPositiveBtn.Get();
    // A button is visible only when it has a callback. Both buttons get their label either way, so
    // a hidden one keeps no text from an earlier dialog.
    SetShown(negative, static_cast<bool>(no_cb));
    SetLabel(negative, no_btn_title);
    SetShown(positive, static_cast<bool>(yes_cb));
    SetLabel(positive, yes_btn_title);

    if (auto* t = tipsTitleText.Get()) t->SetText(engine::text::Culture::Current().ToUpper(title));
    if (auto* t = tipsContentText.Get()) t->SetText(std::string(content));

    // A callback that shows the next dialog keeps that one open.
    auto hideIfStillShowing = [this, serial] {
        // If dialog 1's callback calls ShowDialog, the counter goes to 2; back here 2 differs from
        // the captured 1 and the new dialog stays open.
        if (m_DialogSerial == serial) HideDialog();
    };
    if (negative) {
        // The buttons are reused, so without this a click would also run the callbacks of earlier
        // dialogs.
        negative->OnClick().RemoveAllListeners();
        // The callbacks are captured by copy because the click comes after ShowDialog has
        // returned. The callback runs before the check, so that the check sees a dialog it may
        // have opened.
        negative->OnClick().AddListener([no_cb, hideIfStillShowing] {
            if (no_cb) no_cb();
            hideIfStillShowing();
        });
    }
    if (positive) {
        positive->OnClick().RemoveAllListeners();
        positive->OnClick().AddListener([yes_cb, hideIfStillShowing] {
            if (yes_cb) yes_cb();
            hideIfStillShowing();
        });
    }
}

// Only deactivates the object; texts, listeners and the counter stay until the next ShowDialog.
// Calling it twice is harmless, as happens when the default callback hides the dialog and the
// check after it does so again.
void BuiltinViewComponent::HideDialog() {
    if (auto* dialog = tipsDialog.Get()) dialog->SetActive(false);
}

} // namespace startup
