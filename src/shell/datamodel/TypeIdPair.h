#pragma once
// The registry's key: a model class and an integer id. Immutable.
//   Equal when class and id are equal. Hash: the class's hash code XOR the id.
//   ToString: "{class}.{id}", the class named as the models are known in the save (its name
//   without namespaces): PlayerDataModel.0.
// Built from an empty type (nullptr) it throws FrameworkError("Type is invalid.").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace shell {

class TypeIdPair {
public:
    explicit TypeIdPair(const std::type_info* type, int32_t id = 0);
    template <class T> static TypeIdPair Of(int32_t id = 0) { return TypeIdPair(&typeid(T), id); }

    std::type_index Type() const { return *m_Type; }
    int32_t Id() const { return m_Id; }

    bool operator==(const TypeIdPair& o) const { return m_Id == o.m_Id && *m_Type == *o.m_Type; }
    size_t Hash() const { return m_Type->hash_code() ^ static_cast<size_t>(static_cast<int64_t>(m_Id)); }
    std::string ToString() const;

private:
    const std::type_info* m_Type;
    int32_t m_Id;
};

} // namespace shell

template <> struct std::hash<shell::TypeIdPair> {
    size_t operator()(const shell::TypeIdPair& p) const noexcept { return p.Hash(); }
};
