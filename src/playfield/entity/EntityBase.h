#pragma once
// The base of every entity the game shows through the framework's entity component (the level,
// the table items, the effects). Each show hands the entity one EntityParams bag as its user
// data; the bag's Id is the entity's id.
//
// Init (once per instance): the framework's init; Params = the user data when it is an
// EntityParams (else none, and the error "创建Entity失败! 你必须为Entity传入EntityParams数据");
// Id = the framework id.
//
// Show, in this order:
//   1. the framework's show (available, visible); Id = the framework id;
//   2. without an EntityParams bag: the error above, and nothing more (Params stays none);
//   3. Params = the bag; attached to AttchToEntity under ParentTransform when that entity is
//      shown (a stale or unknown one is ignored);
//   4. world position, world Euler angles and local scale, each only when set (a reused
//      instance otherwise stays where its last show left it); localPosition and
//      localEulerAngles are carried, never applied;
//   5. the object's layer when gameObjectLayer >= 0 (-1 keeps it);
//   6. OnShowCallback, which so sees everything above in place.
// Subclasses run this first and then read Params, skipping their own steps when it is none.
//
// Hide: OnHideCallback first, then the framework's hide, then the bag goes back to the
// reference pool (its values leave the variable pool), also when the whole entity component
// shuts down, since nothing else would ever free it; and this entity forgets it, so nothing
// can reach a bag that another show may already own. Main thread only.
#include <any>
#include <cstdint>

#include "framework/entity/EntityLogic.h"
#include "shell/params/EntityParams.h"
#include "shell/ui/UIViews.h"

namespace playfield {

class EntityBase : public framework::EntityLogic {
public:
    static constexpr const char* kMissingParamsError = "创建Entity失败! 你必须为Entity传入EntityParams数据";

    int32_t Id() const { return m_Id; }
    // The bag of the current show; nullptr before the first show, after a hide, or when the show
    // had none.
    shell::EntityParams* Params() const { return m_Params; }

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

    // The bag a show's user data carries; nullptr for anything else.
    static shell::EntityParams* ParamsOf(const std::any& userData);

protected:
    EntityBase() = default;
    EntityBase(const EntityBase&) = default;

private:
    int32_t FrameworkId() const;

    int32_t m_Id = 0;
    shell::EntityParams* m_Params = nullptr;
};

} // namespace playfield
