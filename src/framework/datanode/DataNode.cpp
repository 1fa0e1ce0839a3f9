/*
 * Stores named values in a tree where each node owns its children and points back at its parent.
 * Find and FindOrAdd share one path walker and differ only in what they do at a missing segment:
 * the first stops with nullptr, the second adds a node. Names are checked where a child is made,
 * so a stored child's name can't contain a separator.
 */
#include "framework/datanode/DataNode.h"

#include <algorithm>

#include "framework/core/FrameworkError.h"

namespace framework {

namespace {
// Calls f with each non-empty segment of the path; stops when f returns false.
template <class F> bool EachSegment(std::string_view path, F&& f) {
    size_t start = 0;
    // The bound includes size() because a trailing separator leaves start there; substr then
    // yields an empty segment, which is skipped, as is the middle one of "A..B".
    while (start <= path.size()) {
        size_t end = path.find_first_of(DataNode::kSeparators, start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!part.empty() && !f(part)) return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}
} // namespace

bool DataNode::IsValidName(std::string_view name) {
    return !name.empty() && name.find_first_of(kSeparators) == std::string_view::npos;
}

std::string DataNode::FullName() const {
    // The root gives an empty text rather than its own name, so its children start without a dot:
    // "Player", then "Player.Level".
    if (!m_Parent) return {};
    std::string above = m_Parent->FullName();
    return above.empty() ? m_Name : above + "." + m_Name;
}

DataNode* DataNode::GetChild(int index) const {
    return index >= 0 && index < ChildCount() ? m_Children[static_cast<size_t>(index)].get() : nullptr;
}

DataNode* DataNode::GetChild(std::string_view name) const {
    for (const auto& c : m_Children)
        if (c->m_Name == name) return c.get();
    return nullptr;
}

DataNode* DataNode::GetOrAddChild(std::string_view name) {
    if (!IsValidName(name)) throw FrameworkError("Data node name '" + std::string(name) + "' is invalid.");
    if (DataNode* c = GetChild(name)) return c;
    // Each child sits in its own allocation, so node pointers stay good when the vector grows.
    m_Children.push_back(std::make_unique<DataNode>(std::string(name), this));
    return m_Children.back().get();
}

std::vector<DataNode*> DataNode::GetAllChild() const {
    std::vector<DataNode*> all;
    all.reserve(m_Children.size());
    for (const auto& c : m_Children) all.push_back(c.get());
    return all;
}

bool DataNode::RemoveChild(std::string_view name) {
    auto it = std::find_if(m_Children.begin(), m_Children.end(), [&](const auto& c) { return c->m_Name == name; });
    if (it == m_Children.end()) return false;
    // The name may be a view of the child's own Name(), as when RemoveNode calls, so it must not
    // be read after this erase.
    m_Children.erase(it);
    return true;
}

void DataNode::Clear() {
    m_Data.reset();
    m_Children.clear();
}

DataNode* DataNode::Find(std::string_view path) {
    DataNode* at = this;
    EachSegment(path, [&](std::string_view part) {
        at = at->GetChild(part);
        // Stopping at the first missing child keeps the next step from going through a null
        // pointer.
        return at != nullptr;
    });
    return at;
}

DataNode* DataNode::FindOrAdd(std::string_view path) {
    DataNode* at = this;
    EachSegment(path, [&](std::string_view part) {
        at = at->GetOrAddChild(part);
        return true;
    });
    return at;
}

} // namespace framework
