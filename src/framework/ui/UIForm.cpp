/*
 * Forwards the UI component's calls to a form's logic and gives that logic its default open,
 * close, pause and visibility behaviour. UIForm keeps the data of the current opening and sends
 * its hooks through Guard, which drops them when there is no logic and logs a thrown
 * std::exception. The base logic turns opening, closing, pausing and resuming into the object's
 * active flag through SetVisible. OnInit has to come first, as it finds the logic and records the
 * layer that closing restores.
 */
#include "framework/ui/UIForm.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "framework/core/FrameworkLog.h"
#include "framework/ui/UIFormLogic.h"

namespace framework {

// ---- logic base -------------------------------------------------------------------------
UIForm* UIFormLogic::GetUIForm() const {
    return m_UIForm.Get();
}

void UIFormLogic::SetVisible(bool visible) {
    if (!m_Available) return;
    if (m_Visible == visible) return;
    m_Visible = visible;
    InternalSetVisible(visible);
}

void UIFormLogic::InternalSetVisible(bool visible) {
    GetGameObject()->SetActive(visible);
}

void UIFormLogic::OnInit(const std::any&) {
    m_OriginalLayer = GetGameObject()->Layer();
}

void UIFormLogic::OnOpen(const std::any&) {
    m_Available = true;
    // Shown even when the last closing left it shown by some other means.
    m_Visible = false;
    SetVisible(true);
}

void UIFormLogic::OnClose(bool, const std::any&) {
    GetGameObject()->SetLayerRecursively(m_OriginalLayer);
    // Hide while the form is still available: SetVisible returns early once m_Available is false,
    // and the object would stay active.
    SetVisible(false);
    m_Available = false;
}

void UIFormLogic::OnPause() {
    SetVisible(false);
}

void UIFormLogic::OnResume() {
    SetVisible(true);
}

// ---- framework form ---------------------------------------------------------------------
template <class F> void UIForm::Guard(const char* hook, F&& f) {
    UIFormLogic* logic = m_Logic.Get();
    if (!logic) return;
    try {
        f(*logic);
    } catch (const std::exception& ex) {
        Log::Error("UI form '[{0}]{1}' {2} with exception '{3}'.", m_SerialId, m_AssetName, hook, ex.what());
    }
}

void UIForm::OnInit(int serialId, const std::string& assetName, UIGroup* group, bool pauseCoveredUIForm,
                    bool isNewInstance, const std::any& userData) {
    m_SerialId = serialId;
    m_AssetName = assetName;
    m_Group = group;
    // Places in a group start at 1, so with 0 here the group's next Refresh reports OnDepthChanged
    // even if a reused form lands on its old place.
    m_DepthInUIGroup = 0;
    m_PauseCoveredUIForm = pauseCoveredUIForm;
    // A reused instance has taken the new serial id and group above, but keeps its logic and hears
    // no second OnInit.
    if (!isNewInstance) return;
    UIFormLogic* logic = GetGameObject()->GetComponent<UIFormLogic>();
    m_Logic = logic;
    if (!logic) {
        Log::Error("UI form '{0}' has no form logic; it opens but does nothing.", assetName);
        return;
    }
    // Linked before the hook runs, so the logic can already call GetUIForm in its OnInit.
    logic->m_UIForm = this;
    // The form logic must hear OnInit before its first OnOpen, even while the object is inactive.
    Guard("OnInit", [&](UIFormLogic& l) { l.OnInit(userData); });
}

void UIForm::OnRecycle() {
    Guard("OnRecycle", [](UIFormLogic& l) { l.OnRecycle(); });
    m_DepthInUIGroup = 0;
}

void UIForm::OnOpen(const std::any& userData) {
    Guard("OnOpen", [&](UIFormLogic& l) { l.OnOpen(userData); });
}

void UIForm::OnClose(bool isShutdown, const std::any& userData) {
    Guard("OnClose", [&](UIFormLogic& l) { l.OnClose(isShutdown, userData); });
}

void UIForm::OnPause() {
    Guard("OnPause", [](UIFormLogic& l) { l.OnPause(); });
}

void UIForm::OnResume() {
    Guard("OnResume", [](UIFormLogic& l) { l.OnResume(); });
}

void UIForm::OnCover() {
    Guard("OnCover", [](UIFormLogic& l) { l.OnCover(); });
}

void UIForm::OnReveal() {
    Guard("OnReveal", [](UIFormLogic& l) { l.OnReveal(); });
}

void UIForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Guard("OnUpdate", [&](UIFormLogic& l) { l.OnUpdate(elapseSeconds, realElapseSeconds); });
}

void UIForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    // Stored before the hook, so the logic reads its new place and a throwing hook does not make
    // the next Refresh report it again.
    m_DepthInUIGroup = depthInUIGroup;
    Guard("OnDepthChanged", [&](UIFormLogic& l) { l.OnDepthChanged(uiGroupDepth, depthInUIGroup); });
}

} // namespace framework
