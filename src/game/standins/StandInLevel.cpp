/*
 * Places a shown level from the parameter bag passed as user data and keeps that bag until the
 * level hides, when it goes back to the reference pool.
 */
#include "game/standins/StandInLevel.h"

#include "engine/assets/Serialization.h"
#include "engine/core/Transform.h"
#include "framework/core/FrameworkLog.h"
#include "framework/reference/ReferencePool.h"
#include "shell/params/EntityParams.h"

namespace game {

namespace {
shell::EntityParams* ParamsOf(const std::any& userData) {
    // The cast matches the exact stored pointer type, so a pointer to another class, even a
    // derived one, gives null just as empty user data does.
    auto* const* p = std::any_cast<shell::EntityParams*>(&userData);
    return p ? *p : nullptr;
}
} // namespace

void StandInLevel::OnShow(const std::any& userData) {
    EntityLogic::OnShow(userData);
    shell::EntityParams* params = ParamsOf(userData);
    m_Params = params;
    if (!params) {
        framework::Log::Error("创建Entity失败! 你必须为Entity传入EntityParams数据");
        return;
    }
    engine::Transform* t = GetTransform();
    // Each part of the placement is optional; one the bag leaves out keeps the transform's present
    // value.
    if (params->position) t->SetPosition(*params->position);
    if (params->eulerAngles) t->SetEulerAngles(*params->eulerAngles);
    if (params->localScale) t->SetLocalScale(*params->localScale);
}

void StandInLevel::OnHide(bool isShutdown, const std::any& userData) {
    EntityLogic::OnHide(isShutdown, userData);
    // The bag of the show, which this entity holds while it is shown.
    shell::EntityParams* params = m_Params;
    // Cleared before the release, so a second hide can't give the same bag back twice.
    m_Params = nullptr;
    // Also at shutdown: nothing else gives it back then.
    if (params && framework::ReferencePool::IsInUse(params)) framework::ReferencePool::Release(params);
}

void StandInLevel::RegisterIfAbsent() {
    if (!engine::ComponentRegistry::Get(kLogicName)) engine::ComponentRegistry::Register<StandInLevel>(kLogicName);
}

} // namespace game
