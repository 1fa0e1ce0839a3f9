#include "playfield/entity/EntityBase.h"

#include "engine/core/GameObject.h"
#include "framework/core/FrameworkLog.h"
#include "framework/entity/Entity.h"
#include "framework/entity/EntityComponent.h"
#include "framework/reference/ReferencePool.h"
#include "shell/ui/FrameworkComponents.h"

namespace playfield {

shell::EntityParams* EntityBase::ParamsOf(const std::any& userData) {
    if (auto* p = std::any_cast<shell::EntityParams*>(&userData)) return *p;
    // A bag of the base kind that happens to be an EntityParams.
    if (auto* r = std::any_cast<shell::RefParams*>(&userData)) return dynamic_cast<shell::EntityParams*>(*r);
    return nullptr;
}

int32_t EntityBase::FrameworkId() const {
    const framework::Entity* entity = GetEntity();
    return entity ? entity->Id() : 0;
}

void EntityBase::OnInit(const std::any& userData) {
    framework::EntityLogic::OnInit(userData);
    m_Params = ParamsOf(userData);
    if (!m_Params) framework::Log::Error(kMissingParamsError);
    m_Id = FrameworkId();
}

void EntityBase::OnShow(const std::any& userData) {
    framework::EntityLogic::OnShow(userData);
    m_Id = FrameworkId();
    shell::EntityParams* bag = ParamsOf(userData);
    if (!bag) {
        m_Params = nullptr;
        framework::Log::Error(kMissingParamsError);
        return;
    }
    m_Params = bag;

    if (framework::Entity* parent = bag->AttchToEntity.Get()) {
        framework::EntityComponent* entities = shell::fw::Entity();
        if (entities && parent->Id() != m_Id && entities->GetEntity(parent->Id()) == parent)
            entities->AttachEntity(m_Id, parent->Id(), bag->ParentTransform.Get());
    }

    engine::Transform* t = GetTransform();
    if (bag->position) t->SetPosition(*bag->position);
    if (bag->eulerAngles) t->SetEulerAngles(*bag->eulerAngles);
    if (bag->localScale) t->SetLocalScale(*bag->localScale);
    if (bag->gameObjectLayer >= 0) GetGameObject()->SetLayer(bag->gameObjectLayer);
    if (bag->OnShowCallback) bag->OnShowCallback(this);
}

void EntityBase::OnHide(bool isShutdown, const std::any& userData) {
    shell::EntityParams* bag = m_Params;
    if (bag && bag->OnHideCallback) bag->OnHideCallback(this);
    framework::EntityLogic::OnHide(isShutdown, userData);
    m_Params = nullptr;
    // Also when everything shuts down: nothing else would ever free the bag.
    if (bag && framework::ReferencePool::IsInUse(bag)) framework::ReferencePool::Release(bag);
}

} // namespace playfield
