/*
 * Aligns this object's canvas with the root canvas and keeps a reference to one view, which is
 * hidden at the start. Deserialize resolves that reference from the prefab data, OnCloned points
 * it at the clone's own object, and Start then aligns and hides.
 */
#include "shell/host/StaticUIComponent.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/core/FrameworkLog.h"
#include "startup/host/GFBuiltin.h"

namespace shell {

void StaticUIComponent::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    if (auto it = data.find("waitingView"); it != data.end()) waitingView = context.ResolveObject(*it);
}

// The copied reference still holds the original's id, so the object is looked up again under the
// remapped id; an unset reference stays unset.
void StaticUIComponent::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    if (waitingView.Id() != engine::kNullObjectId)
        waitingView = static_cast<engine::GameObject*>(engine::Object::Find(remap(waitingView.Id())));
}

void StaticUIComponent::UpdateCanvasScaler() {
    engine::Canvas* root = startup::GFBuiltin::RootCanvas();
    engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!root || !canvas) {
        // With both canvases missing, the root canvas is the one reported.
        framework::Log::Error(root ? "StaticUIComponent: no canvas of its own on '{0}'."
                                   : "StaticUIComponent: no root canvas to align '{0}' with.",
                              GetGameObject()->GetName());
        return;
    }
    canvas->SetWorldCamera(root->GetWorldCamera());
    canvas->SetPlaneDistance(root->GetPlaneDistance());
    canvas->SetSortingOrder(root->GetSortingOrder());

    // The canvas values are already copied here, so a missing scaler leaves only the scale
    // unaligned.
    auto* rootScaler = root->GetComponent<engine::CanvasScaler>();
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!rootScaler || !scaler) {
        framework::Log::Error("StaticUIComponent: a canvas scaler is missing, so '{0}' keeps its own scale.",
                              GetGameObject()->GetName());
        return;
    }
    scaler->SetUiScaleMode(rootScaler->GetUiScaleMode());
    scaler->SetMatchWidthOrHeight(rootScaler->GetMatchWidthOrHeight());
    scaler->SetReferencePixelsPerUnit(rootScaler->GetReferencePixelsPerUnit());
    scaler->SetReferenceResolution(rootScaler->GetReferenceResolution());
}

void StaticUIComponent::Start() {
    UpdateCanvasScaler();
    // Runs even when the alignment returned early, so the view is hidden in either case.
    if (engine::GameObject* view = waitingView.Get()) view->SetActive(false);
}

} // namespace shell
