#pragma once
// A parameter bag: named, typed values handed from the code that opens a form, shows an entity,
// fires a gameplay event or sets up a data model to the code that receives them. The bag holds
// only its id; the values live in the game's variable pool under (Id, key), and the bag owns
// that root.
//
// Life of a bag:
//   auto* bag = RefParams::Create();          // pooled, with a fresh Id (1, 2, 3, ... per run,
//   bag->Set("LotteryType", "RedLottery");    //  shared with the entity ids)
//   ... handed to a form, an entity, an event or a model, which owns it from then on ...
//   framework::ReferencePool::Release(bag);   // Clear: ResetProperties, then the values go
//
// A released bag keeps its old Id until the next create gives it a new one; the pool then has no
// root for it. Subclasses (UIParams, EntityParams, GuideParams) add fixed fields, reset in
// ResetProperties (each runs its base's first).
//
// Kinds are strict (Variable.h): Get<float> of a key written as VarFloat gives the default,
// TryGet<float> gives false. Without a variable pool (no game extension object yet) a Set is
// dropped with an error line and reads give their defaults. Main thread only.
#include <any>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/reference/ReferencePool.h"
#include "shell/params/Variable.h"

namespace shell {

class VariablePoolComponent;

class RefParams : public framework::IReference {
public:
    // A bag from the reference pool with a fresh Id.
    static RefParams* Create();

    int32_t Id() const { return m_Id; }
    // Gives this bag a fresh Id (the subclasses' Create calls it).
    void CreateRoot();

    template <VariableKind T> void Set(std::string_view key, T value) {
        Store(key, Variable(std::in_place_type<T>, std::move(value)));
    }
    // Text from a literal or a view is stored as std::string.
    void Set(std::string_view key, std::string_view text) { Set(key, std::string(text)); }
    // Untyped values are stored as a VarObject: pass a std::any explicitly, so that a number of
    // another C++ type (a double, a size_t) never slips in as an object nobody can read back.
    template <class T>
    requires(!VariableKind<T> && !std::convertible_to<T, std::string_view>) void Set(std::string_view key,
                                                                                     T value) = delete;

    // The value when key holds kind T, else defaultValue.
    template <VariableKind T> T Get(std::string_view key, T defaultValue = T{}) const {
        const Variable* v = Find(key);
        const T* t = v ? std::get_if<T>(v) : nullptr;
        return t ? *t : std::move(defaultValue);
    }
    // Untyped: the object stored with the untyped Set; empty when the key is absent or holds
    // another kind.
    VarObject Get(std::string_view key) const { return Get<VarObject>(key); }
    // False (value reset to T{}) when the key is absent or holds another kind.
    template <VariableKind T> bool TryGet(std::string_view key, T& value) const {
        value = T{};
        const Variable* v = Find(key);
        const T* t = v ? std::get_if<T>(v) : nullptr;
        if (!t) return false;
        value = *t;
        return true;
    }
    // The key is present, of any kind.
    bool Has(std::string_view key) const { return Find(key) != nullptr; }

    // The pooled-reference reset: ResetProperties, then the bag's values leave the pool. The Id
    // stays as it was.
    void Clear() override;

protected:
    virtual void ResetProperties() {}

private:
    void Store(std::string_view key, Variable value);
    const Variable* Find(std::string_view key) const;

    int32_t m_Id = 0;
};

// The pool the bags use: GF::VariablePool(), or before the extension object has started, the
// registered variable pool component; nullptr when there is none.
VariablePoolComponent* BagVariablePool();

} // namespace shell
