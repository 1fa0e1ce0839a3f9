#pragma once
// Finite-state machines. An Fsm<TOwner> holds one state object of each of its state types (see
// FsmState.h), an owner, a name and named data. It runs from Start until Shutdown:
//
//   Fsm<Owner> fsm("Door", &owner, States<Owner>(std::make_unique<Closed>(), std::make_unique<Open>()));
//   fsm.Start<Closed>();           // Closed::OnEnter
//   fsm.Update(dt, realDt);        // Closed::OnUpdate; it may call ChangeState<Open>(fsm)
//   fsm.Shutdown();                // OnLeave(isShutdown = true) of the current state, then
//                                  // OnDestroy of every state, in list order
//
// Every OnInit runs when the machine is made. A change calls OnLeave(false) of the current state,
// then OnEnter of the next; the time in the current state restarts at 0. Misuse (no states, two
// states of one type, starting twice, changing to a state the machine lacks, using it after
// Shutdown) throws FrameworkError. Main thread only.
//
// Data: values of any type by name, for the states to share (a procedure's "SceneName").
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/core/FrameworkError.h"
#include "framework/core/TypeName.h"
#include "framework/fsm/FsmState.h"

namespace framework {

class FsmBase {
public:
    virtual ~FsmBase() = default;
    FsmBase(const FsmBase&) = delete;
    FsmBase& operator=(const FsmBase&) = delete;

    const std::string& Name() const { return m_Name; }
    std::type_index OwnerType() const { return m_OwnerType; }
    bool IsRunning() const { return m_Running; }
    bool IsDestroyed() const { return m_Destroyed; }
    // Seconds (game time) spent in the current state.
    float CurrentStateTime() const { return m_CurrentStateTime; }
    // The current state's name, or its class name when it has none; empty when not running.
    virtual std::string CurrentStateName() const = 0;
    virtual int StateCount() const = 0;

    virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
    // Ends the machine (see above); harmless when it has ended already.
    virtual void Shutdown() = 0;

    // Called as the machine enters a state (the start included), just before its OnEnter;
    // CurrentStateName() is the state's.
    void SetStateEnteringCallback(std::function<void(FsmBase&)> callback) { m_OnEntering = std::move(callback); }

