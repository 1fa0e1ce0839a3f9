#pragma once
// Bound fields of forms and list rows: the C++ fields named var... (varCoinImage, varBtnClose)
// are filled from the object tree of the prefab that made the form or row, by name.
//
// The prefab lists the bindings in the logic component's entry:
//   "_fields": [ { "VarName": "varCoinImage", "VarType": "Image", "Targets": [ { "ref": "Top/Coin" } ] },
//                { "VarName": "varStyles", "VarType": "GameObject", "Targets": [ {"ref": "Bg/Blue"}, ... ] } ]
// Targets are paths from the prefab's root. The list survives cloning (the targets are mapped
// onto the copy), so a row template's clones bind to their own children.
//
// The class binds each of its fields through a FieldBinder:
//   FieldBinder b(m_Fields, "Topbar");
//   b.Bind("varCoinImage", varCoinImage);       // Ref<Image>: the Image on the first target
//   b.Bind("varStyles", varStyles);             // std::vector<Ref<GameObject>>: every target
//   b.Report();                                 // one error line per field that found nothing
// A field whose name is not listed, whose target is gone or whose target lacks the component
// is left empty and counts as missing: the error names the owner, the field and the reason at
// load, and the code that uses the field checks it (an empty field never points anywhere).
// Bind accepts GameObject, Transform, RectTransform and any component type. Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class PrefabContext;

struct SerializeFieldData {
    std::string VarName;
    std::vector<Ref<GameObject>> Targets;
    std::string VarType;
    int32_t VarPrefix = 0;

    SerializeFieldData() = default;
    SerializeFieldData(std::string varName, std::vector<Ref<GameObject>> targets)
        : VarName(std::move(varName)), Targets(std::move(targets)) {}
};

// The "_fields" list of a component entry; entries without a VarName are skipped with a warning.
std::vector<SerializeFieldData> ReadSerializeFields(const nlohmann::json& data, PrefabContext& context);
// Maps the targets onto a clone's copies (for OnCloned).
void RemapSerializeFields(std::vector<SerializeFieldData>& fields, const std::function<ObjectId(ObjectId)>& remap);

class FieldBinder {
public:
    FieldBinder(const std::vector<SerializeFieldData>& fields, std::string owner)
        : m_Fields(fields), m_Owner(std::move(owner)) {}

    template <class T> bool Bind(std::string_view varName, Ref<T>& field) {
        field.Reset();
        const SerializeFieldData* data = Find(varName);
        if (!data) return Miss(varName, "is not listed in the prefab");
        GameObject* target = data->Targets.empty() ? nullptr : data->Targets.front().Get();
        if (!target) return Miss(varName, "has no target object");
        T* value = Resolve<T>(target);
        if (!value) return Miss(varName, "finds no " + TypeLabel(*data) + " on '" + target->GetName() + "'");
        field = Ref<T>(value);
        return true;
    }

    template <class T> bool Bind(std::string_view varName, std::vector<Ref<T>>& field) {
        field.clear();
        const SerializeFieldData* data = Find(varName);
        if (!data) return Miss(varName, "is not listed in the prefab");
        bool whole = true;
        for (size_t i = 0; i < data->Targets.size(); ++i) {
            GameObject* target = data->Targets[i].Get();
            T* value = target ? Resolve<T>(target) : nullptr;
            if (!value) whole = false;
            field.emplace_back(value);
        }
        if (!whole) return Miss(varName, "finds no " + TypeLabel(*data) + " on some of its targets");
        return true;
    }

    // The fields that bound nothing, as "name: reason".
    const std::vector<std::string>& Missing() const { return m_Missing; }
    // One error line per missing field; true when every field bound.
    bool Report() const;

private:
    template <class T> static T* Resolve(GameObject* target) {
        if constexpr (std::is_same_v<T, GameObject>)
            return target;
        else if constexpr (std::is_same_v<T, Transform>)
            return target->GetTransform();
        else if constexpr (std::is_same_v<T, RectTransform>)
            return target->GetRectTransform();
        else
            return target->GetComponent<T>();
    }
    const SerializeFieldData* Find(std::string_view varName) const;
    bool Miss(std::string_view varName, const std::string& why);
    static std::string TypeLabel(const SerializeFieldData& data);

    const std::vector<SerializeFieldData>& m_Fields;
    std::string m_Owner;
    std::vector<std::string> m_Missing;
};

} // namespace engine
