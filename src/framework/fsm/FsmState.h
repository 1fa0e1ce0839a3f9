#pragma once
// A state of a finite-state machine Fsm<TOwner> (see Fsm.h). States override the hooks they
// need; the machine calls them:
//   OnInit     once, when the machine is made
//   OnEnter    when the machine starts in this state or changes to it
//   OnUpdate   each step while it is the current state (game seconds, real seconds)
//   OnLeave    when the machine changes away from it (isShutdown false) or is destroyed while
//              it is current (isShutdown true)
//   OnDestroy  once, when the machine is destroyed
// A hook may change the state (also from OnEnter) and may destroy the machine; the state
// objects stay alive until the hook has returned.
#include <string>
#include <string_view>
#include <typeindex>

namespace framework {

template <class TOwner> class Fsm;

template <class TOwner> class FsmState {
public:
    virtual ~FsmState() = default;

    // The name the state was created under (procedures: their registered type name); may be empty.
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

protected:
    FsmState() = default;

    virtual void OnInit(Fsm<TOwner>& fsm) {}
    virtual void OnEnter(Fsm<TOwner>& fsm) {}
    virtual void OnUpdate(Fsm<TOwner>& fsm, float elapseSeconds, float realElapseSeconds) {}
    virtual void OnLeave(Fsm<TOwner>& fsm, bool isShutdown) {}
    virtual void OnDestroy(Fsm<TOwner>& fsm) {}

    template <class S> void ChangeState(Fsm<TOwner>& fsm) { fsm.template ChangeState<S>(); }
    void ChangeState(Fsm<TOwner>& fsm, std::type_index stateType) { fsm.ChangeState(stateType); }
    void ChangeState(Fsm<TOwner>& fsm, std::string_view stateName) { fsm.ChangeState(stateName); }

private:
    friend class Fsm<TOwner>;
    std::string m_Name;
};

} // namespace framework
