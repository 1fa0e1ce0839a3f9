#pragma once
// Stand-ins for the play field's entity base, under the names the entity helpers show them by:
// at each show they apply the bag's position, angles and scale and run its show callback; at
// each hide they run its hide callback and hand the bag back, as the play field's base does.
#include <any>

#include "engine/assets/Serialization.h"
#include "framework/entity/EntityLogic.h"
#include "framework/reference/ReferencePool.h"
#include "shell/params/EntityParams.h"

namespace entity_test {

class StandInEntity : public framework::EntityLogic {
public:
    StandInEntity() = default;
    StandInEntity(const StandInEntity&) = default;
    void OnShow(const std::any& userData) override {
        framework::EntityLogic::OnShow(userData);
        const auto* p = std::any_cast<shell::EntityParams*>(&userData);
        bag = p ? *p : nullptr;
        if (!bag) return;
        if (bag->position) GetTransform()->SetPosition(*bag->position);
        if (bag->eulerAngles) GetTransform()->SetEulerAngles(*bag->eulerAngles);
        if (bag->localScale) GetTransform()->SetLocalScale(*bag->localScale);
        if (bag->OnShowCallback) bag->OnShowCallback(this);
    }
    void OnHide(bool isShutdown, const std::any& userData) override {
        if (bag) {
            if (bag->OnHideCallback) bag->OnHideCallback(this);
            if (framework::ReferencePool::IsInUse(bag)) framework::ReferencePool::Release(bag);
            bag = nullptr;
        }
        framework::EntityLogic::OnHide(isShutdown, userData);
    }
    shell::EntityParams* bag = nullptr;
};
class SampleEntity : public StandInEntity {};
class BillboardEntity : public StandInEntity {};

inline void RegisterStandIns() {
    engine::ComponentRegistry::Register<SampleEntity>("SampleEntity");
    engine::ComponentRegistry::Register<BillboardEntity>("BillboardEntity");
}

// "Effect/MoneyText": a world canvas 100 units a world unit, with a white label.
constexpr const char* kMoneyText = R"({"name":"MoneyText","children":[{"name":"Canvas","rect":true,
    "transform":{"scale":[0.01,0.01,0.01],"sizeDelta":[400,100]},
    "components":[{"type":"Canvas","renderMode":"WorldSpace"}],
    "children":[{"name":"Label","rect":true,"transform":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                 "components":[{"type":"Text","text":"","fontSize":40,"color":"#FFD040FF"}]}]}]})";
constexpr const char* kFish = R"({"name":"Fish","children":[{"name":"Body"}]})";

} // namespace entity_test
