/*
 * Caches the game's own components, converts world points to canvas positions and runs the exit
 * sequence. Quit and pause both credit the coins in flight first; then quit fires the event that
 * releases the models, while pause saves them and keeps them. Both end in FinishExit, which stamps
 * the time and saves the settings. The component accessors give nullptr until Start has filled the
 * shared state.
 */
#include "shell/host/GF.h"

#include <ctime>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/Camera.h"
#include "framework/core/FrameworkLog.h"
#include "framework/core/GameEntry.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "shell/datamodel/DataModelComponent.h"
#include "shell/events/GFEventArgs.h"
#include "shell/host/StaticUIComponent.h"
#include "shell/params/VariablePoolComponent.h"
#include "shell/ui/FrameworkComponents.h"
#include "shell/ui/UIExtension.h"
#include "startup/host/ConstBuiltin.h"

namespace shell {

namespace {
using Clock = std::chrono::system_clock;

// The last two fields come from setters and Start leaves them alone, so they may be set before or
// after it.
struct State {
    engine::Ref<DataModelComponent> dataModel;
    engine::Ref<StaticUIComponent> staticUI;
    engine::Ref<VariablePoolComponent> variablePool;
    std::vector<DataModelType> savedAfterRelease;
    std::function<Clock::time_point()> clock;
};
State& S() {
    static State s;
    return s;
}

// Each step of the exit runs on its own: whatever fails, the store is still written.
template <class F> void Step(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // Steps report a missing component by throwing, which ends here as a log line with the
        // step's name.
        framework::Log::Error("Exit step '{0}' failed: {1}", what, e.what());
    }
}
} // namespace

DataModelComponent* GF::DataModel() {
    return S().dataModel.Get();
}
VariablePoolComponent* GF::VariablePool() {
    return S().variablePool.Get();
}
StaticUIComponent* GF::StaticUI() {
    return S().staticUI.Get();
}

engine::Vector2 GF::GetCanvasSize() {
    engine::Canvas* canvas = RootCanvas();
    auto* rect = canvas ? dynamic_cast<engine::RectTransform*>(canvas->GetTransform()) : nullptr;
    // Without a root canvas the size is zero, and World2ScreenPoint then gives (0, 0) for finite
    // points.
    return rect ? rect->Size() : engine::Vector2{};
}

engine::Vector2 GF::World2ScreenPoint(const engine::Camera& cam, engine::Vector3 worldPoint) {
    const engine::Vector2 size = GetCanvasSize();
    const engine::Vector3 viewport = cam.WorldToViewportPoint(worldPoint);
    // Moves the origin from the viewport's corner to the canvas centre: on a 1000 x 2000 canvas,
    // viewport (0.75, 0.5) gives (750 - 500, 1000 - 1000) = (250, 0).
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

void GF::SetModelsSavedAfterRelease(std::vector<DataModelType> types) {
    S().savedAfterRelease = std::move(types);
}

void GF::SetUtcClock(std::function<Clock::time_point()> clock) {
    S().clock = std::move(clock);
}

std::string GF::FormatQuitTime(Clock::time_point utc) {
    const std::time_t t = Clock::to_time_t(utc);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[80];
    // Day first, in UTC; tm counts months from 0 and years from 1900, so 5 March 2024 (tm_mon 2,
    // tm_year 124) reads "05/03/2024".
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void GF::Start() {
    // The launch host keeps the framework accessors it filled; GF adds its own three.
    using framework::GameEntry;
    State& s = S();
    s.dataModel = GameEntry::GetComponent<DataModelComponent>();
    s.staticUI = GameEntry::GetComponent<StaticUIComponent>();
    s.variablePool = GameEntry::GetComponent<VariablePoolComponent>();
    // A missing component is only logged: its accessor stays nullptr, which the exit steps check
    // for.
    if (!s.dataModel) framework::Log::Error("GF: the extension object has no DataModelComponent.");
    if (!s.staticUI) framework::Log::Error("GF: the extension object has no StaticUIComponent.");
    if (!s.variablePool) framework::Log::Error("GF: the extension object has no VariablePoolComponent.");
}

void GF::OnApplicationQuit() {
    OnExitGame();
}

void GF::OnApplicationPause(bool paused) {
    if (paused) OnPauseGame();
}

void GF::OnExitGame() {
    // Must come before the release below, so the credit is made while the models can still be
    // saved with it.
    Step("credit the coins in flight", [] { UIExtension::CreditCoinsInFlight(); });
    Step("release the models", [this] {
        framework::EventComponent* events = fw::Event();
        if (!events) throw std::runtime_error("no event component");
        // FireNow, not a queued event: the models have to be released before FinishExit runs.
        events->FireNow(this, GFEventArgs::Create(GFEventType::ApplicationQuit));
    });
    FinishExit();
}

void GF::OnPauseGame() {
    Step("credit the coins in flight", [] { UIExtension::CreditCoinsInFlight(); });
    Step("save the models", [] {
        if (DataModelComponent* registry = DataModel()) registry->PersistAll();
    });
    FinishExit();
}

void GF::FinishExit() {
    for (const DataModelType& type : S().savedAfterRelease) {
        Step("save after release", [&type] {
            // After a quit the models are gone by now, so a listed type is created again and
            // persisted; after a pause an existing one can be used.
            DataModelComponent* registry = DataModel();
            if (!registry) throw std::runtime_error("no data-model registry");
            registry->GetOrCreateAndPersist(type);
        });
    }
    const Clock::time_point now = S().clock ? S().clock() : Clock::now();
    const std::string quitTime = FormatQuitTime(now);
    framework::SettingComponent* settings = fw::Setting();
    if (!settings) {
        framework::Log::Error("No settings component: nothing of this run could be written to storage.");
    } else {
        // A pause stamps the time too, so a later pause or the quit overwrites it. Save comes
        // last, to take in what the steps before it persisted.
        settings->SetString(startup::ConstBuiltin::Setting::QuitAppTime, quitTime);
        settings->Save();
    }
    framework::Log::Info("Application Quit:{0}", quitTime);
}

} // namespace shell
