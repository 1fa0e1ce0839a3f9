/*
 * Holds one set of weak handles to the framework's components and hands them out through static
 * accessors. Awake decides which host is in charge and writes the resource mode; Start, on that
 * host only, looks the components up in GameEntry, derives the root canvas and its camera from the
 * UI component and then fits the canvas. The component accessors just resolve a handle, so they
 * give null before Start has run and after the object is gone. The log methods share one function
 * that wraps the message in a colour tag.
 */
#include "startup/host/GFBuiltin.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/world/Camera.h"
#include "framework/base/BaseComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datanode/DataNodeComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/debugger/DebuggerComponent.h"
#include "framework/download/DownloadComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/network/NetworkComponent.h"
#include "framework/objectpool/ObjectPoolComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "startup/host/AppSettings.h"
#include "startup/view/BuiltinViewComponent.h"

namespace startup {

namespace {
using engine::Ref;

// Weak handles: a destroyed component reads as null, never as a dangling pointer.
struct Accessors {
    Ref<GFBuiltin> instance;
    Ref<framework::BaseComponent> base;
    Ref<framework::ConfigComponent> config;
    Ref<framework::DataNodeComponent> dataNode;
    Ref<framework::DataTableComponent> dataTable;
    Ref<framework::DebuggerComponent> debugger;
    Ref<framework::DownloadComponent> download;
    Ref<framework::EntityComponent> entity;
    Ref<framework::EventComponent> event;
    Ref<framework::FsmComponent> fsm;
    Ref<framework::FileSystemComponent> fileSystem;
    Ref<framework::LocalizationComponent> localization;
    Ref<framework::NetworkComponent> network;
    Ref<framework::ProcedureComponent> procedure;
    Ref<framework::ResourceComponent> resource;
    Ref<framework::SceneComponent> scene;
    Ref<framework::SettingComponent> setting;
    Ref<framework::SoundComponent> sound;
    Ref<framework::UIComponent> ui;
    Ref<framework::ObjectPoolComponent> objectPool;
    Ref<framework::WebRequestComponent> webRequest;
    Ref<BuiltinViewComponent> builtinView;
    Ref<engine::Camera> uiCamera;
    Ref<engine::Canvas> rootCanvas;
};
// One set for the process: the handles belong to no host, so they outlast the host that filled
// them.
Accessors& A() {
    static Accessors a;
    return a;
}

void Tagged(engine::LogLevel level, std::string_view color, std::string_view message) {
    std::string line;
    // 23 is what the markup adds: 7 characters for the opening tag up to the equals sign, 7 for a
    // colour such as #2BD988, 1 for the bracket after it and 8 for the end tag.
    line.reserve(message.size() + 23);
    line += "<color=";
    line += color;
    line += '>';
    line += message;
    line += "</color>";
    engine::Log::Write(level, line);
}
} // namespace

// The handle is resolved anew on each call, as in the accessors below. Once the host in charge is
// destroyed this gives nullptr, and the next host to wake passes the test in Awake.
GFBuiltin* GFBuiltin::Instance() {
    return A().instance.Get();
}
framework::BaseComponent* GFBuiltin::Base() {
    return A().base.Get();
}
framework::ConfigComponent* GFBuiltin::Config() {
    return A().config.Get();
}
framework::DataNodeComponent* GFBuiltin::DataNode() {
    return A().dataNode.Get();
}
framework::DataTableComponent* GFBuiltin::DataTable() {
    return A().dataTable.Get();
}
framework::DebuggerComponent* GFBuiltin::Debugger() {
    return A().debugger.Get();
}
framework::DownloadComponent* GFBuiltin::Download() {
    return A().download.Get();
}
framework::EntityComponent* GFBuiltin::Entity() {
    return A().entity.Get();
}
framework::EventComponent* GFBuiltin::Event() {
    return A().event.Get();
}
framework::FsmComponent* GFBuiltin::Fsm() {
    return A().fsm.Get();
}
framework::FileSystemComponent* GFBuiltin::FileSystem() {
    return A().fileSystem.Get();
}
framework::LocalizationComponent* GFBuiltin::Localization() {
    return A().localization.Get();
}
framework::NetworkComponent* GFBuiltin::Network() {
    return A().network.Get();
}
framework::ProcedureComponent* GFBuiltin::Procedure() {
    return A().procedure.Get();
}
framework::ResourceComponent* GFBuiltin::Resource() {
    return A().resource.Get();
}
framework::SceneComponent* GFBuiltin::Scene() {
    return A().scene.Get();
}
framework::SettingComponent* GFBuiltin::Setting() {
    return A().setting.Get();
}
framework::SoundComponent* GFBuiltin::Sound() {
    return A().sound.Get();
}
framework::UIComponent* GFBuiltin::UI() {
    return A().ui.Get();
}
framework::ObjectPoolComponent* GFBuiltin::ObjectPool() {
    return A().objectPool.Get();
}
framework::WebRequestComponent* GFBuiltin::WebRequest() {
    return A().webRequest.Get();
}
BuiltinViewComponent* GFBuiltin::BuiltinView() {
    return A().builtinView.Get();
}
engine::Camera* GFBuiltin::UICamera() {
    return A().uiCamera.Get();
}
engine::Canvas* GFBuiltin::RootCanvas() {
    return A().rootCanvas.Get();
}

void GFBuiltin::Log(std::string_view message) {
    Tagged(engine::LogLevel::Info, "#2BD988", message);
}
void GFBuiltin::LogWarning(std::string_view message) {
    Tagged(engine::LogLevel::Warning, "#F2A20C", message);
}
void GFBuiltin::LogError(std::string_view message) {
    Tagged(engine::LogLevel::Error, "#F22E2E", message);
}

void GFBuiltin::Shutdown(framework::ShutdownType type) {
    framework::GameEntry::Shutdown(type);
}

void GFBuiltin::Awake() {
    if (Instance()) return; // the launch scene's host is in charge
    // Taken before the checks below, so this host is in charge, and Start fills the accessors,
    // even when no mode can be written.
    A().instance = this;
    // Asked of GameEntry directly: the Resource() accessor is not filled until Start.
    auto* resource = framework::GameEntry::GetComponent<framework::ResourceComponent>();
    if (!resource) return;
    const AppSettings* settings = AppSettings::Instance();
    if (!settings) return; // a fatal line said why
    // Reached only with both a resource component and valid settings; otherwise the component
    // keeps the mode it had.
    resource->SetConfiguredResourceMode(settings->ResourceMode);
    Log(engine::text::Format("------------Set ResourceMode:{0}------------", settings->ResourceMode));
}

void GFBuiltin::Start() {
    // A host that woke while another was in charge never takes over later, because instance is set
    // only in Awake and a host wakes once.
    if (Instance() != this) return;
    using framework::GameEntry;
    // The same set is filled again when a new launch scene's host starts, so each handle is
    // assigned, null results included, and no old value stays.
    Accessors& a = A();
    // In the order the framework expects them to be looked up.
    a.base = GameEntry::GetComponent<framework::BaseComponent>();
    a.config = GameEntry::GetComponent<framework::ConfigComponent>();
    a.dataNode = GameEntry::GetComponent<framework::DataNodeComponent>();
    a.dataTable = GameEntry::GetComponent<framework::DataTableComponent>();
    a.debugger = GameEntry::GetComponent<framework::DebuggerComponent>();
    a.download = GameEntry::GetComponent<framework::DownloadComponent>();
    a.entity = GameEntry::GetComponent<framework::EntityComponent>();
    a.event = GameEntry::GetComponent<framework::EventComponent>();
    a.fsm = GameEntry::GetComponent<framework::FsmComponent>();
    a.procedure = GameEntry::GetComponent<framework::ProcedureComponent>();
    a.localization = GameEntry::GetComponent<framework::LocalizationComponent>();
    a.network = GameEntry::GetComponent<framework::NetworkComponent>();
    a.resource = GameEntry::GetComponent<framework::ResourceComponent>();
    a.fileSystem = GameEntry::GetComponent<framework::FileSystemComponent>();
    a.scene = GameEntry::GetComponent<framework::SceneComponent>();
    a.setting = GameEntry::GetComponent<framework::SettingComponent>();
    a.sound = GameEntry::GetComponent<framework::SoundComponent>();
    a.ui = GameEntry::GetComponent<framework::UIComponent>();
    a.objectPool = GameEntry::GetComponent<framework::ObjectPoolComponent>();
    a.webRequest = GameEntry::GetComponent<framework::WebRequestComponent>();
    a.builtinView = GameEntry::GetComponent<BuiltinViewComponent>();

    engine::Canvas* canvas = nullptr;
    // UI() reads the handle stored a few lines up, so this search has to follow the look-ups.
    // Without a UI component canvas stays null, and with it both handles below.
    if (framework::UIComponent* ui = UI()) canvas = ui->GetGameObject()->GetComponentInChildren<engine::Canvas>();
    a.rootCanvas = canvas;
    a.uiCamera = canvas ? canvas->GetWorldCamera() : nullptr;

    // Last, because it reads the root canvas through RootCanvas().
    UpdateCanvasScaler();
}

// The division is done in float: 1920 x 1080 rounds to the same value as the limit and is not
// above it, so it gives 0. 2340 x 1080 is about 2.17 and gives 1; an upright 1080 x 1920 is about
// 0.56 and gives 0. A height of 0 with a positive width divides to infinity and gives 1.
float GFBuiltin::CanvasMatchFor(int screenWidth, int screenHeight) {
    float ratio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return ratio > 1.7777778f ? 1.f : 0.f;
}

void GFBuiltin::UpdateCanvasScaler() {
    engine::Canvas* canvas = RootCanvas();
    engine::CanvasScaler* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    // One null test covers both gaps; canvas then tells which of the two messages fits.
    if (!scaler) {
        LogError(canvas ? "UI适配失败: 根画布上没有CanvasScaler" : "UI适配失败: 未找到根画布");
        return;
    }
    const engine::Vector2 reference{1920, 1080};
    scaler->SetUiScaleMode(engine::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(reference);
    // The screen size is read once per call; nothing here follows a later change of it, so a
    // resize needs another call.
    int width = engine::Screen::Width();
    int height = engine::Screen::Height();
    float ratio = static_cast<float>(width) / static_cast<float>(height);
    float match = CanvasMatchFor(width, height);
    scaler->SetMatchWidthOrHeight(match);
    std::string resolution = engine::text::Format("({0}, {1})", reference.x, reference.y);
    Log(engine::text::Format("----------UI适配: 设计分辨率={0}, 屏幕比例={1:F2}, Match={2}----------", resolution,
                             ratio, match));
}

} // namespace startup
