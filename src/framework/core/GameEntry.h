#pragma once
// The framework's component registry and its shutdown.
//
// Registry: framework components register themselves when they wake (FrameworkComponent), one
// per type; GetComponent<T>() finds the one of type T (or derived from T). The registry holds
// weak handles, so a destroyed component is simply no longer found.
//
// Shutdown(type) takes the whole framework down at the end of the current frame: it destroys the
// framework root (the top object above the base component) and clears the reference pool, then
//   None     stops there;
//   Restart  loads the scene that held the framework root again, alone, so that the start-up
//            runs anew with fresh components (objects kept with DontDestroyOnLoad stay);
//   Quit     asks the application to quit.
// A second shutdown before the first has taken effect is ignored. Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace framework {

class FrameworkComponent;

enum class ShutdownType { None = 0, Restart = 1, Quit = 2 };
std::string_view EnumMemberName(ShutdownType type);

class GameEntry {
public:
    // The registered component of type T; nullptr when there is none.
    template <class T> static T* GetComponent() {
        for (FrameworkComponent* c : Components())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Live registered components, in registration order.
    static std::vector<FrameworkComponent*> Components();

    // False (with an error line) when a component of the same type is registered already.
    static bool RegisterComponent(FrameworkComponent* component);
    // False when it was not registered.
    static bool UnregisterComponent(FrameworkComponent* component);

    static void Shutdown(ShutdownType type);
    // True from a Shutdown call until a new framework root has woken.
    static bool IsShuttingDown();
};

} // namespace framework
