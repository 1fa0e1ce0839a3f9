/*
 * Gives the boot tests a fixture that builds a Framework object with one child per component and
 * keeps a pointer to each. Settings go in first, since the host reads the resource mode as
 * BuildRoot adds it; a test that wants other settings calls UseSettings before BuildRoot, then
 * steps a frame so that the components start. The view document is separate data for tests of the
 * boot view, which instantiate it without the framework root.
 */
#pragma once
// A launch-scene framework root built in code for the boot tests, with application settings
// installed for the test and the culture put back afterwards.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/text/Culture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/world/Camera.h"
#include "framework/base/BaseComponent.h"
#include "framework/debugger/DebuggerComponent.h"
#include "framework/download/DownloadComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/fsm/FsmComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/webrequest/WebRequestComponent.h"
#include "startup/host/AppSettings.h"
#include "startup/host/GFBuiltin.h"
#include "support/TestSupport.h"

namespace boot_test {

// The boot view as the launch scene binds it: a bar with its label and a dialog with a title,
// a content text and two buttons with their labels.
inline constexpr const char* kViewDocument = R"({
  "name": "BuiltinView", "rect": true,
  "components": [{ "type": "BuiltinViewComponent",
    "loadingProgressNode": { "ref": "Loading" },
    "loadSliderText": { "ref": "Loading/Label", "component": "Text" },
    "loadSlider": { "ref": "Loading/Slider", "component": "Slider" },
    "tipsDialog": { "ref": "Tips" },
    "tipsTitleText": { "ref": "Tips/Title", "component": "Text" },
    "tipsContentText": { "ref": "Tips/Content", "component": "Text" },
    "tipsPositiveBtn": { "ref": "Tips/Yes", "component": "Button" },
    "tipsNegativeBtn": { "ref": "Tips/No", "component": "Button" } }],
  "children": [
    { "name": "Loading", "rect": true, "active": false, "children": [
      { "name": "Slider", "rect": true, "components": [{ "type": "Slider" }] },
      { "name": "Label", "rect": true, "components": [{ "type": "Text" }] } ] },
    { "name": "Tips", "rect": true, "active": false, "children": [
      { "name": "Title", "rect": true, "components": [{ "type": "Text" }] },
      { "name": "Content", "rect": true, "components": [{ "type": "Text" }] },
      { "name": "Yes", "rect": true, "components": [{ "type": "Button" }],
        "children": [{ "name": "Text", "rect": true, "components": [{ "type": "Text" }] }] },
      { "name": "No", "rect": true, "components": [{ "type": "Button" }],
        "children": [{ "name": "Text", "rect": true, "components": [{ "type": "Text" }] }] } ] } ]
})";

// Says which optional children BuildRoot adds. A test names just the one it leaves out, as in
// BuildRoot({.ui = false}), and the defaults keep the rest.
struct Parts {
    bool debugger = true;
    bool resource = true;
    bool ui = true;
    bool host = true;
};

class BootTest : public testing_support::EngineTest {
protected:
    // Runs before a derived fixture's constructor, so settings exist by the time a test builds a
    // root; AppSettingsTest clears them again to make the asset be read.
    BootTest() { UseSettings(framework::ResourceMode::Package, false); }
    // Derived destructors have finished by now. Settings and culture are both static state that
    // would otherwise carry over into the next test of the process.
    ~BootTest() override {
        startup::AppSettings::SetInstance(nullptr);
        engine::text::Culture::SetCurrent(engine::text::Culture::Invariant());
    }

    // Installs a fresh object, so members not set here have their defaults. A host that was added
    // earlier does not follow the change.
    void UseSettings(framework::ResourceMode mode, bool debugMode) {
        auto s = std::make_unique<startup::AppSettings>();
        s->ResourceMode = mode;
        s->DebugMode = debugMode;
        startup::AppSettings::SetInstance(std::move(s));
    }

    // Puts the component on a child object of its own, so root must be set before the first call.
    template <class T> T* Add(const char* name) {
        return engine::GameObject::Create(name, root->GetTransform())->AddComponent<T>();
    }

    // The framework components first, the host last, as the launch scene orders them.
    void BuildRoot(Parts parts = {}) {
        // An earlier root is not destroyed here; tests that build several destroy the old one
        // first. A part that is left out leaves its pointer as it was, which is null on a first
        // build.
        root = engine::GameObject::Create("Framework");
        base = Add<framework::BaseComponent>("Base");
        if (parts.debugger) debugger = Add<framework::DebuggerComponent>("Debugger");
        download = Add<framework::DownloadComponent>("Download");
        events = Add<framework::EventComponent>("Event");
        fsm = Add<framework::FsmComponent>("Fsm");
        procedure = Add<framework::ProcedureComponent>("Procedure");
        if (parts.resource) resource = Add<framework::ResourceComponent>("Resource");
        setting = Add<framework::SettingComponent>("Setting");
        sound = Add<framework::SoundComponent>("Sound");
        sound->SetSoundAgentHelperTypeName("CustomSoundAgentHelper"); // as the launch scene names it
        if (parts.ui) {
            ui = Add<framework::UIComponent>("UI");
            // Camera and canvas hang below the UI object, so leaving out ui also leaves the host
            // without a root canvas. The host's RootCanvas and UICamera are expected to return
            // exactly these two.
            engine::GameObject* cameraObject = engine::GameObject::Create("UICamera", ui->GetTransform());
            camera = cameraObject->AddComponent<engine::Camera>();
            engine::GameObject* canvasObject =
                engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect);
            canvas = canvasObject->AddComponent<engine::Canvas>();
            canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
            canvas->SetWorldCamera(camera);
            scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        }
        webRequest = Add<framework::WebRequestComponent>("WebRequest");
        // Adding the host writes the configured resource mode before any frame runs, so the
        // resource component has to be there already.
        if (parts.host) host = Add<startup::GFBuiltin>("Builtin");
    }

    // Non-owning pointers. They are stale once root is destroyed, until BuildRoot fills them
    // again.
    engine::GameObject* root = nullptr;
    framework::BaseComponent* base = nullptr;
    framework::DebuggerComponent* debugger = nullptr;
    framework::DownloadComponent* download = nullptr;
    framework::EventComponent* events = nullptr;
    framework::FsmComponent* fsm = nullptr;
    framework::ProcedureComponent* procedure = nullptr;
    framework::ResourceComponent* resource = nullptr;
    framework::SettingComponent* setting = nullptr;
    framework::SoundComponent* sound = nullptr;
    framework::UIComponent* ui = nullptr;
    framework::WebRequestComponent* webRequest = nullptr;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    startup::GFBuiltin* host = nullptr;
};

} // namespace boot_test
