#include "shell/params/RefParams.h"

#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "shell/host/GF.h"
#include "shell/params/VariablePoolComponent.h"
#include "startup/utility/UtilityBuiltin.h"

namespace shell {

VariablePoolComponent* BagVariablePool() {
    if (VariablePoolComponent* pool = GF::VariablePool()) return pool;
    // The extension object's components register when they wake, one start pass before GF
    // publishes them; a bag made in between still finds its pool.
    return framework::GameEntry::GetComponent<VariablePoolComponent>();
}

RefParams* RefParams::Create() {
    auto* bag = framework::ReferencePool::Acquire<RefParams>();
    bag->CreateRoot();
    return bag;
}

void RefParams::CreateRoot() {
    m_Id = startup::UtilityBuiltin::GenerateEntityId();
}

void RefParams::Store(std::string_view key, Variable value) {
    VariablePoolComponent* pool = BagVariablePool();
    if (!pool) {
        framework::Log::Error("No variable pool: value '{0}' of parameter bag {1} is dropped.", key, m_Id);
        return;
    }
    pool->SetVariable(m_Id, key, std::move(value));
}

const Variable* RefParams::Find(std::string_view key) const {
    VariablePoolComponent* pool = BagVariablePool();
    return pool ? pool->Find(m_Id, key) : nullptr;
}

void RefParams::Clear() {
    ResetProperties();
    if (VariablePoolComponent* pool = BagVariablePool()) pool->ClearVariables(m_Id);
}

} // namespace shell
