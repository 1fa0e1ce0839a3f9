#pragma once
// A UI group: a named layer of forms with a depth, drawn by its helper's canvas. The group keeps
// its open forms from the bottom (opened first) to the top (opened last); the top one is the
// current form. After every change the group refreshes its forms, from the top down:
//   - the form's place: depth 1 for the bottom form, count for the top one (OnDepthChanged);
//   - pause: a paused group pauses every form; otherwise every form below one whose opening
//     asked to pause covered forms is paused (OnPause), the others resumed (OnResume);
//   - cover: every form below the topmost unpaused one is covered (OnCover); that one is
//     revealed (OnReveal). Hooks run only when the state changes.
// Paused forms get no per-frame step. Groups belong to the UI component. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace framework {

class IUIGroupHelper;
class UIForm;

class UIGroup {
public:
    UIGroup(std::string name, int depth, engine::GameObject* handle, IUIGroupHelper* helper);

    const std::string& Name() const { return m_Name; }
    int Depth() const { return m_Depth; }
    // Hands the depth to the helper and tells every form.
    void SetDepth(int depth);
    bool Pause() const { return m_Pause; }
    void SetPause(bool pause);
    // The group's object (under the UI instance root); nullptr once destroyed.
    engine::GameObject* Handle() const { return m_Handle.Get(); }
    // nullptr when the group has no helper (no factory, unknown type name) or it is gone.
    IUIGroupHelper* Helper() const;

    int UIFormCount() const { return static_cast<int>(m_Forms.size()); }
    // The top form; nullptr for an empty group.
    UIForm* CurrentUIForm() const;
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(std::string_view assetName) const { return GetUIForm(assetName) != nullptr; }
    UIForm* GetUIForm(int serialId) const;
    // The first of that asset from the bottom; nullptr when none.
    UIForm* GetUIForm(std::string_view assetName) const;
    std::vector<UIForm*> GetUIForms(std::string_view assetName) const;
    // Bottom first.
    std::vector<UIForm*> GetAllUIForms() const;

    // Calls of the UI component.
    void AddUIForm(UIForm* form);
    void RemoveUIForm(UIForm* form);
    void Refresh();
    void Update(float elapseSeconds, float realElapseSeconds);
    bool Contains(const UIForm* form) const;

private:
    struct Entry {
        engine::Ref<UIForm> form;
        bool paused = false;
        bool covered = false;
    };

    std::string m_Name;
    int m_Depth;
    bool m_Pause = false;
    engine::Ref<engine::GameObject> m_Handle;
    // The helper lives on the group's object as a component.
    engine::ObjectId m_HelperObject = engine::kNullObjectId;
    IUIGroupHelper* m_Helper = nullptr;
    std::vector<Entry> m_Forms;
};

} // namespace framework
