#pragma once
// The framework host: an engine component on the framework root of the scene "Launch", and the
// static access points through which the whole game reaches the framework
// (GFBuiltin::Event()->Fire(...), GFBuiltin::Setting()->GetString(...)).
//
// Wake (once per host): the first host to wake becomes Instance(); a later one (the game
// layer's) changes nothing. The first host writes the resource mode of the application settings
// into the framework's resource component before that component starts, and logs
// "------------Set ResourceMode:<mode>------------". Without a resource component it writes and
// logs nothing. The host must therefore come after the framework components in the scene (wake
// runs top-down), so that the resource component has registered when the host wakes.
//
// Start: the Instance host fills the accessors from the framework's component registry, finds
// the root canvas (the first canvas on the UI component's object or below it) and its camera,
// and fits the canvas once (UpdateCanvasScaler). A component the framework lacks reads as null.
// Other hosts keep the values the first one stored.
//
// Every accessor is null until the launch scene's host has started, and reads as null once the
// object it names is destroyed (framework shutdown); a new launch scene's host then takes over.
// Main thread only.
#include <string_view>

#include "engine/core/Component.h"
#include "framework/core/GameEntry.h"

namespace engine {
class Camera;
class Canvas;
} // namespace engine

namespace framework {
class BaseComponent;
class ConfigComponent;
class DataNodeComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FsmComponent;
class FileSystemComponent;
class LocalizationComponent;
class NetworkComponent;
class ProcedureComponent;
class ResourceComponent;
class SceneComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class ObjectPoolComponent;
class WebRequestComponent;
} // namespace framework

namespace startup {

class BuiltinViewComponent;

class GFBuiltin : public engine::Behaviour {
public:
    // The first host that woke and is still alive; nullptr before.
    static GFBuiltin* Instance();
    static framework::BaseComponent* Base();
    static framework::ConfigComponent* Config();
    static framework::DataNodeComponent* DataNode();
    static framework::DataTableComponent* DataTable();
    static framework::DebuggerComponent* Debugger();
    static framework::DownloadComponent* Download();
    static framework::EntityComponent* Entity();
    static framework::EventComponent* Event();
    static framework::FsmComponent* Fsm();
    static framework::FileSystemComponent* FileSystem();
    static framework::LocalizationComponent* Localization();
    static framework::NetworkComponent* Network();
    static framework::ProcedureComponent* Procedure();
    static framework::ResourceComponent* Resource();
    static framework::SceneComponent* Scene();
    static framework::SettingComponent* Setting();
    static framework::SoundComponent* Sound();
    static framework::UIComponent* UI();
    static framework::ObjectPoolComponent* ObjectPool();
    static framework::WebRequestComponent* WebRequest();
    static BuiltinViewComponent* BuiltinView();
    // The camera that renders the root canvas.
    static engine::Camera* UICamera();
    static engine::Canvas* RootCanvas();

    // Colour-tagged lines straight to the engine's log: "<color=#2BD988>" + message + "</color>"
    // at the information level, #F2A20C at the warning level, #F22E2E at the error level.
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // Shuts the framework down (see framework::GameEntry::Shutdown).
    static void Shutdown(framework::ShutdownType type);

    // Fits the root canvas to the screen once: reference 1920 x 1080, scale with the screen
    // size, match the height (1) when the screen is wider than 16:9 and the width (0) otherwise,
    // then logs the fit. Without a root canvas or a scaler on it: an error line, nothing else.
    static void UpdateCanvasScaler();
    // The match for a screen: 1 when width / height (in float) is above 16:9, else 0.
    static float CanvasMatchFor(int screenWidth, int screenHeight);

    void Awake() override;
    void Start() override;
};

} // namespace startup
