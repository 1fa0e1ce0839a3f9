/*
 * Runs the frame loop and owns the lifecycle queues behind it. Starts, destroys and late
 * registrations are queued as instance ids and looked up again when handled, so an object that
 * died in between is skipped. The update lists hold raw pointers instead, which unregistering sets
 * to null and RunFrame later compacts. The end of the file serves static application and screen
 * queries, with fallbacks for when no engine exists.
 */
#include "engine/core/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
Engine* g_Current = nullptr;
// Version and data path belong to the process, not to an engine, so they carry over from one
// engine to the next.
std::string g_Version = CATGAME_VERSION;
std::string g_DataPath = ".";
} // namespace

Engine* Engine::Current() {
    return g_Current;
}

Engine::Engine(std::unique_ptr<IClock> clock) : m_Clock(std::move(clock)) {
    // Engines nest: the newest one is current, and its destructor restores the one before, so they
    // must be destroyed in reverse order of creation.
    m_PreviousCurrent = g_Current;
    g_Current = this;
    // Taken here so that the first frame measures time from construction, not from the clock's own
    // zero.
    m_LastClock = m_Clock->Now();
    m_Routines = std::make_unique<RoutineScheduler>();
    m_Physics2D = std::make_unique<PhysicsWorld2D>();
    m_Scenes = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    // Objects first (their OnDisable/OnDestroy may still use the engine), then routines.
    m_Scenes->UnloadAll();
    m_Routines->StopEverything();
    m_Scenes.reset();
    m_Routines.reset();
    g_Current = m_PreviousCurrent;
}

void Engine::RegisterUpdates(Behaviour* b) {
    if (b->m_Registered) return;
    b->m_Registered = true;
    // The flag is already set, so a second call during the walk adds no duplicate. The id waits in
    // the pending list until RunUpdateList ends.
    if (m_IteratingUpdates) {
        // Inserting now would shift the entries being walked; merge after the walk.
        m_PendingRegistrations.push_back(b->GetInstanceId());
        return;
    }
    InsertUpdates(b);
}

// A behaviour may enter both lists. Inserting order 0 into orders -1, 0, 0, 5 places it at index
// 3, so equal orders run in the order they were registered.
void Engine::InsertUpdates(Behaviour* b) {
    auto insert = [b](std::vector<Behaviour*>& list) {
        // Stable by execution order: after every entry of the same or lower order.
        auto it = std::upper_bound(list.begin(), list.end(), b->m_ExecutionOrder,
                                   [](int order, Behaviour* x) { return x && order < x->m_ExecutionOrder; });
        list.insert(it, b);
    };
    if (b->m_UpdateFlags & kUpdate) insert(m_Updates);
    if (b->m_UpdateFlags & kLateUpdate) insert(m_LateUpdates);
}

// Entries are set to null rather than erased, because a behaviour may unregister while
// RunUpdateList is walking the list by index.
void Engine::UnregisterUpdates(Behaviour* b) {
    if (!b->m_Registered) return;
    b->m_Registered = false;
    std::erase(m_PendingRegistrations, b->GetInstanceId());
    for (auto* list : {&m_Updates, &m_LateUpdates})
        for (auto& p : *list)
            if (p == b) p = nullptr;
    m_UpdatesDirty = true;
}

void Engine::QueueStart(Behaviour* b) {
    m_StartQueue.push_back(b->GetInstanceId());
}

void Engine::QueueDestroy(Object* target, float delay) {
    if (delay > 0.f) {
        // The due time is in scaled time: a delay of 2 at time 5 comes due at 7, and a time scale
        // of 0 holds it back. The object is not marked pending until then.
        m_DelayedDestroys.push_back({target->GetInstanceId(), m_Time.time + delay});
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        // Drops repeated requests for one game object. A component may be queued twice, but its
        // second id finds nothing once the first has been handled.
        if (g->m_PendingDestroy) return;
        g->m_PendingDestroy = true;
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("A transform can't be destroyed on its own; destroy its game object.");
            return;
        }
    }
    m_DestroyQueue.push_back(target->GetInstanceId());
}

namespace {
// Visits children before their parent, and stops each behaviour's routines before its OnDestroy.
void RunDestroyHooks(GameObject& g, RoutineScheduler& routines) {
    for (auto& child : g.Children()) RunDestroyHooks(*child, routines);
    for (auto& c : g.Components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            routines.StopAll(b->GetInstanceId());
            if (b->IsAwake()) b->OnDestroy();
        }
    }
}
} // namespace

