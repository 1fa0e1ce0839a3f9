/*
 * Stores values in two levels, root id and then key, and recycles the inner maps. Put creates a
 * root on its first value, ClearVariables empties its map and moves it to the spare list, and the
 * next new root takes it from there.
 */
#include "shell/params/VariablePoolComponent.h"

namespace shell {

VariablePoolComponent::VariablePoolComponent() {
    m_Variables.reserve(kInitialRoots);
}

// A copy (a cloned extension object) starts empty: values belong to the bags of the original.
VariablePoolComponent::VariablePoolComponent(const VariablePoolComponent& other) : FrameworkComponent(other) {
    m_Variables.reserve(kInitialRoots);
}

VariablePoolComponent::~VariablePoolComponent() = default;

// The key is looked up as a view, without building a string. The pointer refers to the stored
// value itself, so clearing the root invalidates it.
const Variable* VariablePoolComponent::Find(int32_t rootId, std::string_view key) const {
    auto root = m_Variables.find(rootId);
    if (root == m_Variables.end()) return nullptr;
    auto it = root->second.find(key);
    return it == root->second.end() ? nullptr : &it->second;
}

size_t VariablePoolComponent::VariableCount(int32_t rootId) const {
    auto root = m_Variables.find(rootId);
    return root == m_Variables.end() ? 0 : root->second.size();
}

void VariablePoolComponent::Put(int32_t rootId, std::string_view key, Variable value) {
    auto root = m_Variables.find(rootId);
    if (root == m_Variables.end()) {
        Map map;
        if (!m_MapPool.empty()) {
            map = std::move(m_MapPool.back());
            m_MapPool.pop_back();
        }
        root = m_Variables.emplace(rootId, std::move(map)).first;
    }
    Map& map = root->second;
    if (auto it = map.find(key); it != map.end())
        it->second = std::move(value);
    else
        map.emplace(std::string(key), std::move(value));
}

void VariablePoolComponent::ClearVariables(int32_t rootId) {
    auto root = m_Variables.find(rootId);
    if (root == m_Variables.end()) return;
    // Taken out before it is emptied: a value's destructor (a callback's captures) may reach
    // back into the pool.
    Map map = std::move(root->second);
    m_Variables.erase(root);
    // Values are destroyed here, with the root already gone: a destructor that stores under the
    // same id starts a new root, which this call leaves in place.
    map.clear();
    m_MapPool.push_back(std::move(map));
}

void VariablePoolComponent::ClearAll() {
    // The ids are copied first because ClearVariables erases from the map being walked.
    std::vector<int32_t> roots;
    roots.reserve(m_Variables.size());
    for (const auto& [id, map] : m_Variables) roots.push_back(id);
    for (int32_t id : roots) ClearVariables(id);
    // Drops roots that destructors added during the loop.
    m_Variables.clear();
}

void VariablePoolComponent::OnTeardown() {
    ClearAll();
}

} // namespace shell
