/*
 * Checks the game's access point to its components and what it does when the application pauses or
 * quits. The fixture builds a launch-scene framework by hand, instantiates the extension prefab
 * under it, and replaces the clock and preference storage. Stored models and a log sink write to
 * one trace, so a test can compare the order of model hooks, the log line and the storage write as
 * a single list. The components are published only in the start pass, so a test calls Build before
 * it uses them through GF.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/assets/Serialization.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/world/Camera.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "shell/ShellTypes.h"
#include "shell/host/GF.h"
#include "shell/host/StaticUIComponent.h"
#include "startup/host/GFBuiltin.h"
#include "support/ShellTestSupport.h"

using shell::DataModelBase;
using shell::GF;
using std::chrono::sys_days;
using namespace std::chrono_literals;

namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// A stored model in miniature: loads its number from the store when created, writes it back
// when saved (in place or at release).
template <const char* Name> class StoredModel : public DataModelBase {
public:
    int value = 0;
    // Tells a model that was kept from one that was created again: the count stays the same as
    // long as OnCreate does not run.
    int loads = 0;

protected:
    void OnCreate(shell::RefParams*) override {
        ++loads;
        // A name that was not stored before loads as 0, which is where "load:SignIn=0" in the
        // pause test comes from.
        value = engine::PlayerPrefs::GetInt(Name, 0);
        Trace().push_back(std::string("load:") + Name + "=" + std::to_string(value));
    }
    void OnPersist() override { Save("persist"); }
    void OnRelease() override { Save("release"); }

private:
    // Puts the number in the preference store and records which hook asked for it. Reaching the
    // disk is a separate step, which the tests check through OnDisk.
    void Save(const char* how) {
        engine::PlayerPrefs::SetInt(Name, value);
        Trace().push_back(std::string(how) + ":" + Name);
    }
};
// The names are arrays with static storage because a string literal cannot be a template argument.
// Each array gives its own model class, and so its own key in the registry.
constexpr char kPlayer[] = "Player";
constexpr char kCharms[] = "Charms";
constexpr char kSignIn[] = "SignIn";
using PlayerModel = StoredModel<kPlayer>;
using CharmsModel = StoredModel<kCharms>;
using SignInModel = StoredModel<kSignIn>;

class GFTest : public shell_test::ShellTest {
protected:
    GFTest() {
        BuildLaunchRoot();
        // SignInModel is named as the model to save once more after the others. That is why it
        // shows up in the pause and quit traces even when a test has not created it.
        GF::SetModelsSavedAfterRelease({shell::DataModelType::Of<SignInModel>()});
        // The clock reads the fixture's own field, so a test moves time forward by changing now.
        GF::SetUtcClock([this] { return now; });
        // The sink runs while the quit line is being logged, so reading the disk at that moment
        // shows whether the store was written before the line or only after it.
        m_Sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            if (line.find("Application Quit:") == std::string_view::npos) return;
            Trace().push_back("log:" + std::string(line));
            // What storage held when the line was written.
            Trace().push_back("stored:" + prefs.OnDisk().GetString("Setting.QuitAppTime"));
        });
        Trace().clear();
    }
    ~GFTest() override {
        // The sink and the clock both hold this fixture's address, so they must be removed before
        // its members go away. The list of models is global as well and would carry over into the
        // next test.
        engine::Log::RemoveSink(m_Sink);
        GF::SetModelsSavedAfterRelease({});
        GF::SetUtcClock(nullptr);
        Trace().clear();
    }

    // The launch scene's framework with its host, then the game's extension object.
    void BuildLaunchRoot() {
        root = engine::GameObject::Create("GameFramework");
        events = AddOn<framework::EventComponent>(root, "Event");
        settings = AddOn<framework::SettingComponent>(root, "Setting");
        ui = AddOn<framework::UIComponent>(root, "UI");
        camera = engine::GameObject::Create("UICamera", ui->GetTransform())->AddComponent<engine::Camera>();
        // Ten units in front of this camera lies the plane z = 0, the depth that the coordinate
        // test uses.
        camera->GetTransform()->SetLocalPosition({0, 0, -10});
        engine::GameObject* canvasObject =
            engine::GameObject::Create("Canvas", ui->GetTransform(), engine::GameObject::TransformKind::Rect);
        rootCanvas = canvasObject->AddComponent<engine::Canvas>();
        rootCanvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
        rootCanvas->SetWorldCamera(camera);
        // The distance 42 and the order 3 are easily told apart from other values, so finding them
        // on the static canvas shows they were taken from this one.
        rootCanvas->SetPlaneDistance(42);
        rootCanvas->SetSortingOrder(3);
        canvasObject->AddComponent<engine::CanvasScaler>();
        host = AddOn<startup::GFBuiltin>(root, "Builtin");

        // The shipped extension object, made under the framework root as the preload makes it.
        shell::RegisterShellTypes();
        extension = engine::PrefabLoader::InstantiateAsset("Assets/ZIVAvav/Prefabs/Core/GFExtension.prefab",
                                                           root->GetTransform());
        if (!extension) {
            ADD_FAILURE() << "no extension prefab";
            // Leaves the pointers to the extension's parts null, with the failure already
            // recorded.
            return;
        }
        gf = extension->GetComponent<GF>();
        registry = extension->GetComponentInChildren<shell::DataModelComponent>();
        staticUI = extension->GetComponentInChildren<shell::StaticUIComponent>();
        extensionPool = extension->GetComponentInChildren<shell::VariablePoolComponent>();
        // The lookups that depend on the static UI give null when it is absent, so a prefab
        // without it does not crash the constructor.
        staticCanvas = staticUI ? staticUI->GetComponent<engine::Canvas>() : nullptr;
        staticScaler = staticUI ? staticUI->GetComponent<engine::CanvasScaler>() : nullptr;
        waitingView = staticUI ? staticUI->WaitingView() : nullptr;
    }
    // Runs the start pass. It is kept out of the constructor so that a test can look at the
    // extension, or change it, before its components are published.
    void Build() { Step(); }

    shell_test::TempPrefs prefs;
    // 5 March 2024, 07:08:09 UTC. Day and month differ, so the expected "05/03/2024 07:08:09"
    // would expose a swapped order.
    std::chrono::system_clock::time_point now = sys_days{std::chrono::year{2024} / 3 / 5} + 7h + 8min + 9s;
    framework::SettingComponent* settings = nullptr;
    framework::UIComponent* ui = nullptr;
    engine::Camera* camera = nullptr;
    engine::Canvas* rootCanvas = nullptr;
    startup::GFBuiltin* host = nullptr;
    engine::GameObject* extension = nullptr;
    shell::DataModelComponent* registry = nullptr;
    engine::Canvas* staticCanvas = nullptr;
    engine::CanvasScaler* staticScaler = nullptr;
    engine::GameObject* waitingView = nullptr;
    shell::StaticUIComponent* staticUI = nullptr;
    shell::VariablePoolComponent* extensionPool = nullptr;
    GF* gf = nullptr;

private:
    int m_Sink = 0;
};

TEST_F(GFTest, TheGamesComponentsArePublishedAtTheStartPassBesideTheHostsAccessors) {
    // Added in a frame's work: their start comes at the next update.
    EXPECT_EQ(GF::DataModel(), nullptr);
    EXPECT_EQ(GF::VariablePool(), nullptr);
    EXPECT_EQ(GF::StaticUI(), nullptr);
    Build();
    EXPECT_EQ(GF::DataModel(), registry);
    EXPECT_EQ(GF::VariablePool(), extensionPool);
    EXPECT_EQ(GF::StaticUI(), staticUI);
    EXPECT_EQ(startup::GFBuiltin::Instance(), host); // GF took nothing over
    EXPECT_EQ(GF::UI(), ui);
    EXPECT_EQ(GF::Setting(), settings);
    EXPECT_EQ(GF::RootCanvas(), rootCanvas);

    // The static canvas follows the fitted root canvas, and the waiting view is hidden.
    EXPECT_EQ(staticCanvas->GetWorldCamera(), camera);
    EXPECT_EQ(staticCanvas->GetPlaneDistance(), 42.f);
    EXPECT_EQ(staticCanvas->GetSortingOrder(), 3);
    EXPECT_EQ(staticScaler->GetUiScaleMode(), engine::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(staticScaler->GetReferenceResolution().x, 1920.f);
    ASSERT_NE(waitingView, nullptr);
    EXPECT_FALSE(waitingView->ActiveSelf());
}

TEST_F(GFTest, AMissingComponentOfTheExtensionObjectIsReported) {
    log.ExpectError("GF: the extension object has no StaticUIComponent.");
    // Has to come before Build, since the start pass is when the components are looked up. The
    // staticUI field must not be used after this line.
    engine::GameObject::DestroyImmediate(staticUI->GetGameObject());
    Build();
    EXPECT_EQ(log.Count("GF: the extension object has no StaticUIComponent.", engine::LogLevel::Error), 1);
    EXPECT_EQ(GF::StaticUI(), nullptr);
    // One missing component does not stop the others from being published.
    EXPECT_EQ(GF::DataModel(), registry);
}

TEST_F(GFTest, WorldPointsMapToRootCanvasUnitsFromItsCentre) {
    Build();
    const engine::Vector2 size = GF::GetCanvasSize();
    // With a width of zero the corner check below would compare zero with zero and prove nothing.
    ASSERT_GT(size.x, 0.f);
    // The world origin lies straight ahead of the camera, so it maps to (0, 0): positions are
    // measured from the canvas centre and not from a corner.
    const engine::Vector2 centre = GF::World2ScreenPoint(*camera, {0, 0, 0});
    EXPECT_NEAR(centre.x, 0.f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.f, 1e-3f);
    // Viewport (1, 1) at depth 10 is the top right corner of the view, so the result should be
    // half the canvas size. On a canvas 1920 wide, x would be 960.
    const engine::Vector2 corner = GF::World2ScreenPoint(*camera, camera->ViewportToWorldPoint({1, 1, 10}));
    EXPECT_NEAR(corner.x, size.x / 2, 1e-2f);
    EXPECT_NEAR(corner.y, size.y / 2, 1e-2f);
}

TEST_F(GFTest, QuitReleasesEveryModelThenSavesTheSignInModelAgainStampsAndWritesTheStore) {
    Build();
    // The order of these three calls fixes the expected trace, because the release runs from the
    // last registered back to the first.
    PlayerModel* player = registry->GetOrCreate<PlayerModel>();
    registry->GetOrCreate<CharmsModel>();
    SignInModel* signIn = registry->GetOrCreate<SignInModel>();
    player->value = 120;
    signIn->value = 7;
    Trace().clear();

    E().SendApplicationQuit();

    // SignInModel writes 7 when it is released, is then created again and reads that 7 back, and
    // is persisted a second time. The time stamp and the log line come after all the saves.
    const std::vector<std::string> expected = {
        "release:SignIn",
        "release:Charms",
        "release:Player", // last registered first
        "load:SignIn=7",
        "persist:SignIn", // made again from what it just wrote
        "log:Application Quit:05/03/2024 07:08:09",
        "stored:05/03/2024 07:08:09", // the store reached storage before the line
    };
    EXPECT_EQ(Trace(), expected);
    // The one model left is the SignInModel made again after the release; persisting it did not
    // take it out of the registry.
    EXPECT_EQ(registry->Count(), 1);
    EXPECT_TRUE(registry->HasDataModel<SignInModel>());
    const engine::PreferenceStore disk = prefs.OnDisk();
    EXPECT_EQ(disk.GetInt("Player"), 120);
    EXPECT_EQ(disk.GetInt("SignIn"), 7);
    EXPECT_EQ(disk.GetString("Setting.QuitAppTime"), "05/03/2024 07:08:09");
}

TEST_F(GFTest, APauseSavesEveryModelInPlaceAndChangesMadeAfterItAreKept) {
    Build();
    PlayerModel* player = registry->GetOrCreate<PlayerModel>();
    player->value = 50;
    const int loads = player->loads;
    Trace().clear();

    E().SendApplicationPause(true);

    // Here the models are persisted and not released. SignInModel was not created by this test, so
    // the save step makes it now, and with nothing stored it loads 0.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"persist:Player", "load:SignIn=0", "persist:SignIn",
                                        "log:Application Quit:05/03/2024 07:08:09", "stored:05/03/2024 07:08:09"}));
    EXPECT_EQ(prefs.OnDisk().GetInt("Player"), 50);
    // The game runs on with the live model: a change through a held pointer is not reloaded away.
    player->value = 60;
    EXPECT_EQ(registry->GetOrCreate<PlayerModel>(), player);
    // An unchanged load count shows that the pause did not cause the model to be read from the
    // store again, which would have replaced 60 with the saved 50.
    EXPECT_EQ(player->loads, loads);
    EXPECT_EQ(player->value, 60);

    // A resume writes nothing.
    Trace().clear();
    // The clock moves so that a stamp written on resume would read 08:08:09. The old time still on
    // disk proves that none was written.
    now += 1h;
    E().SendApplicationPause(false);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(prefs.OnDisk().GetString("Setting.QuitAppTime"), "05/03/2024 07:08:09");

    // The quit then saves the change.
    E().SendApplicationQuit();
    EXPECT_EQ(prefs.OnDisk().GetInt("Player"), 60);
    EXPECT_EQ(prefs.OnDisk().GetString("Setting.QuitAppTime"), "05/03/2024 08:08:09");
}

TEST_F(GFTest, EveryExitWritesAFreshQuitTimeAlsoWithoutChanges) {
    Build();
    E().SendApplicationPause(true);
    EXPECT_EQ(prefs.OnDisk().GetString("Setting.QuitAppTime"), "05/03/2024 07:08:09");
    // 07:08:09 plus 61 seconds is 07:09:10, so seconds and minutes both have to change in the new
    // stamp.
    now += 61s;
    E().SendApplicationPause(true);
    EXPECT_EQ(prefs.OnDisk().GetString("Setting.QuitAppTime"), "05/03/2024 07:09:10");
}

TEST_F(GFTest, QuitTimesAreDayMonthYearAndA24HourClockInUtc) {
    using std::chrono::year;
    struct Case {
        std::chrono::system_clock::time_point at;
        const char* text;
    };
    // The table covers midnight as 00, the last second of a year, a leap day with an afternoon
    // hour, and a fraction of a second. The last case shows that 1.999 seconds is cut down to 01
    // and not rounded up to 02.
    const Case cases[] = {
        {sys_days{year{2024} / 1 / 1}, "01/01/2024 00:00:00"},
        {sys_days{year{2023} / 12 / 31} + 23h + 59min + 59s, "31/12/2023 23:59:59"},
        {sys_days{year{2024} / 2 / 29} + 13h + 5min, "29/02/2024 13:05:00"},
        {sys_days{year{1999} / 7 / 4} + 9h + 1s + 999ms, "04/07/1999 09:00:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(GF::FormatQuitTime(c.at), c.text);
}

TEST_F(GFTest, AFailingSaveAfterReleaseStillLetsTheStoreBeWritten) {
    struct Failing : DataModelBase {
        void OnPersist() override { throw std::runtime_error("disk says no"); }
    };
    // Replaces the list set by the fixture, so the failing model is the only one saved after the
    // release. The fixture's destructor empties the list again.
    GF::SetModelsSavedAfterRelease({shell::DataModelType::Of<Failing>()});
    log.ExpectError("Exit step 'save after release' failed: disk says no");
    Build();
    E().SendApplicationQuit();
    // The stamp on disk shows that the exception stayed inside its own exit step and the later
    // steps still ran.
    EXPECT_EQ(prefs.OnDisk().GetString("Setting.QuitAppTime"), "05/03/2024 07:08:09");
}

} // namespace
