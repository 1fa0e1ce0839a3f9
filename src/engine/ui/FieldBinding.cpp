/*
 * Reads the list of bound fields from prefab data, keeps its targets valid across cloning, and
 * supports the binder's lookups and error messages. Entries are read once, remapped for each copy,
 * and then searched by name when a class binds its fields. Failed bindings collect in the binder
 * until Report logs them.
 */
#include "engine/ui/FieldBinding.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"

namespace engine {

std::vector<SerializeFieldData> ReadSerializeFields(const nlohmann::json& data, PrefabContext& context) {
    std::vector<SerializeFieldData> out;
    auto it = data.find("_fields");
    if (it == data.end() || !it->is_array()) return out;
    for (const auto& f : *it) {
        if (!f.is_object() || !f.contains("VarName") || !f["VarName"].is_string()) {
            Log::Warningf("{}: a bound field entry has no VarName; it is skipped", context.source);
            continue;
        }
        SerializeFieldData d;
        d.VarName = f["VarName"].get<std::string>();
        // Optional keys that are absent or of the wrong type leave the defaults in place, and the
        // entry is still kept.
        if (auto t = f.find("VarType"); t != f.end() && t->is_string()) d.VarType = t->get<std::string>();
        if (auto p = f.find("VarPrefix"); p != f.end() && p->is_number_integer()) d.VarPrefix = p->get<int32_t>();
        // Targets keep their listed order, which matters because a single-object field binds to
        // the first one.
        if (auto targets = f.find("Targets"); targets != f.end() && targets->is_array())
            for (const auto& ref : *targets) d.Targets.emplace_back(context.ResolveObject(ref));
        out.push_back(std::move(d));
    }
    return out;
}

void RemapSerializeFields(std::vector<SerializeFieldData>& fields, const std::function<ObjectId(ObjectId)>& remap) {
    // Empty handles are skipped. A mapped id that does not lead to a GameObject leaves the target
    // empty, which Bind later reports as missing.
    for (auto& f : fields)
        for (auto& t : f.Targets)
            if (t.Id()) t = Ref<GameObject>(dynamic_cast<GameObject*>(Object::Find(remap(t.Id()))));
}

const SerializeFieldData* FieldBinder::Find(std::string_view varName) const {
    // The first entry wins when a name is listed twice. The result points into the caller's list,
    // so that list must outlive the binder and stay unchanged while the pointer is used.
    for (const auto& f : m_Fields)
        if (f.VarName == varName) return &f;
    return nullptr;
}

bool FieldBinder::Miss(std::string_view varName, const std::string& why) {
    m_Missing.push_back(std::string(varName) + ": " + why);
    return false;
}

std::string FieldBinder::TypeLabel(const SerializeFieldData& data) {
    return data.VarType.empty() ? std::string("component of its kind") : data.VarType;
}

bool FieldBinder::Report() const {
    for (const auto& m : m_Missing) Log::Errorf("{}: bound field {}", m_Owner, m);
    return m_Missing.empty();
}

} // namespace engine
