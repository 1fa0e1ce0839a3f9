#pragma once
// The engine: one main thread, one frame at a time.
//
// Frame order (RunFrame):
//   1. time advances from the clock; queued input is applied; the 2D physics world runs the
//      fixed steps the scaled time completes and places interpolating bodies (Physics2D.h)
//   2. Start for behaviours enabled since the last frame, then Update (by execution order)
//   3. routines waiting on frames, seconds or conditions resume
//   4. LateUpdate
//   5. render (when a renderer is attached)
//   6. routines waiting for the end of the frame resume
//   7. deferred destroys are collected; queued scene loads and unloads run
//
// Engine::Current() is the engine that the static access points (Time, Input, Screen,
// Application, GameObject::Find) read. Tests make one engine per test on a manual clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace engine {

class RoutineScheduler;
class PhysicsWorld2D;

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render() = 0;
};

struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 160.f;
};

class Engine {
public:
    explicit Engine(std::unique_ptr<IClock> clock = std::make_unique<SteadyClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    void RunFrame();
    // Test helper: advances a manual clock by dt and runs one frame, n times.
    void Step(int frames = 1, double dt = 1.0 / 60.0);

    TimeState& Time() { return m_Time; }
    IClock& Clock() { return *m_Clock; }
    ManualClock* Manual() { return dynamic_cast<ManualClock*>(m_Clock.get()); }
    InputState& Input() { return m_Input; }
    SceneManager& Scenes() { return *m_Scenes; }
    ScreenState& Screen() { return m_Screen; }
    RoutineScheduler& Routines() { return *m_Routines; }
    PhysicsWorld2D& Physics2DWorld() { return *m_Physics2D; }
    void SetRenderer(IRenderer* renderer) { m_Renderer = renderer; }

    // Application state.
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    bool IsFocused() const { return m_Focused; }

    // True while the engine walks the tree (render, raycasts); structural changes are refused.
    bool IsWalkingTree() const { return m_WalkDepth > 0; }
    struct WalkGuard {
        explicit WalkGuard(Engine& e) : m_E(e) { ++m_E.m_WalkDepth; }
        ~WalkGuard() { --m_E.m_WalkDepth; }
        Engine& m_E;
    };

    // Calls f for every object of every loaded scene, depth-first, including inactive ones.
    void ForEachObject(const std::function<void(GameObject&)>& f);

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Component;
    void RegisterUpdates(Behaviour* b);
    void InsertUpdates(Behaviour* b);
    void UnregisterUpdates(Behaviour* b);
    void QueueStart(Behaviour* b);
    void QueueDestroy(Object* target, float delay);
    void CollectDestroyed();
    void RunStarts();
    void RunUpdateList(std::vector<Behaviour*>& list, bool late);

    std::unique_ptr<IClock> m_Clock;
    double m_LastClock = 0;
    bool m_FirstFrame = true;
    TimeState m_Time;
    InputState m_Input;
    ScreenState m_Screen;
    std::unique_ptr<SceneManager> m_Scenes;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<PhysicsWorld2D> m_Physics2D;
    IRenderer* m_Renderer = nullptr;
    std::vector<Behaviour*> m_Updates;
    std::vector<Behaviour*> m_LateUpdates;
    bool m_UpdatesDirty = false;
    bool m_IteratingUpdates = false;
    std::vector<ObjectId> m_PendingRegistrations;
    std::vector<ObjectId> m_StartQueue;
    struct DelayedDestroy {
        ObjectId id;
        double at;
    };
    std::vector<ObjectId> m_DestroyQueue;
    std::vector<DelayedDestroy> m_DelayedDestroys;
    bool m_QuitRequested = false;
    bool m_Focused = true;
    int m_WalkDepth = 0;
    Engine* m_PreviousCurrent = nullptr;
};

// Static application information and control for the current engine.
class Application {
public:
    static void Quit();
    static bool IsFocused();
    static std::string Version();
    static void SetVersion(std::string version);
    // Opens an http(s), market or mailto address with the URL opener; others are refused (false,
    // with a warning) and never reach it. The opener's result is returned.
    static bool OpenURL(const std::string& url);
    // What opens an accepted address: by default the system's handler (through SDL), false with a
    // warning when it fails. Tests install their own; an empty function restores the default.
    // Returns the opener it replaces.
    using UrlOpener = std::function<bool(const std::string&)>;
    static UrlOpener SetUrlOpener(UrlOpener opener);
    // The folder for saved data and logs (set by the app from --data-dir or XDG).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static bool IsMobilePlatform() { return false; }
    static bool IsEditor() { return false; }
};

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
};

} // namespace engine
