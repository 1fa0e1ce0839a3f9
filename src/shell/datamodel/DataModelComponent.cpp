/*
 * Keeps the live models in one vector in registration order, which every lookup scans by key.
 * Creation refuses a pair already listed, takes an object from the pool and passes it to Register,
 * which lists it only once its creation hook has returned. Every release, whether by class, by
 * pointer, at quit or at teardown, ends in InternalRelease. The passes over all models work on
 * copies, because the hooks they run may change the vector.
 */
#include "shell/datamodel/DataModelComponent.h"

#include <algorithm>
#include <exception>

#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "shell/events/GFEventArgs.h"

namespace shell {

DataModelComponent::~DataModelComponent() = default;

DataModelBase* DataModelComponent::Find(const TypeIdPair& key) const {
    for (const Entry& e : m_DataModels)
        if (e.key == key) return e.model;
    return nullptr;
}

void DataModelComponent::RefuseRegistered(const TypeIdPair& key) const {
    if (Find(key)) throw framework::FrameworkError("Already exist data model '" + key.ToString() + "'.");
}

void DataModelComponent::Register(const TypeIdPair& key, DataModelBase* model, int32_t id, RefParams* userdata) {
    // A model whose creation hook throws is not registered. It goes back to its pool without its
    // release hook, so it never saves what it half loaded over the good state in the store, and
    // the next request of its class gets this same object again, as code that kept it from an
    // earlier life expects. The bag stays the caller's.
    try {
        model->Init(id, userdata);
    } catch (...) {
        // Emptied before the release, because Clear would otherwise give the caller's bag back to
        // its pool.
        model->m_Userdata = nullptr;
        framework::ReferencePool::Release(model);
        throw;
    }
    // Until this line a lookup of the pair finds nothing, even from inside OnCreate. If the hook
    // of A creates B, the list reads B, A, so ReleaseAll releases A first and B is still there
    // while A saves.
    m_DataModels.push_back(Entry{key, model});
}

bool DataModelComponent::InternalRelease(const TypeIdPair& key) {
    auto it = std::find_if(m_DataModels.begin(), m_DataModels.end(), [&](const Entry& e) { return e.key == key; });
    if (it == m_DataModels.end()) return false;
    DataModelBase* model = it->model;
    // The entry stays listed while the hook runs, so a lookup from the hook still finds the model,
    // and an exception leaves it registered. The iterator may be stale afterwards, which is why
    // the entry is searched for again by key and model.
    model->Shutdown();
    // The release hook may have registered or released other models meanwhile.
    std::erase_if(m_DataModels, [&](const Entry& e) { return e.key == key && e.model == model; });
    return true;
}

void DataModelComponent::Validate(const DataModelType& type) {
    if (type.IsEmpty()) throw framework::FrameworkError("DataModel type is invalid.");
    if (!type.IsDataModel()) throw framework::FrameworkError("DataModel type '" + type.FullName() + "' is invalid.");
}

bool DataModelComponent::HasDataModel(const DataModelType& type, int32_t id) const {
    return GetDataModel(type, id) != nullptr;
}

DataModelBase* DataModelComponent::GetDataModel(const DataModelType& type, int32_t id) const {
    Validate(type);
    return Find(TypeIdPair(type.Info(), id));
}

DataModelBase* DataModelComponent::GetOrCreate(const DataModelType& type, int32_t id) {
    if (DataModelBase* model = GetDataModel(type, id)) return model;
    return CreateDataModel(type, id, nullptr);
}

DataModelBase* DataModelComponent::CreateDataModel(const DataModelType& type, int32_t id, RefParams* userdata) {
    Validate(type);
    const TypeIdPair key(type.Info(), id);
    // This check and the next come before the pool is asked, so a refused request takes no object
    // out of it.
    RefuseRegistered(key);
    // An abstract model class (the storage base) can't be made.
    if (!type.CanCreate()) throw framework::FrameworkError("DataModel type '" + type.FullName() + "' is invalid.");
    DataModelBase* model = type.m_Acquire();
    Register(key, model, id, userdata);
    return model;
}

std::vector<DataModelBase*> DataModelComponent::GetAllDataModels() const {
    std::vector<DataModelBase*> results;
    GetAllDataModels(&results);
    return results;
}

void DataModelComponent::GetAllDataModels(std::vector<DataModelBase*>* results) const {
    if (!results) throw framework::FrameworkError("Results is invalid.");
    results->clear();
    for (const Entry& e : m_DataModels) results->push_back(e.model);
}

bool DataModelComponent::ReleaseDataModel(const DataModelType& type, int32_t id) {
    Validate(type);
    return InternalRelease(TypeIdPair(type.Info(), id));
}

bool DataModelComponent::ReleaseDataModel(DataModelBase* model) {
    if (!model) throw framework::FrameworkError("DataModel is invalid.");
    // typeid of the dereferenced pointer gives the object's actual class, not DataModelBase. The
    // key is complete before the release sets the model's Id back to 0.
    return InternalRelease(TypeIdPair(&typeid(*model), model->Id()));
}

void DataModelComponent::ReleaseAll() {
    // Only keys are copied, and each is looked up again, so a model that another model's hook has
    // already released just yields false.
    std::vector<TypeIdPair> keys;
    keys.reserve(m_DataModels.size());
    for (const Entry& e : m_DataModels) keys.push_back(e.key);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        try {
            InternalRelease(*it);
        } catch (const std::exception& ex) {
            framework::Log::Error("Data model '{0}' could not be released: {1}", it->ToString(), ex.what());
        }
    }
}

void DataModelComponent::PersistAll() {
    // A model that a save hook registers is not in the copy, so this pass does not save it.
    std::vector<Entry> entries = m_DataModels;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        try {
            it->model->OnPersist();
        } catch (const std::exception& ex) {
            framework::Log::Error("Data model '{0}' could not be saved: {1}", it->key.ToString(), ex.what());
        }
    }
}

DataModelBase* DataModelComponent::GetOrCreateAndPersist(const DataModelType& type) {
    DataModelBase* model = GetOrCreate(type);
    model->OnPersist();
    return model;
}

void DataModelComponent::Start() {
    auto* events = framework::GameEntry::GetComponent<framework::EventComponent>();
    if (!events) {
        framework::Log::Error("DataModelComponent: no event component, so the models will not save at quit.");
        return;
    }
    events->Subscribe(GFEventArgs::EventId(), framework::EventHandler::Bind<&DataModelComponent::OnGFEvent>(this));
}

void DataModelComponent::OnGFEvent(const void*, const framework::GameEventArgs& e) {
    const auto* args = dynamic_cast<const GFEventArgs*>(&e);
    // Other events leave the models alone; the cast gives nullptr for arguments of another class.
    if (!args || args->EventType() != GFEventType::ApplicationQuit) return;
    ReleaseAll();
}

void DataModelComponent::OnTeardown() {
    // After a quit the list is normally empty. Models created since, or whose release threw, get
    // their release here.
    ReleaseAll();
}

} // namespace shell
