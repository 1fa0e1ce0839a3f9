#pragma once
// One node of the data-node tree: a name, at most one value of any type, and named children in
// the order they were added. The tree belongs to the DataNodeComponent; a node pointer stays
// valid until the node (or an ancestor) is removed or the tree is cleared.
//
// Paths name a node below another: segments split by '.', '/' or '\', empty segments ignored,
// so "Player.Coins", "Player/Coins" and "Player..Coins" are the same node; an empty path is the
// node itself. A child's name is one non-empty segment; GetOrAddChild throws FrameworkError
// ("Data node name '{0}' is invalid.") for anything else.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace framework {

class DataNode {
public:
    static constexpr std::string_view kRootName = "<Root>";
    static constexpr std::string_view kSeparators = "./\\";

    DataNode(std::string name, DataNode* parent) : m_Name(std::move(name)), m_Parent(parent) {}
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;

    const std::string& Name() const { return m_Name; }
    // The names from below the root down to this node, joined by '.'; "" for the root.
    std::string FullName() const;
    // nullptr for the root.
    DataNode* Parent() const { return m_Parent; }

    bool HasData() const { return m_Data.has_value(); }
    // The value when it is a T; nullptr when there is none or it is of another type. Valid
    // until the value is set again or cleared.
    template <class T> const T* GetData() const { return std::any_cast<T>(&m_Data); }
    template <class T> T GetData(T defaultValue) const {
        const T* v = GetData<T>();
        return v ? *v : std::move(defaultValue);
    }
    // The value's type; typeid(void) when there is none.
    const std::type_info& DataType() const { return m_Data.type(); }
    void SetData(std::any data) { m_Data = std::move(data); }
    void ClearData() { m_Data.reset(); }

    int ChildCount() const { return static_cast<int>(m_Children.size()); }
    // nullptr when out of range / when there is no such child.
    DataNode* GetChild(int index) const;
    DataNode* GetChild(std::string_view name) const;
    DataNode* GetOrAddChild(std::string_view name);
    std::vector<DataNode*> GetAllChild() const;
    // False when there was no such child. The child and everything below it go.
    bool RemoveChild(std::string_view name);
    // The value and every child go; the node itself stays.
    void Clear();

    // The node the path names below this one; nullptr when a segment is missing.
    DataNode* Find(std::string_view path);
    // The same, adding the nodes that are missing.
    DataNode* FindOrAdd(std::string_view path);

    static bool IsValidName(std::string_view name);

private:
    std::string m_Name;
    DataNode* m_Parent;
    std::any m_Data;
    std::vector<std::unique_ptr<DataNode>> m_Children;
};

} // namespace framework
