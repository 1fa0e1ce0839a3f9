#pragma once
// The entity component's events, queued through the event component.
//   ShowEntitySuccessEventArgs   an entity is shown: its logic type, the entity (empty once gone),
//                                the seconds its asset took to load (0 for a pooled instance),
//                                the show's user data
//   ShowEntityFailureEventArgs   a show did not happen: the entity id, logic type, asset, group,
//                                the reason; Cancelled when the entity was hidden while it was
//                                still loading (not a fault: nothing was shown)
//   HideEntityCompleteEventArgs  an entity has been hidden: its id, asset and group name
#include <any>
#include <string>
#include <typeindex>

#include "engine/core/Ref.h"
#include "framework/event/GameEventArgs.h"

namespace framework {

class Entity;

class ShowEntitySuccessEventArgs final : public GameEventArgsOf<ShowEntitySuccessEventArgs> {
public:
    std::type_index EntityLogicType = typeid(void);
    int EntityId = 0;
    engine::Ref<framework::Entity> Entity;
    float Duration = 0;
    std::any UserData;

    void Clear() override {
        EntityLogicType = typeid(void);
        EntityId = 0;
        Entity.Reset();
        Duration = 0;
        UserData.reset();
    }
};

class ShowEntityFailureEventArgs final : public GameEventArgsOf<ShowEntityFailureEventArgs> {
public:
    int EntityId = 0;
    std::type_index EntityLogicType = typeid(void);
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::string ErrorMessage;
    bool Cancelled = false;
    std::any UserData;

    void Clear() override {
        EntityId = 0;
        EntityLogicType = typeid(void);
        EntityAssetName.clear();
        EntityGroupName.clear();
        ErrorMessage.clear();
        Cancelled = false;
        UserData.reset();
    }
};

class HideEntityCompleteEventArgs final : public GameEventArgsOf<HideEntityCompleteEventArgs> {
public:
    int EntityId = 0;
    std::string EntityAssetName;
    std::string EntityGroupName;
    std::any UserData;

    void Clear() override {
        EntityId = 0;
        EntityAssetName.clear();
        EntityGroupName.clear();
        UserData.reset();
    }
};

} // namespace framework
