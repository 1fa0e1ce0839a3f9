/*
 * Runs a model through its pooled life: Init sets the created mark only after OnCreate returns,
 * and Clear reads that mark before wiping the fields.
 */
#include "shell/datamodel/DataModelBase.h"

#include "framework/core/TypeName.h"
#include "shell/params/RefParams.h"

namespace shell {

void DataModelBase::Clear() {
    // A model whose creation failed has nothing of its own to save.
    if (m_Created) OnRelease();
    m_Created = false;
    m_Id = 0;
    if (RefParams* bag = m_Userdata) {
        // Emptied first, so the model no longer points at the bag while the pool takes it.
        m_Userdata = nullptr;
        framework::ReferencePool::Release(bag);
    }
}

void DataModelBase::Init(int32_t id, RefParams* userdata) {
    m_Id = id;
    m_Userdata = userdata;
    m_Created = false;
    OnCreate(userdata);
    m_Created = true;
}

void DataModelBase::Shutdown() {
    framework::ReferencePool::Release(this);
}

std::string DataModelType::FullName() const {
    return m_Info ? framework::TypeName(*m_Info) : std::string();
}

} // namespace shell
