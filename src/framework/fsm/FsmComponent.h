#pragma once
// The framework's state-machine component: makes, finds and destroys the machines of the game
// and steps every running one in its per-frame update with the frame's game and real seconds.
//
// Machines are keyed by owner type and name (one per pair). DestroyFsm shuts the machine down
// at once (its leave and destroy hooks run before DestroyFsm returns) but frees it only at the
// end of this component's next step, so a state may destroy its own machine from any hook. An error thrown
// by a state while the component steps it is logged and the other machines still run.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/core/FrameworkComponent.h"
#include "framework/fsm/Fsm.h"

namespace framework {

class FsmComponent final : public FrameworkComponent {
public:
    FsmComponent() = default;
    // Machines are not copied: a cloned root would step the same states twice.
    FsmComponent(const FsmComponent&) = delete;

    // Throws FrameworkError when a machine of that owner type and name exists, and for a bad
    // state list (see Fsm). The pointer stays valid until the machine is destroyed.
    template <class TOwner>
    Fsm<TOwner>* CreateFsm(std::string name, TOwner* owner, std::vector<std::unique_ptr<FsmState<TOwner>>> states) {
        if (Find(typeid(TOwner), name))
            throw FrameworkError("FSM '" + name + "' of owner '" + TypeName(typeid(TOwner)) + "' exists already.");
        auto fsm = std::make_unique<Fsm<TOwner>>(std::move(name), owner, std::move(states));
        Fsm<TOwner>* raw = fsm.get();
        m_Fsms.push_back(std::move(fsm));
        return raw;
    }
    // nullptr when there is none (destroyed machines are not found).
    template <class TOwner> Fsm<TOwner>* GetFsm(std::string_view name = {}) const {
        return static_cast<Fsm<TOwner>*>(Find(typeid(TOwner), name));
    }
    template <class TOwner> bool HasFsm(std::string_view name = {}) const { return GetFsm<TOwner>(name) != nullptr; }
    // False when there was no such machine.
    template <class TOwner> bool DestroyFsm(std::string_view name = {}) {
        return DestroyFsm(Find(typeid(TOwner), name));
    }
    bool DestroyFsm(FsmBase* fsm);
    int Count() const { return static_cast<int>(m_Fsms.size()); }

    void Update() override;

protected:
    void OnTeardown() override;

private:
    FsmBase* Find(std::type_index owner, std::string_view name) const;
    void FreeDestroyed();

    std::vector<std::unique_ptr<FsmBase>> m_Fsms;
    std::vector<std::unique_ptr<FsmBase>> m_Destroyed;
};

} // namespace framework
