#pragma once
// Holds the running routines of one engine and resumes them in the frame phases.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class RoutineScheduler {
public:
    enum class Phase { Update, EndOfFrame };

    ~RoutineScheduler();

    // Runs the routine at once up to its first wait. An empty handle when it finished already.
    RoutineHandle Start(ObjectId host, Routine routine);
    // Stops a routine; a routine that stops itself is destroyed when it next suspends.
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId host);
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    void Tick(Phase phase);

private:
    struct Entry {
        uint64_t id;
        ObjectId host;
        Routine::Handle root;
        bool dead = false;
    };
    void Resume(size_t index);
    void Kill(size_t index);
    void Compact();
    std::vector<Entry> m_Entries;
    uint64_t m_NextId = 1;
    uint64_t m_Running = 0;
    bool m_StopRunning = false;
    int m_Depth = 0;
};

} // namespace engine
