/*
 * Binds an item's fields from its prefab data when it awakes, then fills its localized texts
 * through two virtual hooks.
 */
#include "shell/ui/UIItemBase.h"

#include "engine/core/GameObject.h"
#include "shell/ui/LocalizedTexts.h"

namespace shell {

void UIItemBase::Awake() {
    engine::FieldBinder binder(m_Fields, GetName());
    BindFields(binder);
    binder.Report();
    // Comes after the binding, so overrides can use the fields; one that skips the base leaves the
    // texts unfilled.
    OnInit();
}

void UIItemBase::OnInit() {
    InitLocalization();
}

void UIItemBase::InitLocalization() {
    FillLocalizedTexts(GetGameObject());
}

void UIItemBase::Deserialize(const nlohmann::json& data, engine::PrefabContext& context) {
    m_Fields = engine::ReadSerializeFields(data, context);
}

void UIItemBase::OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) {
    engine::RemapSerializeFields(m_Fields, remap);
}

} // namespace shell
