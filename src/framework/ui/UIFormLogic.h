#pragma once
// The logic of a UI form: the game's form classes derive from it and sit on the root object of
// the form asset. The UI component calls the hooks below; game code never calls them itself.
//
//   OnInit(userData)            once per form instance, before its first opening
//   OnOpen(userData)            at each opening: the form becomes available and visible
//   OnUpdate(elapsed, real)     every frame while open and not paused
//   OnPause / OnResume          a form above that pauses covered forms opened / went away
//   OnCover / OnReveal          another form of the group now lies above / no longer does
//   OnDepthChanged(group, own)  the group's depth or the form's place in the group changed
//   OnClose(isShutdown, userData)  at each closing: no longer available, hidden; isShutdown is
//                               true when the whole UI component goes
//   OnRecycle                   the closed instance goes back to the instance pool
// Overrides call the base first. Visibility is the object's active flag.
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace framework {

class UIForm;

class UIFormLogic : public engine::Behaviour {
public:
    // The framework's form on the same object; nullptr before the first opening.
    UIForm* GetUIForm() const;
    // Open and not closing down.
    bool Available() const { return m_Available; }
    bool Visible() const { return m_Available && m_Visible; }
    void SetVisible(bool visible);
    engine::Transform* CachedTransform() const { return GetTransform(); }

    virtual void OnInit(const std::any& userData);
    virtual void OnRecycle() {}
    virtual void OnOpen(const std::any& userData);
    virtual void OnClose(bool isShutdown, const std::any& userData);
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnCover() {}
    virtual void OnReveal() {}
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {}
    virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {}

protected:
    UIFormLogic() = default;
    UIFormLogic(const UIFormLogic&) = default;
    virtual void InternalSetVisible(bool visible);

private:
    friend class UIForm;
    engine::Ref<UIForm> m_UIForm;
    bool m_Available = false;
    bool m_Visible = false;
    int m_OriginalLayer = 0;
};

} // namespace framework
