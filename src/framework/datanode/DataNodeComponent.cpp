/*
 * Resolves each path from the given node, or from the root when that is null, and leaves the tree
 * work to DataNode.
 */
#include "framework/datanode/DataNodeComponent.h"

namespace framework {

DataNode* DataNodeComponent::GetNode(std::string_view path, DataNode* node) {
    return (node ? node : &m_Root)->Find(path);
}

DataNode* DataNodeComponent::GetOrAddNode(std::string_view path, DataNode* node) {
    return (node ? node : &m_Root)->FindOrAdd(path);
}

bool DataNodeComponent::RemoveNode(std::string_view path, DataNode* node) {
    DataNode* start = node ? node : &m_Root;
    DataNode* target = start->Find(path);
    // A path without segments, such as "" or "..", makes Find return the start node, which is
    // refused here.
    if (!target || target == start || !target->Parent()) return false;
    return target->Parent()->RemoveChild(target->Name());
}

void DataNodeComponent::SetData(std::string_view path, std::any data, DataNode* node) {
    GetOrAddNode(path, node)->SetData(std::move(data));
}

} // namespace framework
