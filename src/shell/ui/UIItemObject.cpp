/*
 * The row is reached through its Ref each time, so one already destroyed is skipped; Clear then
 * empties both refs, so that a reused entry holds no earlier row.
 */
#include "shell/ui/UIItemObject.h"

namespace shell {

void UIItemObject::OnSpawn() {
    ObjectBase::OnSpawn();
    engine::GameObject* g = gameObject.Get();
    if (!g) return;
    g->GetTransform()->SetLocalPosition({0, 0, 0});
    g->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
    g->SetActive(true);
}

void UIItemObject::OnUnspawn() {
    ObjectBase::OnUnspawn();
    if (engine::GameObject* g = gameObject.Get()) g->SetActive(false);
}

void UIItemObject::Release(bool) {
    if (engine::GameObject* g = gameObject.Get()) engine::GameObject::Destroy(g);
}

void UIItemObject::Clear() {
    ObjectBase::Clear();
    gameObject.Reset();
    itemLogic.Reset();
}

} // namespace shell