    // Data. A text given as a character pointer is stored as std::string.
    template <class T> void SetData(std::string_view name, T&& value) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            m_Data[std::string(name)] = std::string(value);
        else
            m_Data[std::string(name)] = D(std::forward<T>(value));
    }
    // The value; nullptr when there is none or it is of another type. Valid until the value changes.
    template <class T> const T* GetData(std::string_view name) const {
        auto it = m_Data.find(std::string(name));
        return it == m_Data.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    bool HasData(std::string_view name) const { return m_Data.contains(std::string(name)); }
    // False when there was no such value.
    bool RemoveData(std::string_view name) { return m_Data.erase(std::string(name)) > 0; }

protected:
    FsmBase(std::string name, std::type_index ownerType) : m_Name(std::move(name)), m_OwnerType(ownerType) {}
    void NotifyEntering() {
        if (m_OnEntering) m_OnEntering(*this);
    }

    std::string m_Name;
    std::type_index m_OwnerType;
    bool m_Running = false;
    bool m_Destroyed = false;
    float m_CurrentStateTime = 0;
    std::unordered_map<std::string, std::any> m_Data;
    std::function<void(FsmBase&)> m_OnEntering;
};

template <class TOwner> class Fsm final : public FsmBase {
public:
    using State = FsmState<TOwner>;

    Fsm(std::string name, TOwner* owner, std::vector<std::unique_ptr<State>> states)
        : FsmBase(std::move(name), typeid(TOwner)), m_Owner(owner), m_States(std::move(states)) {
        if (m_States.empty()) throw FrameworkError("FSM '" + m_Name + "' has no states.");
        for (size_t i = 0; i < m_States.size(); ++i) {
            if (!m_States[i]) throw FrameworkError("FSM '" + m_Name + "' has an empty state.");
            for (size_t j = 0; j < i; ++j)
                if (typeid(*m_States[j]) == typeid(*m_States[i]))
                    throw FrameworkError("FSM '" + m_Name + "' has state '" + TypeName(typeid(*m_States[i])) +
                                         "' twice.");
        }
        for (auto& s : m_States) s->OnInit(*this);
    }
    ~Fsm() override = default;

    TOwner* Owner() const { return m_Owner; }
    // nullptr when the machine is not running.
    State* CurrentState() const { return m_Current; }
    std::string CurrentStateName() const override { return m_Current ? NameOf(*m_Current) : std::string(); }
    int StateCount() const override { return static_cast<int>(m_States.size()); }

    // nullptr when the machine has no state of that type (or name).
    template <class S> S* GetState() const { return static_cast<S*>(GetState(std::type_index(typeid(S)))); }
    State* GetState(std::type_index type) const {
        for (auto& s : m_States)
            if (std::type_index(typeid(*s)) == type) return s.get();
        return nullptr;
    }
    State* GetState(std::string_view name) const {
        for (auto& s : m_States)
            if (s->GetName() == name) return s.get();
        return nullptr;
    }
    template <class S> bool HasState() const { return GetState<S>() != nullptr; }
    bool HasState(std::type_index type) const { return GetState(type) != nullptr; }
    bool HasState(std::string_view name) const { return GetState(name) != nullptr; }

    template <class S> void Start() { Start(std::type_index(typeid(S))); }
    void Start(std::type_index type) {
        CheckAlive();
        if (m_Running) throw FrameworkError("FSM '" + m_Name + "' is running already.");
        State* s = GetState(type);
        if (!s) throw FrameworkError("FSM '" + m_Name + "' can't start in state '" + TypeName(type) + "'.");
        Enter(s);
    }

    template <class S> void ChangeState() { ChangeState(std::type_index(typeid(S))); }
    void ChangeState(std::type_index type) {
        CheckAlive();
        State* s = GetState(type);
        if (!s) throw FrameworkError("FSM '" + m_Name + "' has no state '" + TypeName(type) + "'.");
        ChangeTo(s);
    }
    void ChangeState(std::string_view name) {
        CheckAlive();
        State* s = GetState(name);
        if (!s) throw FrameworkError("FSM '" + m_Name + "' has no state named '" + std::string(name) + "'.");
        ChangeTo(s);
    }

    void Update(float elapseSeconds, float realElapseSeconds) override {
        if (m_Destroyed || !m_Current) return;
        m_CurrentStateTime += elapseSeconds;
        m_Current->OnUpdate(*this, elapseSeconds, realElapseSeconds);
    }

    void Shutdown() override {
        if (m_Destroyed) return;
        m_Destroyed = true;
        if (State* current = m_Current) {
            current->OnLeave(*this, true);
            m_Current = nullptr;
        }
        m_Running = false;
        for (auto& s : m_States) s->OnDestroy(*this);
        m_CurrentStateTime = 0;
        m_Data.clear();
    }

private:
    static std::string NameOf(const State& s) { return s.GetName().empty() ? ShortTypeName(typeid(s)) : s.GetName(); }
    void CheckAlive() const {
        if (m_Destroyed) throw FrameworkError("FSM '" + m_Name + "' is destroyed.");
    }
    void Enter(State* s) {
        m_Running = true;
        m_Current = s;
        m_CurrentStateTime = 0;
        NotifyEntering();
        s->OnEnter(*this);
    }
    void ChangeTo(State* next) {
        if (!m_Running || !m_Current) throw FrameworkError("FSM '" + m_Name + "' is not running.");
        m_Current->OnLeave(*this, false);
        if (m_Destroyed) return; // the leave hook ended the machine
        Enter(next);
    }

    TOwner* m_Owner;
    std::vector<std::unique_ptr<State>> m_States;
    State* m_Current = nullptr;
};

// Builds a state list from unique pointers: States(std::make_unique<A>(), std::make_unique<B>()).
template <class TOwner, class... S> std::vector<std::unique_ptr<FsmState<TOwner>>> States(std::unique_ptr<S>... s) {
    std::vector<std::unique_ptr<FsmState<TOwner>>> list;
    (list.push_back(std::move(s)), ...);
    return list;
}

} // namespace framework
