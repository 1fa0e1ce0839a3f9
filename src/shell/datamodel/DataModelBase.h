#pragma once
// The base of every data model, and the descriptor by which the registry's run-time forms name
// a model class.
//
// Models live in the framework's reference pool: the registry (DataModelComponent) takes one
// from the pool when a class is first asked for and gives it back when it releases the model.
// The pool keeps the released object and hands that same object out at the next request of its
// class, without running its constructor again, so:
//   - OnCreate must renew everything that has to be fresh (the storage base loads there);
//   - code may keep a model pointer across a release: once its class is asked for again the
//     pointer is the registered model again.
//
// Hooks, in the order the registry runs them:
//   OnCreate(userdata)  after Id and Userdata are set, at every (re-)creation
//   OnPersist()         the pause: write the state into the settings store and stay registered
//                       (the storage base saves here as it does at release); empty here
//   OnRelease()         at release, from Clear(); the storage base saves here; empty here
// Id is 0 for the one instance the game uses, the only one that is saved. Userdata is the bag
// the model was created with (nullptr for every model the game makes); Clear releases it.
// Neither is part of a model's saved state. Main thread only.
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "framework/reference/ReferencePool.h"

namespace shell {

class RefParams;
class DataModelComponent;

class DataModelBase : public framework::IReference {
public:
    int32_t Id() const { return m_Id; }
    RefParams* Userdata() const { return m_Userdata; }

    // The pool reset: OnRelease (only for a model whose OnCreate completed), Id back to 0, the
    // bag (when there is one) back to its pool.
    void Clear() final;

protected:
    DataModelBase() = default;
    virtual void OnCreate(RefParams* userdata) {}
    virtual void OnPersist() {}
    virtual void OnRelease() {}

private:
    friend class DataModelComponent;
    // Sets Id and Userdata, then runs OnCreate.
    void Init(int32_t id, RefParams* userdata);
    // Back to the reference pool, which runs Clear.
    void Shutdown();

    int32_t m_Id = 0;
    RefParams* m_Userdata = nullptr;
    bool m_Created = false;
};

// A class as the registry's run-time forms see it: empty, a class that is no data model, or a
// data model (which the registry can make when it is concrete and default-constructible).
class DataModelType {
public:
    DataModelType() = default;
    template <class T> static DataModelType Of();

    bool IsEmpty() const { return m_Info == nullptr; }
    // Derives from DataModelBase.
    bool IsDataModel() const { return m_IsDataModel; }
    // A data model the registry can take from the reference pool.
    bool CanCreate() const { return m_Acquire != nullptr; }
    // nullptr when empty.
    const std::type_info* Info() const { return m_Info; }
    // The class's name with its namespaces; empty when empty.
    std::string FullName() const;
    bool operator==(const DataModelType& o) const {
        return m_Info == o.m_Info || (m_Info && o.m_Info && *m_Info == *o.m_Info);
    }

private:
    friend class DataModelComponent;
    const std::type_info* m_Info = nullptr;
    bool m_IsDataModel = false;
    DataModelBase* (*m_Acquire)() = nullptr;
};

template <class T> DataModelType DataModelType::Of() {
    DataModelType t;
    t.m_Info = &typeid(T);
    if constexpr (std::is_base_of_v<DataModelBase, T>) {
        t.m_IsDataModel = true;
        if constexpr (!std::is_abstract_v<T> && std::default_initializable<T>)
            t.m_Acquire = []() -> DataModelBase* { return framework::ReferencePool::Acquire<T>(); };
    }
    return t;
}

} // namespace shell
