#pragma once
// The tutorial guide's start and stop, as the game's procedures reach it. The play field's
// GuideSystem implements IGuide and installs its single instance (which lives for the whole run,
// across framework restarts) when it is made.
//
//   Shutdown()  drops the guide's subscriptions, its steps, its pending step and its records
//               model; harmless on a guide that never started. The preload calls it first, so a
//               restart starts from a clean guide.
//   Init()      builds the guide's steps, takes the guide-records model from the registry and
//               subscribes to the events it follows. The preload calls it once everything is
//               loaded and the groups are set up.
// Without an installed guide both calls do nothing: the game runs without its tutorial.
// Main thread only.
namespace shell {

class IGuide {
public:
    virtual ~IGuide() = default;
    virtual void Shutdown() = 0;
    virtual void Init() = 0;
};

class Guide {
public:
    // The installed guide; nullptr before the play field has made it.
    static IGuide* Get();
    // guide must outlive its installation; nullptr removes it.
    static void Install(IGuide* guide);
    static void Shutdown();
    static void Init();
};

} // namespace shell
