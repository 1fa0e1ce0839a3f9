#pragma once
// The base of list rows and slot widgets: a component on the root of a row template. When the
// row's object wakes (each clone wakes on its own), the row binds its var... fields from the
// template's "_fields" (see engine/ui/FieldBinding.h) and runs OnInit, whose base fills the
// row's localization-key texts. Rows override BindFields to name their fields and OnInit to set
// themselves up, calling the base's.
//
// The binding list is kept (not emptied as it is read): a row template that woke itself still
// hands a correct list to every clone made of it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/FieldBinding.h"

namespace shell {

class UIItemBase : public engine::Behaviour {
public:
    UIItemBase() = default;
    UIItemBase(const UIItemBase&) = default;

    const std::vector<engine::SerializeFieldData>& SerializeFieldArr() const { return m_Fields; }
    void SetSerializeFieldArr(std::vector<engine::SerializeFieldData> fields) { m_Fields = std::move(fields); }

    virtual void OnInit();
    virtual void InitLocalization();

    void Awake() override;
    void Deserialize(const nlohmann::json& data, engine::PrefabContext& context) override;
    void OnCloned(const std::function<engine::ObjectId(engine::ObjectId)>& remap) override;

protected:
    // Binds the row's var... fields; the base binds none.
    virtual void BindFields(engine::FieldBinder& binder) {}

private:
    std::vector<engine::SerializeFieldData> m_Fields;
};

} // namespace shell
