#pragma once
// The game's access point: the framework host's accessors (GF::UI(), GF::Event(), ... are
// GFBuiltin's, filled by the launch scene's host) plus the three components the game brings:
//   DataModel()     the data-model registry (DataModelComponent)
//   VariablePool()  the parameter bags' values (VariablePoolComponent)
//   StaticUI()      the static canvas (StaticUIComponent)
// A GF component sits on the game's extension object, which the preload makes under the
// framework root together with those three components. GF's wake is the host's (the launch
// host woke first, so it changes nothing); its start takes the three from the framework's
// component registry, in the order data model, static UI, variable pool, and logs an error for
// a missing one. Until then, and once they are destroyed, the three read as nullptr.
//
// Exit. GF runs the exit sequence when the application quits:
//   0. every coin flight whose reward is still out is credited (UIExtension::CreditCoinsInFlight);
//   1. the quit event (GFEventArgs ApplicationQuit) is delivered at once: the registry releases
//      every model, last registered first, and each stored model saves into the settings store;
//   2. each class named by SetModelsSavedAfterRelease, in order, is got or created (from the
//      JSON just written) and saved again; it stays registered;
//   3. "Setting.QuitAppTime" = the UTC time as "dd/MM/yyyy HH:mm:ss" (24-hour clock);
//   4. the settings store is written to storage, the only place that writes it;
//   5. the information line "Application Quit:{time}".
// A pause (the phone going to the background; on the desktop the window being minimised) runs
// the same sequence with step 1 replaced by an in-place save: every model writes its state and
// stays registered, so code holding a model keeps working on the live object and nothing it
// changes is reloaded away afterwards. The stored bytes are the same as after a release. A
// resume does nothing. A step that fails is logged and the later steps still run, so the store
// is always written. Main thread only.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "shell/datamodel/DataModelBase.h"
#include "startup/host/GFBuiltin.h"

namespace engine {
class Camera;
}

namespace shell {

class DataModelComponent;
class StaticUIComponent;
class VariablePoolComponent;

class GF final : public startup::GFBuiltin {
public:
    static DataModelComponent* DataModel();
    static VariablePoolComponent* VariablePool();
    static StaticUIComponent* StaticUI();

    // The root canvas's size in its own units; (0, 0) without a root canvas.
    static engine::Vector2 GetCanvasSize();
    // A world point seen by cam, in root-canvas units from the canvas's centre:
    // viewport position x canvas size - canvas size / 2.
    static engine::Vector2 World2ScreenPoint(const engine::Camera& cam, engine::Vector3 worldPoint);

    // The model classes of exit step 2, in order (the game layer names them).
    static void SetModelsSavedAfterRelease(std::vector<DataModelType> types);
    // The clock of the quit time; an empty function restores the system clock.
    static void SetUtcClock(std::function<std::chrono::system_clock::time_point()> clock);
    // "dd/MM/yyyy HH:mm:ss" of a UTC time.
    static std::string FormatQuitTime(std::chrono::system_clock::time_point utc);

    void Start() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    void OnExitGame();
    void OnPauseGame();
    // Steps 2 to 5.
    void FinishExit();
};

} // namespace shell
