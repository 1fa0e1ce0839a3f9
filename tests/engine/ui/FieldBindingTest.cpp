/*
 * Checks that a component's references are filled by name from the field list in its prefab, and
 * that a failed field is logged under its own name. The probe component keeps that list when it is
 * deserialized, has the object ids in it translated when it is cloned, and turns it into
 * references only in its Bind. Loading or cloning therefore has to come before Bind. The tests
 * load small JSON prefabs, bind, and compare the references with the objects in the hierarchy.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Serialization.h"
#include "engine/core/GameObject.h"
#include "engine/ui/FieldBinding.h"
#include "engine/ui/Text.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

// A component with three bound fields, as a form or list row declares them.
class BindProbe : public Behaviour {
public:
    BindProbe() = default;
    BindProbe(const BindProbe&) = default;
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override {
        m_Fields = ReadSerializeFields(data, context);
    }
    // A cloned list would otherwise still name the original's objects. Passing the ids through
    // remap before Bind runs keeps the clone's references inside its own hierarchy.
    void OnCloned(const std::function<ObjectId(ObjectId)>& remap) override { RemapSerializeFields(m_Fields, remap); }
    // The strings must equal the VarName entries of the prefab, and "Probe" becomes the prefix of
    // the logged messages. One failed field makes the result false, but the fields that could be
    // resolved are still filled in.
    bool Bind() {
        FieldBinder b(m_Fields, "Probe");
        b.Bind("varTitle", varTitle);
        b.Bind("varIcons", varIcons);
        b.Bind("varButton", varButton);
        b.Bind("varGone", varGone);
        return b.Report();
    }
    std::vector<SerializeFieldData> m_Fields;
    Ref<Text> varTitle;
    std::vector<Ref<GameObject>> varIcons;
    Ref<Text> varButton;
    Ref<RectTransform> varGone;
};

// Two fields resolve and two fail in different ways: varButton points at an existing object
// without the wanted component, while the path of varGone leads to no object. Paths start below
// the root, so "Probe" is not part of them.
const char* kDoc = R"({
  "name": "Probe", "rect": true,
  "components": [ { "type": "BindProbe", "_fields": [
      { "VarName": "varTitle", "VarType": "Text", "Targets": [ { "ref": "Panel/Title" } ] },
      { "VarName": "varIcons", "VarType": "GameObject", "Targets": [ { "ref": "Panel/A" }, { "ref": "Panel/B" } ] },
      { "VarName": "varButton", "VarType": "Text", "Targets": [ { "ref": "Panel/A" } ] },
      { "VarName": "varGone", "VarType": "RectTransform", "Targets": [ { "ref": "Panel/Nope" } ] } ] } ],
  "children": [ { "name": "Panel", "rect": true, "children": [
      { "name": "Title", "rect": true, "components": [ { "type": "Text", "text": "猫" } ] },
      { "name": "A", "rect": true }, { "name": "B", "rect": true } ] } ]
})";

class FieldBindingTest : public testing_support::EngineTest {
protected:
    FieldBindingTest() { ComponentRegistry::Register<BindProbe>("BindProbe"); }
};

TEST_F(FieldBindingTest, FieldsBindByNameAndEveryMissingOneIsNamedAtLoad) {
    log.ExpectError("Probe: bound field");
    GameObject* g = PrefabLoader::Instantiate(nlohmann::json::parse(kDoc), nullptr);
    ASSERT_NE(g, nullptr);
    auto* probe = g->GetComponent<BindProbe>();
    EXPECT_FALSE(probe->Bind());
    ASSERT_TRUE(probe->varTitle);
    EXPECT_EQ(probe->varTitle->GetText(), "猫");
    ASSERT_EQ(probe->varIcons.size(), 2u);
    // Targets keep their listed order, so index 1 is the second path, Panel/B.
    EXPECT_EQ(probe->varIcons[1]->GetName(), "B");
    EXPECT_FALSE(probe->varButton); // "A" has no Text
    EXPECT_FALSE(probe->varGone);
    EXPECT_EQ(log.Count("Probe: bound field varButton: finds no Text on 'A'", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Probe: bound field varGone: has no target object", LogLevel::Error), 1);
}

TEST_F(FieldBindingTest, ACloneBindsToItsOwnChildren) {
    log.ExpectError("Probe: bound field");
    GameObject* original = PrefabLoader::Instantiate(nlohmann::json::parse(kDoc), nullptr);
    // Binding the original first gives its references real targets, so a clone that merely kept
    // them would fail the parent checks below.
    original->GetComponent<BindProbe>()->Bind();
    GameObject* copy = GameObject::Instantiate(*original);
    auto* probe = copy->GetComponent<BindProbe>();
    probe->Bind();
    ASSERT_TRUE(probe->varTitle);
    // Title sits in Panel and Panel in the root, so two steps up must arrive at the copy and not
    // at the original.
    EXPECT_EQ(probe->varTitle->GetGameObject()->GetTransform()->GetParent()->GetParent()->GetGameObject(), copy);
    EXPECT_EQ(probe->varIcons[0]->GetTransform()->GetParent()->GetParent()->GetGameObject(), copy);
}

TEST_F(FieldBindingTest, AFieldNotListedInThePrefabIsMissingNotACrash) {
    log.ExpectError("is not listed in the prefab");
    // The component has no "_fields" key at all, so Bind meets an empty list.
    GameObject* g = PrefabLoader::Instantiate(
        nlohmann::json::parse(R"({"name":"Probe","components":[{"type":"BindProbe"}]})"), nullptr);
    auto* probe = g->GetComponent<BindProbe>();
    EXPECT_FALSE(probe->Bind());
    EXPECT_FALSE(probe->varTitle);
    EXPECT_TRUE(probe->varIcons.empty());
    EXPECT_EQ(log.Count("Probe: bound field varTitle: is not listed in the prefab", LogLevel::Error), 1);
}

} // namespace
