#pragma once
// The data-model registry: owns every live data model, one per (class, id). A class is created
// on its first request and the same object is handed out until it is released; game code asks
// only for GetOrCreate<T>() (id 0). Reached as GF::DataModel().
//
// Creating takes an object of the class from the reference pool (the very object released
// before, when there is one; see DataModelBase.h), sets Id and Userdata and runs OnCreate, then
// registers it. When OnCreate throws, nothing is registered and the error reaches the caller;
// the object goes back to the pool without running its release hook (so it never saves what it
// half loaded), the next request of its class gets the same object, and the bag stays the
// caller's.
//
// Releasing runs the model's Clear (OnRelease saves a stored model; the bag goes back) and then
// drops the pair. ReleaseAll releases the last registered first.
//
// Events: at its start the registry subscribes to GFEventArgs; an ApplicationQuit releases
// every model (the exit sequence delivers it with FireNow, so all have saved when it returns).
// PersistAll is the pause: every model writes its state (OnPersist) and stays registered.
// When the component is destroyed it releases what it still holds.
//
// Failures throw framework::FrameworkError with these texts; the registry is then unchanged:
//   run-time form with an empty type                      "DataModel type is invalid."
//   run-time form with a class that is no data model      "DataModel type '{0}' is invalid."
//                                                         (the class with its namespaces)
//   creating a pair that is registered                    "Already exist data model '{0}'."
//                                                         (the pair's text, PlayerDataModel.0)
//   GetAllDataModels without a result list                "Results is invalid."
//   ReleaseDataModel(nullptr)                             "DataModel is invalid."
// Releasing a pair that is not registered is no error: false. Main thread only.
#include <cstdint>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/core/FrameworkError.h"
#include "framework/core/TypeName.h"
#include "shell/datamodel/DataModelBase.h"
#include "shell/datamodel/TypeIdPair.h"

namespace framework {
class GameEventArgs;
}

namespace shell {

class DataModelComponent final : public framework::FrameworkComponent {
public:
    DataModelComponent() = default;
    // A copy starts empty: the models belong to the original.
    DataModelComponent(const DataModelComponent& other) : FrameworkComponent(other) {}
    ~DataModelComponent() override;

    int Count() const { return static_cast<int>(m_DataModels.size()); }

    // [SECTION] By class
    template <class T> bool HasDataModel(int32_t id = 0) const { return Find(TypeIdPair::Of<T>(id)) != nullptr; }
    // nullptr when (T, id) is not registered.
    template <class T> T* GetDataModel(int32_t id = 0) const { return static_cast<T*>(Find(TypeIdPair::Of<T>(id))); }
    // Never nullptr.
    template <class T> T* GetOrCreate(int32_t id = 0) {
        if (T* model = GetDataModel<T>(id)) return model;
        return CreateDataModel<T>(id, nullptr);
    }
    template <class T> T* CreateDataModel(RefParams* userdata) { return CreateDataModel<T>(0, userdata); }
    template <class T> T* CreateDataModel(int32_t id, RefParams* userdata) {
        static_assert(std::is_base_of_v<DataModelBase, T>, "a data model derives from DataModelBase");
        const TypeIdPair key = TypeIdPair::Of<T>(id);
        RefuseRegistered(key);
        T* model = framework::ReferencePool::Acquire<T>();
        Register(key, model, id, userdata);
        return model;
    }
    // Models registered under exactly T (not under a class derived from it), in registration
    // order.
    template <class T> std::vector<T*> GetAllDataModels() const {
        std::vector<T*> results;
        GetAllDataModels<T>(&results);
        return results;
    }
    template <class T> void GetAllDataModels(std::vector<T*>* results) const {
        if (!results) throw framework::FrameworkError("Results is invalid.");
        results->clear();
        for (const Entry& e : m_DataModels)
            if (e.key.Type() == typeid(T)) results->push_back(static_cast<T*>(e.model));
    }
    template <class T> bool ReleaseDataModel(int32_t id = 0) { return InternalRelease(TypeIdPair::Of<T>(id)); }

    // [SECTION] By run-time type (each validates the type first)
    bool HasDataModel(const DataModelType& type, int32_t id = 0) const;
    DataModelBase* GetDataModel(const DataModelType& type, int32_t id = 0) const;
    DataModelBase* GetOrCreate(const DataModelType& type, int32_t id = 0);
    DataModelBase* CreateDataModel(const DataModelType& type, int32_t id = 0, RefParams* userdata = nullptr);
    // Every registered model, in registration order.
    std::vector<DataModelBase*> GetAllDataModels() const;
    void GetAllDataModels(std::vector<DataModelBase*>* results) const;
    bool ReleaseDataModel(const DataModelType& type, int32_t id = 0);
    // Releases (the model's class, its current Id).
    bool ReleaseDataModel(DataModelBase* model);

    // [SECTION] All at once
    // Last registered first. A model whose release throws is logged and stays registered; the
    // others are still released.
    void ReleaseAll();
    // Every model writes its state and stays registered, last registered first; a model whose
    // save throws is logged and the others still save.
    void PersistAll();
    // The model of that class (id 0), made from the store when it is not registered, after it
    // has written its state; it stays registered. Throws like CreateDataModel.
    DataModelBase* GetOrCreateAndPersist(const DataModelType& type);

    void Start() override;

protected:
    void OnTeardown() override;

private:
    struct Entry {
        TypeIdPair key;
        DataModelBase* model;
    };

    DataModelBase* Find(const TypeIdPair& key) const;
    void RefuseRegistered(const TypeIdPair& key) const;
    void Register(const TypeIdPair& key, DataModelBase* model, int32_t id, RefParams* userdata);
    bool InternalRelease(const TypeIdPair& key);
    static void Validate(const DataModelType& type);
    void OnGFEvent(const void* sender, const framework::GameEventArgs& e);

    // A handful of models: registration order kept, a scan beats a hash.
    std::vector<Entry> m_DataModels;
};

} // namespace shell
