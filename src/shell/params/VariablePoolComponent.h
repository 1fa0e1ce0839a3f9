#pragma once
// The game's variable pool: the values of every parameter bag, by (root id, key). A bag's id is
// its root (RefParams.h); the bag owns its root and clears it when it is released. Reached as
// GF::VariablePool() once the game's extension object has started.
//
//   SetVariable      stores under (root, key), replacing what was there
//   GetVariable<T>   the value when the key holds kind T; nothing when the root or the key is
//                    absent, or the key holds another kind
//   TryGetVariable   the same as a bool: false for an absent key and for another kind, so a
//                    true always comes with a value (out is reset to T{} first)
//   HasVariable      the root exists and holds the key, whatever its kind
//   ClearVariables   drops the root and every value of it; nothing for an absent root
//
// Destroying the component drops every root. Roots start with room for 1024 and emptied inner
// maps are kept for the next root, so bags that come and go every frame allocate nothing once
// warm. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "shell/params/Variable.h"

namespace shell {

class VariablePoolComponent final : public framework::FrameworkComponent {
public:
    static constexpr size_t kInitialRoots = 1024;

    VariablePoolComponent();
    VariablePoolComponent(const VariablePoolComponent& other);
    ~VariablePoolComponent() override;

    template <VariableKind T> void SetVariable(int32_t rootId, std::string_view key, T value) {
        Put(rootId, key, Variable(std::in_place_type<T>, std::move(value)));
    }
    void SetVariable(int32_t rootId, std::string_view key, Variable value) { Put(rootId, key, std::move(value)); }

    template <VariableKind T> std::optional<T> GetVariable(int32_t rootId, std::string_view key) const {
        const Variable* v = Find(rootId, key);
        if (const T* t = v ? std::get_if<T>(v) : nullptr) return *t;
        return std::nullopt;
    }
    template <VariableKind T> bool TryGetVariable(int32_t rootId, std::string_view key, T& value) const {
        value = T{};
        const Variable* v = Find(rootId, key);
        const T* t = v ? std::get_if<T>(v) : nullptr;
        if (!t) return false;
        value = *t;
        return true;
    }
    // The stored value of any kind; nullptr when absent. Valid until the root changes.
    const Variable* Find(int32_t rootId, std::string_view key) const;
    bool HasVariable(int32_t rootId, std::string_view key) const { return Find(rootId, key) != nullptr; }
    void ClearVariables(int32_t rootId);

    size_t RootCount() const { return m_Variables.size(); }
    // Values under a root; 0 for an absent one.
    size_t VariableCount(int32_t rootId) const;

protected:
    void OnTeardown() override;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Variable, KeyHash, std::equal_to<>>;

    void Put(int32_t rootId, std::string_view key, Variable value);
    void ClearAll();

    std::unordered_map<int32_t, Map> m_Variables;
    // Emptied inner maps, kept with their buckets for the next root.
    std::vector<Map> m_MapPool;
};

} // namespace shell
