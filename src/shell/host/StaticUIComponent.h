#pragma once
// A second UI canvas on the game's extension object, aligned with the root canvas, that holds a
// waiting view. At its start it copies the root canvas's camera, plane distance and sorting
// order to its own canvas, and the root scaler's scale mode, match and reference resolution to
// its own scaler (the root canvas was fitted to the screen by then), then hides waitingView.
// Without a canvas or scaler of its own, or without a root canvas, the copy logs an error line
// and copies nothing.
//
// From the prefab: "waitingView" ({ "ref": path }).
#include "engine/core/Ref.h"
#include "framework/core/FrameworkComponent.h"

namespace engine {
class GameObject;
}

namespace shell {

class StaticUIComponent final : public framework::FrameworkComponent {
public:
    engine::GameObject* WaitingView() const { return waitingView.Get(); }

    void UpdateCanvasScaler();

    void Start() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

private:
    engine::Ref<engine::GameObject> waitingView;
};

} // namespace shell
