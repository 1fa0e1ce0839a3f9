#pragma once
// The framework's data-node component: a tree of named values that any part of the game can
// reach by path ("Player.Level"), for data that belongs to no table or model. The tree starts
// with its root ("<Root>") and lives as long as the component; a framework restart starts
// empty. Paths follow DataNode.h; every operation takes the node to start from (the root when
// null).
//
//   GetNode(path, node)         the node, or nullptr when the path leads nowhere
//   GetOrAddNode(path, node)    the node, made with whatever is missing on the way
//   RemoveNode(path, node)      false when there is no such node, or the path names the start
//                               node itself (the root stays; Clear empties it)
//   GetData<T>(path, node)      the node's value when it is a T; nullptr otherwise
//   SetData(path, value, node)  sets the value, making the node when it is missing
// Main thread only.
#include <any>
#include <string_view>

#include "framework/core/FrameworkComponent.h"
#include "framework/datanode/DataNode.h"

namespace framework {

class DataNodeComponent final : public FrameworkComponent {
public:
    DataNodeComponent() : m_Root(std::string(DataNode::kRootName), nullptr) {}
    DataNodeComponent(const DataNodeComponent&) : DataNodeComponent() {}

    DataNode* Root() { return &m_Root; }
    DataNode* GetNode(std::string_view path, DataNode* node = nullptr);
    DataNode* GetOrAddNode(std::string_view path, DataNode* node = nullptr);
    bool RemoveNode(std::string_view path, DataNode* node = nullptr);
    void Clear() { m_Root.Clear(); }

    template <class T> const T* GetData(std::string_view path, DataNode* node = nullptr) {
        DataNode* n = GetNode(path, node);
        return n ? n->GetData<T>() : nullptr;
    }
    void SetData(std::string_view path, std::any data, DataNode* node = nullptr);

protected:
    void OnTeardown() override { m_Root.Clear(); }

private:
    DataNode m_Root;
};

} // namespace framework
