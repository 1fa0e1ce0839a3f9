/*
 * Exercises ResourceComponent through its public calls and checks what its callbacks report. The
 * fixture builds a small asset folder, and its recorder turns success, failure and dependency
 * callbacks into text lines in one shared list, so a test can compare order and content in a
 * single equality. A test requests loads, runs frames to have them served, then reads the lines.
 * The later tests cover InitResources in two resource modes and requests still queued when the
 * component is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "framework/resource/ResourceComponent.h"
#include "support/FrameworkTestSupport.h"
#include "support/TestSupport.h"

using namespace framework;

namespace {

// A package-mode resource component over a temporary asset folder.
class ResourceComponentTest : public testing_support::EngineTest {
protected:
    ResourceComponentTest() {
        root = framework_test::MakeRoot();
        resource = framework_test::AddOnChild<ResourceComponent>(root, "Resource");
        assets.Write("Prefabs/Box.prefab", R"({"name":"Box","children":[{"name":"Lid"}]})");
        // Crate nests a prefab that exists and Broken nests Gone.prefab, which is never written,
        // so the tests have one good and one missing dependency.
        assets.Write("Prefabs/Crate.prefab",
                     R"({"name":"Crate","children":[{"prefab":"Assets/ZIVAvav/Prefabs/Box.prefab"}]})");
        assets.Write("Prefabs/Broken.prefab",
                     R"({"name":"Broken","children":[{"prefab":"Assets/ZIVAvav/Prefabs/Gone.prefab"}]})");
        // The non-ASCII characters, tab and newline show that text comes back unchanged.
        assets.Write("Config/Notes.txt", "肥猫\tfat cat\n");
    }

    // Records every callback of a load as one line.
    LoadAssetCallbacks Recorder() {
        // The lambdas capture this, so the fixture must outlive the loads. A success reads like
        // "success Config/Notes.txt TextAsset", with " mine" added only when the user data is the
        // address of requester. The empty third argument leaves that callback unset.
        return LoadAssetCallbacks(
            [this](const std::string& name, const Asset& asset, float duration, const void* userData) {
                EXPECT_GE(duration, 0.f);
                heard.push_back("success " + name + " " + asset.TypeName() + (userData == &requester ? " mine" : ""));
                last = asset;
            },
            [this](const std::string& name, LoadResourceStatus status, const std::string& message,
                   const void* userData) {
                heard.push_back("failure " + name + " " + std::string(EnumMemberName(status)) +
                                (userData == &requester ? " mine" : ""));
                messages.push_back(message);
            },
            {},
            [this](const std::string& name, const std::string& dep, int loaded, int total, const void*) {
                heard.push_back("dependency " + dep + " " + std::to_string(loaded) + "/" + std::to_string(total));
            });
    }

    // Frames until every queued load is served (a busy machine may spread them over frames).
    void Serve() {
        // The limit of 100 frames makes a load that never finishes fail the later checks instead
        // of hanging the run. The extra frame afterwards gives a late or repeated callback a
        // chance to show up in heard.
        for (int i = 0; i < 100 && resource->LoadingAssetCount() > 0; ++i) Step();
        Step();
    }

    framework_test::TempAssetRoot assets;
    engine::GameObject* root = nullptr;
    ResourceComponent* resource = nullptr;
    std::vector<std::string> heard;
    // Grows on failures only, so its indexes differ from those of heard: messages[0] can belong to
    // heard[1].
    std::vector<std::string> messages;
    // The asset of the latest success; a failure leaves it as it was.
    Asset last;
    // Only the address matters, as a user data pointer the recorder can recognise.
    const int requester = 0;
};

TEST_F(ResourceComponentTest, HasAssetAnswersForShippedFilesWithOrWithoutTheRootPrefix) {
    EXPECT_TRUE(resource->HasAsset("Assets/ZIVAvav/Prefabs/Box.prefab"));
    EXPECT_TRUE(resource->HasAsset("Prefabs/Box.prefab"));
    EXPECT_FALSE(resource->HasAsset("Assets/ZIVAvav/Prefabs/Gone.prefab"));
    EXPECT_FALSE(resource->HasAsset("Assets/ZIVAvav/../CMakeLists.txt"));
    // This file exists on ordinary Linux machines, so a false answer there can't come from the
    // file being absent.
    EXPECT_FALSE(resource->HasAsset("/etc/passwd"));
    EXPECT_FALSE(resource->HasAsset(""));
}

TEST_F(ResourceComponentTest, LoadsCallBackOnALaterFrameInRequestOrderWithTheirUserData) {
    resource->LoadAsset("Assets/ZIVAvav/Prefabs/Box.prefab", Recorder(), &requester);
    resource->LoadAsset("Assets/ZIVAvav/Prefabs/Gone.prefab", Recorder(), &requester);
    resource->LoadAsset("Assets/ZIVAvav/Config/Notes.txt", Recorder());
    EXPECT_TRUE(heard.empty()); // never inside the request
    // The missing file counts as well, because its failure is reported only when the queue is
    // served.
    EXPECT_EQ(resource->LoadingAssetCount(), 3);
    Serve();
    // The failure in the middle neither overtakes the first load nor stops the third.
    EXPECT_EQ(heard, (std::vector<std::string>{"success Assets/ZIVAvav/Prefabs/Box.prefab PrefabAsset mine",
                                               "failure Assets/ZIVAvav/Prefabs/Gone.prefab NotExist mine",
                                               "success Assets/ZIVAvav/Config/Notes.txt TextAsset"}));
    EXPECT_EQ(messages[0], "Can not load asset 'Assets/ZIVAvav/Prefabs/Gone.prefab': it does not exist.");
    ASSERT_TRUE(last.Is<TextAsset>());
    EXPECT_EQ(last.As<TextAsset>()->Text(), "肥猫\tfat cat\n");
    // Asking for the wrong type gives null, so callers can probe an asset's type this way.
    EXPECT_EQ(last.As<PrefabAsset>(), nullptr);
    EXPECT_EQ(resource->LoadingAssetCount(), 0);
}

TEST_F(ResourceComponentTest, APrefabTemplateInstantiatesAndReportsItsNestedPrefabs) {
    resource->LoadAsset("Assets/ZIVAvav/Prefabs/Crate.prefab", Recorder());
    Serve();
    // The dependency line comes before the success of the prefab that needs it; 1/1 means one of
    // one nested prefab is loaded.
    ASSERT_EQ(heard, (std::vector<std::string>{"dependency Assets/ZIVAvav/Prefabs/Box.prefab 1/1",
                                               "success Assets/ZIVAvav/Prefabs/Crate.prefab PrefabAsset"}));
    auto prefab = last.As<PrefabAsset>();
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* copy = prefab->Instantiate(root->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Crate");
    // Lid exists only inside Box.prefab, so finding it proves the nested prefab was expanded with
    // its own children.
    EXPECT_NE(copy->GetTransform()->Find("Box/Lid"), nullptr);

    log.ExpectError("Prefab 'Assets/ZIVAvav/Prefabs/Gone.prefab' not found");
    resource->LoadAsset("Assets/ZIVAvav/Prefabs/Broken.prefab", Recorder());
    Serve();
    // heard still holds the lines of the Crate load, hence back() rather than a full comparison.
    EXPECT_EQ(heard.back(), "failure Assets/ZIVAvav/Prefabs/Broken.prefab DependencyAssetError");
    EXPECT_EQ(messages.back(), "Can not load asset 'Assets/ZIVAvav/Prefabs/Broken.prefab': its nested prefab "
                               "'Assets/ZIVAvav/Prefabs/Gone.prefab' can't be loaded.");
}

// The requested type picks the loader, not the file extension: Notes.txt fails as AssetError when
// read as a sprite and as TypeError when no loader exists, while Box.prefab loads as plain text.
TEST_F(ResourceComponentTest, TypedLoadsUseTheirLoaderAndUnknownTypesFailAsTypeErrors) {
    struct Unregistered {};
    resource->LoadAsset<engine::Sprite>("Assets/ZIVAvav/Config/Notes.txt", Recorder());
    resource->LoadAsset<Unregistered>("Assets/ZIVAvav/Config/Notes.txt", Recorder());
    resource->LoadAsset<TextAsset>("Assets/ZIVAvav/Prefabs/Box.prefab", Recorder());
    log.ExpectError("Notes.txt"); // the image decoder names the file it can't read
    Serve();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "failure Assets/ZIVAvav/Config/Notes.txt AssetError");
    EXPECT_EQ(heard[1], "failure Assets/ZIVAvav/Config/Notes.txt TypeError");
    EXPECT_NE(messages[1].find("no loader is registered for that type"), std::string::npos) << messages[1];
    EXPECT_EQ(heard[2], "success Assets/ZIVAvav/Prefabs/Box.prefab TextAsset");
}

TEST_F(ResourceComponentTest, AnUpperLayerRegistersItsOwnAssetType) {
    struct Recipe {
        std::string text;
    };
    // A loader reports failure by returning null and filling error, whose text ends up after the
    // asset name in the failure message.
    AssetTypes::Register<Recipe>("Recipe", [](const std::string& path, std::string& error) -> std::shared_ptr<Recipe> {
        if (path.ends_with(".prefab")) {
            error = "a prefab is not a recipe";
            return nullptr;
        }
        // Keeps the path the loader was given, so the test can see that "Config/Notes.txt" arrives
        // with the root prefix added while the callback still gets the name as requested.
        return std::make_shared<Recipe>(Recipe{path});
    });
    resource->LoadAsset<Recipe>("Config/Notes.txt", Recorder());
    resource->LoadAsset<Recipe>("Prefabs/Box.prefab", Recorder());
    Serve();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "success Config/Notes.txt Recipe");
    EXPECT_EQ(last.As<Recipe>()->text, "Assets/ZIVAvav/Config/Notes.txt");
    EXPECT_EQ(heard[1], "failure Prefabs/Box.prefab AssetError");
    EXPECT_EQ(messages[0], "Can not load asset 'Prefabs/Box.prefab': a prefab is not a recipe");
}

TEST_F(ResourceComponentTest, ALoadRequestedFromACallbackWaitsForTheNextFrame) {
    resource->LoadAsset("Config/Notes.txt",
                        LoadAssetCallbacks([&](const std::string&, const Asset&, float, const void*) {
                            heard.push_back("first");
                            resource->LoadAsset("Config/Notes.txt", Recorder());
                        }));
    // Single steps are needed here; Serve would run on until the queue is empty and hide which
    // frame served the inner load.
    Step();
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    Step();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ResourceComponentTest, InitResourcesCallsBackAtTheNextFrameInThePackageMode) {
    int calls = 0;
    Step(); // started
    resource->InitResources([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    // More frames show that the callback fires once and isn't kept.
    Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ResourceComponentTest, InitResourcesIsRefusedInTheUpdatableModes) {
    resource->SetConfiguredResourceMode(ResourceMode::Updatable);
    Step();
    log.ExpectError("InitResources is for the package mode");
    int calls = 0;
    resource->InitResources([&] { ++calls; });
    Step(2);
    EXPECT_EQ(calls, 0);
    // The count of one shows the refusal is logged once, and the request isn't kept for a later
    // frame.
    EXPECT_EQ(log.Count("InitResources is for the package mode; in the Updatable mode the resources come with the "
                        "update.",
                        engine::LogLevel::Error),
              1);
}

TEST_F(ResourceComponentTest, LoadsStillQueuedWhenTheComponentGoesAreDropped) {
    resource->LoadAsset("Config/Notes.txt", Recorder());
    engine::GameObject::DestroyImmediate(root);
    // Destroying root takes the component with it, so root and resource must not be used from here
    // on. That rules out Serve, which reads resource.
    Step(2);
    EXPECT_TRUE(heard.empty());
}

} // namespace