void Engine::CollectDestroyed() {
    // Destroy hooks may queue more destroys; loop until the queue is empty.
    while (!m_DestroyQueue.empty()) {
        std::vector<ObjectId> batch;
        // Swapped out so that hooks can push to the member queue without disturbing the batch
        // being walked.
        batch.swap(m_DestroyQueue);
        for (ObjectId id : batch) {
            Object* o = Object::Find(id);
            if (!o) continue; // destroyed already, e.g. with its parent
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                g->m_PendingDestroy = true;
                // Deactivation comes first, so that OnDisable precedes OnDestroy.
                if (g->m_ActiveInHierarchy) g->DeactivateSubtree();
                Ref<GameObject> ref(g);
                RunDestroyHooks(*g, *m_Routines);
                // The hooks run arbitrary code, so the object is checked again before it is used.
                if (!ref) continue;
                for (auto& c : g->m_Components) c->m_Destroyed = true;
                // DetachSelf hands over ownership, and the reset destroys the object at this
                // point.
                std::unique_ptr<GameObject> owned = g->DetachSelf();
                owned.reset();
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                GameObject* owner = c->GetGameObject();
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    m_Routines->StopAll(b->GetInstanceId());
                    if (b->m_EnabledCalled) {
                        // Cleared before OnDisable, so that a SetEnabled(false) inside the hook
                        // does not run it a second time.
                        b->m_EnabledCalled = false;
                        UnregisterUpdates(b);
                        b->OnDisable();
                    }
                    if (b->IsAwake() && !c->m_Destroyed) b->OnDestroy();
                }
                c->m_Destroyed = true;
                if (owner) {
                    auto& comps = owner->m_Components;
                    // Erasing the owning pointer destroys the component, so c must not be used
                    // after this.
                    comps.erase(std::remove_if(comps.begin(), comps.end(),
                                               [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                                comps.end());
                }
            }
        }
    }
}

void Engine::RunStarts() {
    std::vector<ObjectId> queue;
    // A behaviour queued from within a Start goes into the fresh queue and waits for the next
    // frame.
    queue.swap(m_StartQueue);
    for (ObjectId id : queue) {
        auto* b = dynamic_cast<Behaviour*>(Object::Find(id));
        // One disabled before its turn is dropped here; enabling it again queues it again, since
        // it has not started.
        if (!b || b->m_Started || !b->m_EnabledCalled) continue;
        b->m_Started = true;
        b->Start();
    }
}

void Engine::RunUpdateList(std::vector<Behaviour*>& list, bool late) {
    m_IteratingUpdates = true;
    // Null entries are skipped, so behaviours may unregister themselves or others during the walk.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b || !b->m_Started) continue; // started next frame if it was enabled during this one
        if (late)
            b->LateUpdate();
        else
            b->Update();
    }
    m_IteratingUpdates = false;
    std::vector<ObjectId> pending;
    pending.swap(m_PendingRegistrations);
    for (ObjectId id : pending)
        if (auto* b = dynamic_cast<Behaviour*>(Object::Find(id)); b && b->m_Registered) InsertUpdates(b);
}

