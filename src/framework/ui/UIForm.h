#pragma once
// The framework's side of one form instance: a component that the UI component puts on the
// instance's root object next to the form's logic (UIFormLogic). It carries the opening's serial
// id, the asset, the group and the place in it, and forwards the UI component's calls to the
// logic. A hook that throws is logged with the form's name and does not stop the UI component.
#include <any>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace framework {

class UIFormLogic;
class UIGroup;

class UIForm final : public engine::Component {
public:
    UIForm() = default;

    // The serial id of the current (or last) opening; 0 before the first.
    int SerialId() const { return m_SerialId; }
    const std::string& UIFormAssetName() const { return m_AssetName; }
    // nullptr before the first opening and once the UI component is gone.
    UIGroup* GetUIGroup() const { return m_Group; }
    // 1 for the bottom form of its group; 0 while not in a group.
    int DepthInUIGroup() const { return m_DepthInUIGroup; }
    bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }
    // The logic on the same object; nullptr when the asset has none.
    UIFormLogic* Logic() const { return m_Logic.Get(); }
    engine::GameObject* Handle() const { return GetGameObject(); }

    // Calls of the UI component and its groups.
    void OnInit(int serialId, const std::string& assetName, UIGroup* group, bool pauseCoveredUIForm, bool isNewInstance,
                const std::any& userData);
    void OnRecycle();
    void OnOpen(const std::any& userData);
    void OnClose(bool isShutdown, const std::any& userData);
    void OnPause();
    void OnResume();
    void OnCover();
    void OnReveal();
    void OnUpdate(float elapseSeconds, float realElapseSeconds);
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup);
    void DetachGroup() { m_Group = nullptr; }

private:
    template <class F> void Guard(const char* hook, F&& f);

    int m_SerialId = 0;
    std::string m_AssetName;
    UIGroup* m_Group = nullptr;
    int m_DepthInUIGroup = 0;
    bool m_PauseCoveredUIForm = false;
    engine::Ref<UIFormLogic> m_Logic;
};

} // namespace framework

#include "framework/ui/UIFormLogic.h"
