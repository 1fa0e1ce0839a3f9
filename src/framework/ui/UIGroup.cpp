/*
 * Keeps one group's forms as a stack, bottom first, and works out which of them are covered or
 * paused. AddUIForm only puts a form on top; its place, cover and pause follow when Refresh walks
 * the stack from the top down. Each entry remembers the cover and pause last told to its form, so
 * hooks run only on a change. Update uses the same entries to skip paused forms.
 */
#include "framework/ui/UIGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/helpers/IUIGroupHelper.h"
#include "framework/ui/UIForm.h"

namespace framework {

UIGroup::UIGroup(std::string name, int depth, engine::GameObject* handle, IUIGroupHelper* helper)
    : m_Name(std::move(name)), m_Depth(depth), m_Handle(handle), m_Helper(helper) {
    // Only a helper that is an engine object gets an id to look up later; any other keeps the null
    // id, and Helper() returns it without a lookup.
    if (auto* object = dynamic_cast<engine::Object*>(helper)) m_HelperObject = object->GetInstanceId();
    if (IUIGroupHelper* h = Helper()) h->SetDepth(depth);
}

IUIGroupHelper* UIGroup::Helper() const {
    if (!m_Helper) return nullptr;
    // A helper that is an engine component may be destroyed with the group's object.
    if (m_HelperObject != engine::kNullObjectId && !engine::Object::Find(m_HelperObject)) return nullptr;
    return m_Helper;
}

void UIGroup::SetDepth(int depth) {
    if (m_Depth == depth) return;
    m_Depth = depth;
    if (IUIGroupHelper* h = Helper()) h->SetDepth(depth);
    Refresh();
}

void UIGroup::SetPause(bool pause) {
    if (m_Pause == pause) return;
    m_Pause = pause;
    Refresh();
}

UIForm* UIGroup::CurrentUIForm() const {
    for (auto it = m_Forms.rbegin(); it != m_Forms.rend(); ++it)
        if (UIForm* f = it->form.Get()) return f;
    return nullptr;
}

UIForm* UIGroup::GetUIForm(int serialId) const {
    for (const Entry& e : m_Forms)
        if (UIForm* f = e.form.Get(); f && f->SerialId() == serialId) return f;
    return nullptr;
}

// When several open forms share the asset, the lowest one in the stack is returned.
UIForm* UIGroup::GetUIForm(std::string_view assetName) const {
    for (const Entry& e : m_Forms)
        if (UIForm* f = e.form.Get(); f && f->UIFormAssetName() == assetName) return f;
    return nullptr;
}

std::vector<UIForm*> UIGroup::GetUIForms(std::string_view assetName) const {
    std::vector<UIForm*> out;
    for (const Entry& e : m_Forms)
        if (UIForm* f = e.form.Get(); f && f->UIFormAssetName() == assetName) out.push_back(f);
    return out;
}

std::vector<UIForm*> UIGroup::GetAllUIForms() const {
    std::vector<UIForm*> out;
    out.reserve(m_Forms.size());
    for (const Entry& e : m_Forms)
        if (UIForm* f = e.form.Get()) out.push_back(f);
    return out;
}

bool UIGroup::Contains(const UIForm* form) const {
    return std::any_of(m_Forms.begin(), m_Forms.end(), [form](const Entry& e) { return e.form.Get() == form; });
}

void UIGroup::AddUIForm(UIForm* form) {
    if (!form || Contains(form)) return;
    m_Forms.push_back({engine::Ref<UIForm>(form)});
}

void UIGroup::RemoveUIForm(UIForm* form) {
    auto it = std::find_if(m_Forms.begin(), m_Forms.end(), [form](const Entry& e) { return e.form.Get() == form; });
    if (it == m_Forms.end()) return;
    // Copied because the flags are needed after the erase, which comes first so that the hooks
    // below find the form already out of the group.
    Entry e = *it;
    m_Forms.erase(it);
    // A form leaving the group leaves its pause and cover behind.
    if (e.covered) form->OnReveal();
    if (e.paused) form->OnResume();
}

void UIGroup::Refresh() {
    // Entries of destroyed forms go first, since the places below are counted from the size of the
    // list.
    std::erase_if(m_Forms, [](const Entry& e) { return !e.form; });
    // Hooks may open or close forms: walk a copy and look each entry up again after every hook.
    auto find = [this](const UIForm* form) -> Entry* {
        for (Entry& e : m_Forms)
            if (e.form.Get() == form) return &e;
        return nullptr;
    };
    auto mark = [&](UIForm* form, bool Entry::*flag, bool value, void (UIForm::*hook)()) {
        Entry* e = find(form);
        if (!e || e->*flag == value) return;
        // Set before the hook: if the hook leads to another Refresh, that one sees the new value
        // and does not call the same hook again.
        e->*flag = value;
        (form->*hook)();
    };
    // Starting from the group's own pause makes a paused group pause its top form too.
    bool pause = m_Pause;
    bool cover = false;
    int depth = static_cast<int>(m_Forms.size());
    std::vector<Entry> snapshot = m_Forms;
    // Example, bottom to top A, B, C, where only B pauses covered forms: C gets place 3 and is
    // neither covered nor paused; B gets 2 and is covered but still running; A gets 1 and is both
    // covered and paused.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        UIForm* form = it->form.Get();
        if (!form || !find(form)) continue;
        if (form->DepthInUIGroup() != depth) form->OnDepthChanged(m_Depth, depth);
        --depth;
        if (pause) {
            mark(form, &Entry::covered, true, &UIForm::OnCover);
            mark(form, &Entry::paused, true, &UIForm::OnPause);
            continue;
        }
        mark(form, &Entry::paused, false, &UIForm::OnResume);
        // Takes effect from the next form down, so a form never pauses itself.
        if (form->PauseCoveredUIForm()) pause = true;
        if (cover) {
            mark(form, &Entry::covered, true, &UIForm::OnCover);
        } else {
            mark(form, &Entry::covered, false, &UIForm::OnReveal);
            cover = true;
        }
    }
}

void UIGroup::Update(float elapseSeconds, float realElapseSeconds) {
    if (m_Forms.empty()) return;
    // OnUpdate may open or close forms, so the walk uses a copy; a form opened during it waits for
    // the next call. The pause flag is read from the live entry, as the copied one may be out of
    // date.
    std::vector<Entry> snapshot = m_Forms;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        UIForm* form = it->form.Get();
        if (!form) continue;
        auto live =
            std::find_if(m_Forms.begin(), m_Forms.end(), [form](const Entry& e) { return e.form.Get() == form; });
        if (live == m_Forms.end() || live->paused) continue; // closed by a form above, or paused
        form->OnUpdate(elapseSeconds, realElapseSeconds);
    }
}

} // namespace framework