void Engine::RunFrame() {
    // 1. time
    double now = m_Clock->Now();
    // A clock that steps backwards counts as no time passed.
    double real = std::max(0.0, now - m_LastClock);
    m_LastClock = now;
    m_Time.realtimeSinceStartup += real;
    // Only the deltas are capped, not the real time. If 2 seconds pass with a cap of 0.25 and a
    // time scale of 0.5, real time gains 2, unscaled time 0.25 and scaled time 0.125.
    m_Time.unscaledDeltaTime = static_cast<float>(std::min<double>(real, m_Time.maximumDeltaTime));
    m_Time.deltaTime = m_Time.unscaledDeltaTime * m_Time.timeScale;
    m_Time.unscaledTime += m_Time.unscaledDeltaTime;
    m_Time.time += m_Time.deltaTime;
    ++m_Time.frameCount;
    m_Input.BeginFrame();

    // delayed destroys that came due
    for (size_t i = 0; i < m_DelayedDestroys.size();) {
        if (m_DelayedDestroys[i].at <= m_Time.time) {
            // This only moves the object to the destroy queue, so it still takes part in this
            // frame until CollectDestroyed.
            if (Object* o = Object::Find(m_DelayedDestroys[i].id)) QueueDestroy(o, 0);
            m_DelayedDestroys.erase(m_DelayedDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    m_Physics2D->Advance(m_Time.deltaTime);

    // 2-4. start, update, routines, late update
    RunStarts();
    RunUpdateList(m_Updates, false);
    m_Routines->Tick(RoutineScheduler::Phase::Update);
    RunUpdateList(m_LateUpdates, true);
    // Compacted only after both walks, when no index into the lists is in use. Entries nulled
    // later in the frame wait for the next one.
    if (m_UpdatesDirty) {
        for (auto* list : {&m_Updates, &m_LateUpdates})
            list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
        m_UpdatesDirty = false;
    }

    // 5. render
    if (m_Renderer) {
        // Marks the tree as being walked for as long as the renderer runs; the guard's destructor
        // clears the mark at the end of this block.
        WalkGuard guard(*this);
        m_Renderer->Render();
    }

    // 6-7. end of frame
    m_Routines->Tick(RoutineScheduler::Phase::EndOfFrame);
    // Runs after the end-of-frame routines, so they can still reach objects destroyed during this
    // frame.
    CollectDestroyed();
    m_Scenes->ProcessPending();
}

void Engine::Step(int frames, double dt) {
    ManualClock* manual = Manual();
    assert(manual && "Step needs an engine made with a ManualClock");
    for (int i = 0; i < frames; ++i) {
        manual->Advance(dt);
        RunFrame();
    }
}

// Iterates the live root and child containers, so f must not add, remove or move objects.
void Engine::ForEachObject(const std::function<void(GameObject&)>& f) {
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        f(g);
        for (auto& c : g.Children()) walk(*c);
    };
    for (Scene* s : m_Scenes->LoadedScenes())
        for (auto& r : s->Roots()) walk(*r);
}

// Collects first and calls afterwards, so callbacks may change the tree. A behaviour destroyed by
// an earlier callback yields null from its Ref and is skipped.
template <class F> static void ForEachAwakeBehaviour(Engine& e, F&& f) {
    std::vector<Ref<Behaviour>> all;
    e.ForEachObject([&](GameObject& g) {
        for (auto& c : g.Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAwake()) all.emplace_back(b);
    });
    for (auto& r : all)
        if (Behaviour* b = r.Get()) f(*b);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachAwakeBehaviour(*this, [paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    // Set before the callbacks, so IsFocused already gives the new value inside them.
    m_Focused = focused;
    ForEachAwakeBehaviour(*this, [focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    ForEachAwakeBehaviour(*this, [](Behaviour& b) { b.OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------
void Application::Quit() {
    if (Engine* e = Engine::Current()) e->RequestQuit();
}
bool Application::IsFocused() {
    return Engine::Current() ? Engine::Current()->IsFocused() : true;
}
std::string Application::Version() {
    return g_Version;
}
void Application::SetVersion(std::string version) {
    g_Version = std::move(version);
}
const std::string& Application::PersistentDataPath() {
    return g_DataPath;
}
void Application::SetPersistentDataPath(std::string path) {
    g_DataPath = std::move(path);
}

namespace {
bool OpenWithSystem(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warningf("OpenURL failed: {}", SDL_GetError());
        return false;
    }
    return true;
}
// Holds the opener in a function-local static, which is built with the system default on first
// use.
Application::UrlOpener& Opener() {
    static Application::UrlOpener opener = OpenWithSystem;
    return opener;
}
} // namespace

Application::UrlOpener Application::SetUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(Opener());
    // The move above leaves the slot unspecified, so it is refilled on either branch.
    Opener() = opener ? std::move(opener) : UrlOpener(OpenWithSystem);
    return previous;
}

bool Application::OpenURL(const std::string& url) {
    // Only addresses a store or browser handles; anything else could start a local program.
    auto starts = [&url](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("https://") || starts("http://") || starts("market://") || starts("mailto:"))) {
        Log::Warningf("OpenURL refused an address with an unexpected scheme: {}", url);
        return false;
    }
    return Opener()(url);
}

// The fallbacks here and below equal the defaults of ScreenState.
int Screen::Width() {
    return Engine::Current() ? Engine::Current()->Screen().width : 1920;
}
int Screen::Height() {
    return Engine::Current() ? Engine::Current()->Screen().height : 1080;
}
float Screen::Dpi() {
    return Engine::Current() ? Engine::Current()->Screen().dpi : 160.f;
}

} // namespace engine
